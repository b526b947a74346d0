// frmMonsterManager: a child window of the main window that lists the dungeon's monster groups
// and regenerates the selected one. Its two labels show the progress of the group check and of
// a generation.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::server {

class FrmMonsterManager : public forms::Form {
  public:
    FrmMonsterManager();

    static constexpr int kUpdate = 0, kRegen = 1;
    // Its height as made, and the least that still shows a few lines above the buttons.
    static constexpr float kFullHeight = 5220, kShortestHeight = 2250;

    // As tall as made when `room` twips allow it, else shorter with its list cut, so that the
    // buttons stay in sight in a short main window.
    void FitHeight(float room);

    void CommandClick(int index);
    // "&Update": one line per group.
    void UpdateGroups();
    // "Regen": the selected line's group generated anew, its line replaced.
    void RegenSelected();

    forms::Label lblInfo{*this, "lblInfo"};
    forms::Label lblMonInfo{*this, "lblMonInfo"};
    forms::ListBox lstGroups{*this, "lstGroups"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::Label lblMiscInfo{*this, "lblMiscInfo"};
};

// The one window, made on first use.
FrmMonsterManager& MonsterManager();
bool MonsterManagerLoaded();
// Shown inside the main window, fitted to its free area.
void ShowMonsterManager();
// Fitted again to the main window's free area, after that window changed its size.
void FitMonsterManager();
void UnloadMonsterManager();

} // namespace vx::server
