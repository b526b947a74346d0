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
void ShowMonsterManager();
void UnloadMonsterManager();

} // namespace vx::server
