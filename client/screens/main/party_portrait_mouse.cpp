// The portrait row's mouse: selecting a member, the member menu, dragging a portrait, and
// drops on a portrait (gifts of items, a new order of the party).
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_portraits.hpp"
#include "platform/vbrt/strings.hpp"

#include <utility>

namespace vx::screens {
namespace {

constexpr int kLeaderColour = 10;

// The party stands in a monster group's area whose group is hostile and has living monsters.
bool GroupInCombat() {
    // The first member's group stands for the whole party. A negative index means no group, so it
    // is tested before the group is looked up.
    const int group = Party().Member(0).CellGroup;
    return group >= 0 && GroupSlot(group, 0).Hostile == 1 && Hooks().monNumMonsters() > 0;
}

void Message(const std::string& text, int colour = -1) {
    GameLog().qvcharMessage(text, colour);
}

bool IsPortrait(const forms::Control& control) {
    const std::string name = vb::UCase(control.Name());
    return name == "IMGPARTYCHAR" || name == "PICPARTYCHAR";
}

void SetPartyPosition(int member) {
    // Reads the record now at this index, so it must run after the records have been swapped. A
    // member without a game user is passed over.
    const std::string key = std::to_string(Party().Member(member).UserKey);
    if (HasGameUser(key)) GameUser(key).PartyPosition = static_cast<std::int16_t>(member);
}

} // namespace

void PartyPortraits::imgPartyChar_Click(int index) {
    if (index != Party().ActiveCharacter) qvmulSwitchChar(index);
}

void PartyPortraits::imgPartyChar_MouseDown(int index, int button) {
    // The pressed member becomes active before the menu opens, so the menu comes up with that
    // member already active.
    imgPartyChar_Click(index);
    if (button == forms::vbRightButton) ShowPopupMenu(kPopupMemberMenu);
}

void PartyPortraits::imgPartyChar_MouseMove(int index, int button, float x, float y) {
    RetryOrReport("frmMain", "imgPartyChar_MouseMove", [&] {
        // All portraits share this one remembered position. A repeated event at the same point
        // therefore does not start the drag again.
        if (x == lastMouseX_ && y == lastMouseY_) return;
        auto& portrait = imgPartyChar[index];
        if (button != 0 && !portrait.GetPicture().IsNothing()) {
            // The drag picture is made from the portrait and the member made active before `Drag`
            // begins.
            graCreateDragBitmapIcon(portrait, portrait);
            imgPartyChar_Click(index);
            portrait.Drag(forms::vbBeginDrag);
        }
        lastMouseX_ = x;
        lastMouseY_ = y;
    });
}

void PartyPortraits::imgPartyChar_DragDrop(int index, forms::Control& source) {
    RunReported("frmMain", "imgPartyChar_DragDrop", [&] {
        auto& party = Party();
        auto& receiver = party.Member(index);
        receiver.Name = vb::Trim(receiver.Name);
        const std::string name = receiver.Name;
        const std::string tag = source.Tag();
        if (vb::Left(tag, 4) == "BANK") {
            const int bankSlot = source.Index() + ShopScreens().BankTopItemIndex();
            // Bank slots travel as negative numbers to keep them apart from inventory slots: row 1
            // with a top index of 3 is bank slot 4 and is passed as -6, and slot 0 as -2. This
            // branch returns before the combat checks, so they do not apply to it.
            qvcharGiveItemGold(party.ShownCharacter, index, name, -(bankSlot + 2), 0);
            return;
        }
        if (tag == "ITEM") {
            if (GroupInCombat()) {
                Message("You cannot give items or gold during combat!");
                return;
            }
            // The giver is the shown character, so an item dropped on that character's own
            // portrait changes nothing.
            if (index == party.ShownCharacter) return;
            const int slot = source.Index() + form_.Panes().items.DragTopItemIndex();
            qvcharGiveItemGold(party.ShownCharacter, index, name, slot, 0);
            ShopScreens().RefreshItemStore();
            return;
        }
        // Unlike the item check, this one applies only inside the maze. It comes before the source
        // is examined, so any other dragged control is refused during combat as well.
        if (party.Member(0).MazeLevel > 0 && GroupInCombat()) {
            Message("You cannot rearrange the party during combat!");
            return;
        }
        imgPartyChar_Click(index);
        if (!IsPortrait(source) || source.Index() == index) return;
        RearrangeParty(index, source.Index());
    });
}

void PartyPortraits::RearrangeParty(int target, int source) {
    auto& party = Party();
    // Records and combat orders are both kept by party index, so they are swapped together;
    // otherwise a member would take over the other's order.
    std::swap(party.Member(target), party.Member(source));
    std::swap(party.CombatActions.at(static_cast<std::size_t>(target)),
              party.CombatActions.at(static_cast<std::size_t>(source)));
    // The shown index follows its character: with target 0 and source 2, a shown index of 2
    // becomes 0. An index that is neither of the two stays.
    if (party.ShownCharacter == target)
        party.ShownCharacter = static_cast<std::int16_t>(source);
    else if (party.ShownCharacter == source)
        party.ShownCharacter = static_cast<std::int16_t>(target);
    // These positions must be set before the list is updated, because `MemberAt` finds the member
    // for a slot by `PartyPosition`.
    SetPartyPosition(target);
    SetPartyPosition(source);
    party.PartyInfo.Leader = std::to_string(party.Member(0).UserKey);
    party.SelectedCharacter = static_cast<std::int16_t>(target);
    modUpdatePartyList();
    // The dragged member now sits at `target`. The switch comes after the update because
    // `modUpdatePartyList` may itself switch to another character.
    qvmulSwitchChar(party.SelectedCharacter);
    if (source == 0 || target == 0)
        Message("\"" + vb::RTrim(party.Member(0).Name) + "\" is now party leader!", kLeaderColour);
}

} // namespace vx::screens
