// frmMain's row of party portraits: each member's sketch with its hits and spell point bars,
// rebuilt when the party changes (dead members leave a party of two or more) and refreshed
// whenever hits, spell points or ailments may have changed. While the view fills the window
// the dungeon screen's copies of the portraits and bars are kept in step.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <array>
#include <string>

namespace vx {
class clsUserInfo;
}

namespace vx::screens {

class FrmMain;

// A portrait's tag while its slot is empty; any sketch number differs from it.
inline constexpr const char* kEmptyPortraitTag = "ABC";
// A bar's tag: its full width in twips.
inline constexpr const char* kFullBarTag = "705";
inline constexpr int kPortraitSlots = 4;

// The picture of a hits bar for a member's ailments: paralysis wins over everything, poison
// and disease together give the combined picture. `portraitBar` picks the portrait row's set.
int HitsBarPictureFor(const clsUserInfo& member, bool portraitBar);

class PartyPortraits {
  public:
    explicit PartyPortraits(FrmMain& form);

    // modUpdatePartyList: dead members leave a party of two or more, the active and shown
    // members are picked again and every slot is refreshed; false after a reported error.
    bool modUpdatePartyList();
    // modUpdatePartyInfo: every slot redrawn from its member.
    void modUpdatePartyInfo();
    // vxsSetCharacterHitsGraphic: the hits bar picture for the member's state put into
    // `target`; the portrait row's bars fetch it only when it changed.
    void vxsSetCharacterHitsGraphic(const clsUserInfo* member, forms::Image& target, bool portraitBar);

    // ---- the mouse (party_portrait_mouse.cpp)
    // A click makes the member active; a press clicks, and with the right button opens the
    // member menu.
    void imgPartyChar_Click(int index);
    void imgPartyChar_MouseDown(int index, int button);
    // With any button held over a portrait that shows a sketch, a drag of it begins; a move
    // to the position seen last does nothing.
    void imgPartyChar_MouseMove(int index, int button, float x, float y);
    // A drop on a portrait: a bank or inventory item given to that member, or the party
    // rearranged when a portrait was dropped (any other source only makes the member active).
    void imgPartyChar_DragDrop(int index, forms::Control& source);

    forms::ControlArray<forms::Image> imgPartyChar;
    forms::ControlArray<forms::Image> imgPartyHits;
    forms::ControlArray<forms::Image> imgPartySpells;

  private:
    void Build();
    // Removes the dead members of the local party; true when any was taken out.
    bool RemoveDeadMembers(bool& displayedRemoved);
    void RefreshSlot(int slot);
    void EmptySlot(int slot, bool dungeonCopies);
    clsUserInfo* MemberAt(int slot);

    // Swaps two members and everything kept by their index; the leader and the row follow.
    void RearrangeParty(int target, int source);

    FrmMain& form_;
    float lastMouseX_ = -1, lastMouseY_ = -1;
    // The UI picture last put into each portrait's hits bar (0 matches none).
    std::array<int, kPortraitSlots> hitsBarPicture_{};
};

} // namespace vx::screens
