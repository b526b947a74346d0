// The portrait row's mouse: a press selects the member (the right button opens the member
// menu), a move with a button held drags the portrait, and drops on a portrait give items or
// rearrange the party with everything kept by index following the members.
#include "client/foundation/main_window_hooks.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/record_forms.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vxtest {
namespace {

using vx::screens::PartyPortraits;

class CombatRules : public CastingRules {
  public:
    // The count decides, together with a hostile group where the party stands, whether drops are
    // refused. Tests change it through InCombat.
    int monNumMonsters() override { return monsters; }
    int monsters = 0;
};

// Controls that other windows drag: item pictures, a bank slot, a companion and a buffer.
class DragSources : public forms::Form {
  public:
    // The tag, not the control's name or class, tells a drop what was dragged, so every source
    // must carry the right one. The index within its array says which item, slot or companion is
    // meant.
    DragSources() : forms::Form("frmDragSources") {
        for (int i = 0; i < 4; ++i) {
            item.Add(i).SetTag("ITEM");
            bank.Add(i).SetTag("BANK");
            companion.Add(i).SetTag("COMP");
            buffer.Add(i).SetTag("BUFFER");
        }
    }
    forms::ControlArray<forms::Image> item{*this, "imgItemPic"};
    forms::ControlArray<forms::Image> bank{*this, "imgBankPic"};
    forms::ControlArray<forms::Image> companion{*this, "imgPartyComp"};
    forms::ControlArray<forms::Image> buffer{*this, "imgBuffer"};
};

// Gives the main window a party of three with recognisable combat orders, and a second form whose
// controls can be dragged onto the portraits. Drops run through the platform's input helpers, so
// the controls' own events do the work, and the tests then read the party records.
class PortraitMouseTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        mainHooksSlot = std::make_unique<vx::ScopedService<vx::MainWindowHooks>>(*mainHooks);
        forms::DoEvents();
        // A third member, Cato (user key 3), and the party's users in their places.
        vx::CharacterRecord c = Member(1);
        // The third member starts as a copy of Bela, so only the name and the key that tell the
        // two apart are changed.
        c.Name = vx::PadText("Cato", 30);
        c.UserKey = 3;
        vx::Party().PartyCharacters.push_back(c);
        vx::Party().PartyInfo.AddMember("3");
        // The member's user has to exist under the same key as UserKey and the party list, because
        // every place in the party is looked up through it.
        vx::GameUsersData().users["3"].Key = "3";
        for (int i = 0; i < 3; ++i) {
            User(i).PartyPosition = static_cast<std::int16_t>(i);
            // A group of -1 means that the member stands in no group, so nobody is in combat until
            // InCombat says otherwise.
            Member(i).CellGroup = -1;
            // The orders are 10 for Arin, 11 for Bela and 12 for Cato. Each value names its owner,
            // so a list of 12, 11, 10 shows at once who moved where.
            vx::Party().CombatActions[static_cast<std::size_t>(i)].Action = static_cast<std::int16_t>(10 + i);
        }
        vx::Party().PartyInfo.Leader = "1";
        auto& items = vx::RulesData();
        items.ItemTable.assign(3, vx::ItemRecord{});
        items.ItemTable[1].Name = "Long Sword";
        items.ItemCount = 2;
        // Monsters live elsewhere, so the row's refresh keeps the combat orders.
        rules.monsters = 1;
        sources.Load();
        // Comes last, so the row is drawn from the complete party with all three portraits in
        // place.
        Row().modUpdatePartyList();
    }
    void TearDown() override {
        // The drag sources go first, while the main window they were dragged to still exists, and
        // the hooks before the window they refer to.
        sources.Unload();
        mainHooksSlot.reset();
        MainWindowTest::TearDown();
    }
    PartyPortraits& Row() { return Panes().portraits; }
    // Names are stored padded to a fixed width, so they are trimmed before being compared with
    // plain words.
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const auto& c : vx::Party().PartyCharacters)
            names.push_back(vb::Trim(c.Name));
        return names;
    }
    static std::vector<int> Orders() {
        std::vector<int> actions;
        for (int i = 0; i < 3; ++i)
            actions.push_back(vx::Party().CombatActions[static_cast<std::size_t>(i)].Action);
        return actions;
    }
    // The party fights the group it stands in: group 2, hostile, with monsters alive.
    void InCombat() {
        // Refusal needs several things together: a leader in a group inside the maze, a hostile
        // slot in that same group, and living monsters. A monster count alone is not enough, since
        // the set-up already has one.
        Member(0).CellGroup = 2;
        Member(0).MazeLevel = 1;
        // The table must have its rows before GroupSlot hands out a reference into it on the next
        // line.
        vx::Groups().MonsInfoTable.assign(13, vx::MonsInfo{});
        vx::GroupSlot(2, 0).Hostile = 1;
        rules.monsters = 3;
    }
    // Performs a complete drag, from its start on the source to the release over the given
    // portrait, which makes the portrait's drop event see the source.
    void DropOn(forms::Control& source, int portrait) {
        source.Drag(forms::vbBeginDrag);
        forms::input::Drop(Row().imgPartyChar[portrait], 10, 10);
    }

    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    std::unique_ptr<vx::ScopedService<vx::MainWindowHooks>> mainHooksSlot;
    CombatRules rules;
    // Both rule services are given the same object, so changing the monster count in one place
    // reaches every rule that asks for it.
    vx::ScopedService<vx::RuleHooks> combatRulesSlot{rules};
    vx::ScopedService<vx::SpellRuleServices> combatRulesSlotSpells{rules};
    DragSources sources;
};

// ---- drops

enum class Source { Portrait, Item, Companion, Buffer };

// One drop and the state expected afterwards. Order lists the names by place, and orders lists the
// combat actions by the same places, so the two must change together.
struct DropCase {
    std::string name;
    Source source;
    int sourceIndex;
    int target;
    bool combat;
    std::vector<std::string> order;
    std::vector<int> orders;
    // The place of the active member after the drop. A finished swap makes the dragged member
    // active at its new place, while a refusal leaves the selection alone.
    int active;
    std::vector<std::string> log;
};

// A drop exchanges two members and does not push the others along: dragging place 2 onto place 0
// gives Cato, Bela, Arin, with Bela unmoved. The leader is whoever ends at place 0, so swapping
// places 1 and 2 brings no message.
const std::vector<DropCase> kDrops = {
    {"portrait_2_onto_0_makes_a_new_leader",
     Source::Portrait,
     2,
     0,
     false,
     {"Cato", "Bela", "Arin"},
     {12, 11, 10},
     0,
     {"\"Cato\" is now party leader!"}},
    {"portrait_0_onto_1_makes_a_new_leader",
     Source::Portrait,
     0,
     1,
     false,
     {"Bela", "Arin", "Cato"},
     {11, 10, 12},
     1,
     {"\"Bela\" is now party leader!"}},
    {"portrait_1_onto_2_swaps_without_a_message",
     Source::Portrait,
     1,
     2,
     false,
     {"Arin", "Cato", "Bela"},
     {10, 12, 11},
     2,
     {}},
    {"portrait_onto_itself_only_selects",
     Source::Portrait,
     1,
     1,
     false,
     {"Arin", "Bela", "Cato"},
     {10, 11, 12},
     1,
     {}},
    {"companion_only_selects", Source::Companion, 0, 2, false, {"Arin", "Bela", "Cato"}, {10, 11, 12}, 2, {}},
    {"buffer_only_selects", Source::Buffer, 3, 1, false, {"Arin", "Bela", "Cato"}, {10, 11, 12}, 1, {}},
    {"rearranging_refused_in_combat",
     Source::Portrait,
     2,
     0,
     true,
     {"Arin", "Bela", "Cato"},
     {10, 11, 12},
     0,
     {"You cannot rearrange the party during combat!"}},
    {"item_gift_refused_in_combat",
     Source::Item,
     0,
     1,
     true,
     {"Arin", "Bela", "Cato"},
     {10, 11, 12},
     0,
     {"You cannot give items or gold during combat!"}},
    {"item_dropped_on_the_shown_member_gives_nothing",
     Source::Item,
     0,
     0,
     false,
     {"Arin", "Bela", "Cato"},
     {10, 11, 12},
     0,
     {}},
};

class PortraitDrops : public PortraitMouseTest, public testing::WithParamInterface<DropCase> {};

TEST_P(PortraitDrops, TheDropActsByTheSourcesKind) {
    const auto& c = GetParam();
    if (c.combat) InCombat();
    // Arin holds the only sword, in the slot that the first item picture stands for. The check at
    // the end can then tell whether any drop moved it.
    Member(0).Inventory[0].TableIndex = 1;
    forms::Control* source = nullptr;
    switch (c.source) {
    case Source::Portrait:
        source = &Row().imgPartyChar[c.sourceIndex];
        break;
    case Source::Item:
        source = &sources.item[c.sourceIndex];
        break;
    case Source::Companion:
        source = &sources.companion[c.sourceIndex];
        break;
    case Source::Buffer:
        source = &sources.buffer[c.sourceIndex];
        break;
    }
    // Removes what the set-up may have logged, so the comparison below sees only the messages of
    // the drop.
    log.lines.clear();
    DropOn(*source, c.target);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Orders(), c.orders) << "combat orders follow their members";
    EXPECT_EQ(vx::Party().ActiveCharacter, c.active);
    EXPECT_EQ(log.Texts(), c.log);
    // Only the news of a new leader has its colour checked. Testing for an empty log first keeps
    // front() from being called on nothing.
    if (!c.log.empty() && c.log.front().find("leader") != std::string::npos) {
        EXPECT_EQ(log.lines.front().colour, 10);
    }
    // Every user's place and the leader follow the new order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vx::GameUser(std::to_string(Member(i).UserKey)).PartyPosition, i) << i;
    // The leader is stored as a user key and not as a place, so it must be rewritten whenever
    // another member reaches place 0.
    EXPECT_EQ(vx::Party().PartyInfo.Leader, std::to_string(Member(0).UserKey));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Member(i).Inventory[0].TableIndex, vb::Trim(Member(i).Name) == "Arin" ? 1 : -1)
            << "no item changed hands";
}

INSTANTIATE_TEST_SUITE_P(Sources, PortraitDrops, testing::ValuesIn(kDrops), ParamName());

TEST_F(PortraitMouseTest, TheShownMemberFollowsItsRecordWhenTheRowIsRearranged) {
    // Bela is shown, and the drag of Cato onto her place moves her to place 2.
    vx::Party().ShownCharacter = 1;
    vx::Party().ActiveCharacter = 1;
    // Neither place is the leader's, so the exchange is tested without a change of leadership.
    DropOn(Row().imgPartyChar[2], 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Arin", "Cato", "Bela"}));
    EXPECT_EQ(vx::Party().ActiveCharacter, 1) << "the dragged member, now in place 1, is active";
    EXPECT_EQ(vx::Party().ShownCharacter, 1);
}

TEST_F(PortraitMouseTest, AnItemDroppedOnAnotherMemberIsGivenToIt) {
    Member(0).Inventory[5].TableIndex = 1;
    // The picture's index counts from the top of the scrolled list, so picture 1 with the list
    // starting at 4 means slot 4 + 1 = 5, where the sword was put.
    Panes().items.SetDragTopItemIndex(4);
    DropOn(sources.item[1], 2);
    EXPECT_LT(Member(0).Inventory[5].TableIndex, 0);
    // The rules choose the receiving slot, so every slot is searched and none is assumed.
    bool received = false;
    for (const auto& entry : Member(2).Inventory)
        received = received || entry.TableIndex == 1;
    EXPECT_TRUE(received);
}

TEST_F(PortraitMouseTest, ABankItemWithoutTheBankWindowIsReportedAndNothingMoves) {
    DropOn(sources.bank[0], 1);
    // Asserted because the next line reads the first report, which must exist.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports.front().find("not available"), std::string::npos) << reports.front();
    reports.clear();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Arin", "Bela", "Cato"}));
}

// ---- presses and drags

TEST_F(PortraitMouseTest, APressSelectsAndTheRightButtonOpensTheMemberMenu) {
    // The press itself makes the member active, before any release or move. The left button must
    // not open the menu.
    forms::input::MouseDown(Row().imgPartyChar[1], forms::vbLeftButton, 0, 10, 10);
    EXPECT_EQ(vx::Party().ActiveCharacter, 1);
    EXPECT_FALSE(Panes().popup.Visible());
    forms::input::MouseUp(Row().imgPartyChar[1], forms::vbLeftButton, 0, 10, 10);
    forms::input::MouseDown(Row().imgPartyChar[2], forms::vbRightButton, 0, 10, 10);
    EXPECT_EQ(vx::Party().ActiveCharacter, 2);
    EXPECT_TRUE(Panes().popup.Visible());
    EXPECT_EQ(Panes().popup.MenuType(), vx::screens::kPopupMemberMenu);
    // Closes the menu the right button opened, so it is not still showing when the fixture is
    // taken down.
    Panes().popup.SetLostFocusX(true);
}

struct MoveCase {
    std::string name;
    int buttons;
    // True sends a first move without a button to the same point, so the row already knows that
    // place when the real move arrives.
    bool samePlace;
    bool drags;
};

// A drag needs both a held button and a new place. The last two rows each take away one of these
// conditions.
const std::vector<MoveCase> kMoves = {
    {"left_button_drags", forms::vbLeftButton, false, true},
    {"right_button_drags_too", forms::vbRightButton, false, true},
    {"no_button_no_drag", 0, false, false},
    {"same_place_as_last_no_drag", forms::vbLeftButton, true, false},
};

class PortraitMoves : public PortraitMouseTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(PortraitMoves, ADragStartsOnlyWithAButtonHeldAtANewPlace) {
    const auto& c = GetParam();
    auto& portrait = Row().imgPartyChar[1];
    // A portrait without a picture would leave the drag nothing to show, so the starting condition
    // is checked before anything is moved.
    ASSERT_FALSE(portrait.GetPicture().IsNothing());
    if (c.samePlace) Row().imgPartyChar_MouseMove(1, 0, 30, 30);
    Row().imgPartyChar_MouseMove(1, c.buttons, 30, 30);
    EXPECT_EQ(forms::input::Dragging(), c.drags);
    if (c.drags) {
        EXPECT_EQ(forms::input::DragSource(), &portrait);
        EXPECT_EQ(vx::Party().ActiveCharacter, 1) << "the dragged member is clicked";
        // Ends the drag that was started. Dropping a portrait onto itself only selects it, so the
        // party's order is left as it was and no drag carries over into the next test.
        forms::input::Drop(portrait, 1, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PortraitMoves, testing::ValuesIn(kMoves), ParamName());

} // namespace
} // namespace vxtest
