// The companions of the main window: the monsters bound to the displayed character, four
// pictures with their hit bars and the carry line beside them. A double click describes the
// companion in the misc pane, a press selects it (the right button opens the companion menu)
// and a companion dragged onto another swaps their places.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <string>

namespace vx {
struct CompanionPortrait;
}

namespace vx::screens {

class FrmMain;

inline constexpr int kCompanionPictures = 4;
// A companion picture's tag: its drag kind while shown, the mark of an empty slot.
inline constexpr const char* kCompanionTag = "COMP";
inline constexpr const char* kEmptyCompanionTag = "INVIS";

// The companion in `slot` of party member `member` copied into the detail the misc pane
// describes, its identification level improved to what the member knows now (in the copy
// and in the member's own entry), the sighting recorded in the library, and the misc pane
// shown. False when the slot is empty.
bool ShowCompanionDetails(FrmMain& main, int member, int slot);

class CompanionSlots {
  public:
    explicit CompanionSlots(FrmMain& form);

    // One slot drawn as the companion display gives it; while the view fills the window the
    // dungeon window's copy follows.
    void ShowCompanionPortrait(int slot, const CompanionPortrait& portrait);
    // The carry line's text, and its area repainted.
    void RefreshCarryLine();

    // ---- the mouse
    // The companion of the displayed character described in the misc pane.
    void imgPartyComp_DblClick(int index);
    // Selects the companion; the right button opens the companion menu.
    void imgPartyComp_MouseDown(int index, int button);
    // With only the left button held over a shown picture, a drag of it begins.
    void imgPartyComp_MouseMove(int index, int button);
    // A companion dropped on another: the two swap places unless either is dead. Other
    // sources do nothing. The dungeon window's companion pictures drop here too.
    void imgPartyComp_DragDrop(int index, forms::Control& source);

    forms::ControlArray<forms::Image> imgPartyComp;
    forms::ControlArray<forms::Image> imgPartyCompHits;
    forms::Label lblCarryInfo;

  private:
    void Build();

    FrmMain& form_;
};

} // namespace vx::screens
