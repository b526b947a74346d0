// The companion pictures of the main window: what the companion display draws, the double
// click that describes a companion, the press that selects one or opens its menu, the drag
// that swaps two, and the carry line beside them.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/screens/main/companion_pane_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::kCompanionTag;
using vx::screens::kEmptyCompanionTag;

// ---- drawing

TEST_F(CompanionPaneTest, AShownCompanionHasItsPictureTipAndTag) {
    // The arguments are the member, the slot, the monster kind, the hits and the maximum hits. No
    // name is given, so the tip shows the kind's name in parentheses.
    Bind(0, 1, 0, 12, 20);
    Show();
    auto& picture = Slots().imgPartyComp[1];
    EXPECT_TRUE(picture.Visible());
    EXPECT_FALSE(picture.GetPicture().IsNothing());
    EXPECT_EQ(picture.Tag(), kCompanionTag);
    // Slot index 1 is shown as number 2, because the tip counts from one. The doubled backslash is
    // one character in the text, so the hits read 12\20.
    EXPECT_EQ(picture.ToolTipText(), "2. (Ogre) 12\\20 (Bind level 35)");
    EXPECT_TRUE(Slots().imgPartyCompHits[1].Visible());
    EXPECT_EQ(Slots().imgPartyCompHits[1].ToolTipText(), picture.ToolTipText());
    // The other slots are empty.
    for (int slot : {0, 2, 3}) {
        EXPECT_FALSE(Slots().imgPartyComp[slot].Visible()) << slot;
        EXPECT_EQ(Slots().imgPartyComp[slot].Tag(), kEmptyCompanionTag) << slot;
        EXPECT_FALSE(Slots().imgPartyCompHits[slot].Visible()) << slot;
    }
    // The text after << is evaluated only when the expectation fails, that is when reports has an
    // entry, so front() is not called on an empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionPaneTest, ALeavingCompanionEmptiesItsSlot) {
    Bind(0, 0, 1, 5, 5, "Rex");
    Show();
    // A companion with its own name shows it in double quotes, in place of the kind in
    // parentheses.
    EXPECT_EQ(Slots().imgPartyComp[0].ToolTipText(), "1. \"Rex\" 5\\5 (Bind level 35)");
    // A MonsterType of -1 marks an empty slot. The record is changed directly, so the pane has to
    // be drawn again before the checks below.
    Member(0).Companions[0].MonsterType = -1;
    Show();
    EXPECT_FALSE(Slots().imgPartyComp[0].Visible());
    EXPECT_TRUE(Slots().imgPartyComp[0].GetPicture().IsNothing());
    EXPECT_EQ(Slots().imgPartyComp[0].Tag(), kEmptyCompanionTag);
    EXPECT_FALSE(Slots().imgPartyCompHits[0].Visible());
}

TEST_F(CompanionPaneTest, OnlyTheDisplayedMembersCompanionsAreDrawn) {
    Bind(1, 0, 2, 5, 5);
    // Member 1 is drawn while ShownCharacter does not name it, so the slot stays hidden. Once
    // ShownCharacter is 1, the same request fills it.
    Show(1);
    EXPECT_FALSE(Slots().imgPartyComp[0].Visible());
    vx::Party().ShownCharacter = 1;
    hooks->ShowCompanions(1);
    EXPECT_TRUE(Slots().imgPartyComp[0].Visible());
}

TEST_F(CompanionPaneTest, WhileTheViewFillsTheWindowTheDungeonCopiesFollow) {
    vx::screens::FrmDungeonMain dungeon;
    vx::screens::FrmDungeonMainHooks dungeonHooks(dungeon);
    // Declared after the window and its hooks, so it is destroyed first and the service slot does
    // not outlive the objects it refers to.
    vx::ScopedService<vx::DungeonHooks> dungeonSlot(dungeonHooks);
    // The full size has to be set before Show(), since it is the drawing that passes the
    // companions on to the dungeon window's copies.
    main->SetMazeFullSize(true);
    Bind(0, 1, 0, 10, 20);
    Show();
    auto& copy = dungeon.picPartyComp[1];
    auto& copyBar = dungeon.picPartyCompHits[1];
    EXPECT_TRUE(copy.Visible());
    EXPECT_EQ(copy.Tag(), kCompanionTag);
    EXPECT_EQ(copy.ToolTipText(), Slots().imgPartyComp[1].ToolTipText());
    EXPECT_TRUE(copyBar.Visible());
    // Its bar scales its own full width.
    EXPECT_NEAR(copyBar.Width(), 360, 15);
    EXPECT_FALSE(dungeon.picPartyComp[0].Visible());

    // Emptying the slot has to reach the copies as well, or the dungeon window would go on showing
    // a companion that has left.
    Member(0).Companions[1].MonsterType = -1;
    Show();
    EXPECT_FALSE(copy.Visible());
    EXPECT_EQ(copy.Tag(), kEmptyCompanionTag);
    EXPECT_FALSE(copyBar.Visible());
    main->SetMazeFullSize(false);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// One record and the bar it should give, for example 10 hits of 20 for 50 per cent.
struct BarCase {
    std::string name;
    int hits, maxHits;
    int expected; // the bar's share of its full width, in per cent
};
class HitBars : public CompanionPaneTest, public testing::WithParamInterface<BarCase> {};
TEST_P(HitBars, ScaleTheFullWidthByTheHits) {
    Bind(0, 0, 0, GetParam().hits, GetParam().maxHits);
    Show();
    const auto& bar = Slots().imgPartyCompHits[0];
    // The bar's Tag keeps its full width as text, because Width itself changes with the hits. With
    // a Tag of "600", 10 of 20 hits would have to give a width near 300. A Tag that is not a
    // number makes stof throw and fails the test.
    const float full = std::stof(bar.Tag());
    EXPECT_NEAR(bar.Width(), full * static_cast<float>(GetParam().expected) / 100.0f, 15.0f);
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Hits, HitBars,
                         testing::Values(BarCase{"Whole", 20, 20, 100}, BarCase{"Half", 10, 20, 50},
                                         BarCase{"Dead", 0, 20, 0},
                                         // A damaged record without a maximum shows an empty bar.
                                         BarCase{"NoMaximum", 5, 0, 0}),
                         vxtest::ParamName());

// ---- double click

TEST_F(CompanionPaneTest, ADoubleClickOnAnEmptySlotDoesNothing) {
    // A recognisable value is put in the tag first, so that any write by the double click shows up
    // as a difference.
    main->lblCall.SetTag("1|2|0|0|0|0");
    Slots().imgPartyComp_DblClick(2);
    EXPECT_EQ(main->lblCall.Tag(), "1|2|0|0|0|0");
    // A slot of -1 means that no companion is being described.
    EXPECT_EQ(vx::CompanionDetail().slot, -1);
}

// A lower IDLevel is the better one. The test asks the rules which level member 0 reaches for kind
// 2, stores a level two higher, and expects the double click to bring the stored level down to the
// reached one.
TEST_F(CompanionPaneTest, ADoubleClickDescribesTheCompanionAndLowersItsStoredLevel) {
    const vx::MonsterRuleFields kind = vx::MonsterFields(2);
    const std::int16_t known = vx::qvcharMonsterIDLevel(0, kind.Level, kind.IDDifficulty, true);
    // Bind returns a reference to the member's own record, so the level set on the next line is
    // the stored one.
    auto& entry = Bind(0, 3, 2, 4, 9);
    entry.IDLevel = static_cast<std::int16_t>(known + 2);
    Show();
    forms::input::DblClick(Slots().imgPartyComp[3]);
    // The first field is the slot counted from one, so slot 3 gives 4, and the other five fields
    // are zero.
    EXPECT_EQ(main->lblCall.Tag(), "4|0|0|0|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
    EXPECT_EQ(vx::CompanionDetail().slot, 3);
    EXPECT_EQ(vx::CompanionDetail().entry.MonsterType, 2);
    // Both the described copy and the member's record must hold the new level. Checking one alone
    // would miss a level that is shown but not kept.
    EXPECT_EQ(vx::CompanionDetail().entry.IDLevel, known);
    EXPECT_EQ(Member(0).Companions[3].IDLevel, known);
    EXPECT_EQ(MiscTitle().find("Bat") != std::string::npos, true) << MiscTitle();
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionPaneTest, ABetterStoredLevelStays) {
    const vx::MonsterRuleFields kind = vx::MonsterFields(0);
    const std::int16_t known = vx::qvcharMonsterIDLevel(0, kind.Level, kind.IDDifficulty, true);
    // With a known level of 0 the stored level would have to be -1 to be better, so there is
    // nothing sensible to test and the case is skipped.
    if (known == 0) GTEST_SKIP() << "the member knows the kind fully";
    // One below the known level is already better, and the double click must not raise it to the
    // known level.
    Bind(0, 0, 0, 4, 9).IDLevel = static_cast<std::int16_t>(known - 1);
    Show();
    Slots().imgPartyComp_DblClick(0);
    EXPECT_EQ(Member(0).Companions[0].IDLevel, known - 1);
}

// ---- press

struct PressCase {
    std::string name;
    int button;
    int slot;
    int selected;           // the selected companion afterwards
    std::vector<int> menus; // the popup menus opened
};
class Presses : public CompanionPaneTest, public testing::WithParamInterface<PressCase> {};
TEST_P(Presses, SelectAndOpenTheMenu) {
    Bind(0, 1, 0, 5, 5);
    Show();
    // The selection starts at slot 0, so a press on slot 1 shows as a change, while a press on the
    // empty slot 2 must leave 0 selected and open no menu.
    Panes().items.SetSelectedCompanion(0);
    Slots().imgPartyComp_MouseDown(GetParam().slot, GetParam().button);
    EXPECT_EQ(Panes().items.SelectedCompanion(), GetParam().selected);
    EXPECT_EQ(hooks->menus, GetParam().menus);
}
INSTANTIATE_TEST_SUITE_P(
    Buttons, Presses,
    testing::Values(
        PressCase{"LeftSelectsOnly", forms::vbLeftButton, 1, 1, {}},
        PressCase{
            "RightOpensTheCompanionMenu", forms::vbRightButton, 1, 1, {vx::screens::kPopupCompanionMenu}},
        PressCase{"AnEmptySlotIsNotSelected", forms::vbRightButton, 2, 0, {}}),
    vxtest::ParamName());

TEST_F(CompanionPaneTest, APressBringsThePanesBackToTheActiveMember) {
    Bind(0, 0, 0, 5, 5);
    Show();
    // The layout entry is moved to member 1 while member 0 is the active one, so the press has
    // something to put back.
    vx::ScreenLayout()[2].ShownCharacter = 1;
    forms::input::MouseDown(Slots().imgPartyComp[0], forms::vbLeftButton, 0, 5, 5);
    EXPECT_EQ(vx::ScreenLayout()[2].ShownCharacter, 0);
    EXPECT_EQ(Panes().items.SelectedCompanion(), 0);
}

// ---- dragging

struct DragStartCase {
    // One mouse move over slot 0 and whether it starts a drag. The buttons are a bit mask, so left
    // and right together are a different value from left alone.
    std::string name;
    int buttons;
    bool blank; // the picture cleared first
    bool drags;
};
class CompanionDragStarts : public CompanionPaneTest, public testing::WithParamInterface<DragStartCase> {};
TEST_P(CompanionDragStarts, OnlyWithTheLeftButtonAlone) {
    Bind(0, 0, 0, 5, 5);
    Show();
    // An empty picture is set while the companion's record stays, so the refusal to drag depends
    // on the picture and not on the entry.
    if (GetParam().blank) Slots().imgPartyComp[0].SetPicture(forms::Picture());
    forms::input::MouseMove(Slots().imgPartyComp[0], GetParam().buttons, 0, 4, 4);
    EXPECT_EQ(forms::input::Dragging(), GetParam().drags);
    if (GetParam().drags) {
        EXPECT_EQ(forms::input::DragSource(), &Slots().imgPartyComp[0]);
        EXPECT_FALSE(Slots().imgPartyComp[0].DragIcon().IsNothing());
        // The drag is still running here. Cancelling ends it without a drop, so that it does not
        // carry over into the next test.
        Slots().imgPartyComp[0].Drag(forms::vbCancel);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Moves, CompanionDragStarts,
    testing::Values(DragStartCase{"Left", forms::vbLeftButton, false, true},
                    DragStartCase{"NoButton", 0, false, false},
                    DragStartCase{"Right", forms::vbRightButton, false, false},
                    DragStartCase{"LeftAndRight", forms::vbLeftButton | forms::vbRightButton, false, false},
                    DragStartCase{"BlankPicture", forms::vbLeftButton, true, false}),
    vxtest::ParamName());

// Controls of other windows that are dragged: an item, a buffer and a portrait.
class OtherSources : public forms::Form {
  public:
    // The arrays are declared further down but are built before this body runs. Four of each kind
    // let a case use any source index from 0 to 3. The tags differ by kind, and a portrait carries
    // a number instead of a word.
    OtherSources() : forms::Form("frmOtherSources") {
        for (int i = 0; i < 4; ++i) {
            item.Add(i).SetTag("ITEM");
            buffer.Add(i).SetTag("BUFFER");
            portrait.Add(i).SetTag("3");
            companion.Add(i).SetTag("COMP");
        }
    }
    forms::ControlArray<forms::Image> item{*this, "imgItem"};
    forms::ControlArray<forms::Image> buffer{*this, "imgBuffer"};
    forms::ControlArray<forms::Image> portrait{*this, "imgPartyChar"};
    // The dungeon window's companion pictures drop here too.
    forms::ControlArray<forms::PictureBox> companion{*this, "picPartyComp"};
};

// The kind of control a drop comes from. Source() turns it into the control itself.
enum class From { Companion, DungeonCompanion, Item, Buffer, Portrait };

// One drop and what it leaves behind. For example, source 0 on target 2 with all alive turns the
// kinds 0, 1, 2, 0 into 2, 1, 0, 0 and writes no message.
struct DropCase {
    std::string name;
    From from;
    int source, target;
    std::vector<int> hits; // of slots 0 to 3 before the drop (kinds 0, 1, 2, 0)
    std::vector<int> kinds;
    std::vector<std::string> messages;
};
class Drops : public CompanionPaneTest, public testing::WithParamInterface<DropCase> {
  protected:
    void SetUp() override {
        // The base fixture is set up first and taken down last, so the extra window is loaded only
        // while the fixture's services are there.
        CompanionPaneTest::SetUp();
        others.Load();
    }
    void TearDown() override {
        others.Unload();
        CompanionPaneTest::TearDown();
    }
    forms::Control& Source() {
        const int i = GetParam().source;
        switch (GetParam().from) {
        case From::Companion:
            return Slots().imgPartyComp[i];
        case From::DungeonCompanion:
            return others.companion[i];
        case From::Item:
            return others.item[i];
        case From::Buffer:
            return others.buffer[i];
        case From::Portrait:
            // The portrait case leaves the switch and is answered by the return at the end, which
            // also gives the function a result on its last path.
            break;
        }
        return others.portrait[i];
    }
    OtherSources others;
};
TEST_P(Drops, SwapLivingCompanionsOnly) {
    const int kinds[] = {0, 1, 2, 0};
    for (int slot = 0; slot < 4; ++slot)
        Bind(0, slot, kinds[slot], GetParam().hits[static_cast<std::size_t>(slot)], 20);
    Show();
    // The drop acts on the control being dragged, so the drag has to be started first.
    Source().Drag(forms::vbBeginDrag);
    forms::input::Drop(Slots().imgPartyComp[GetParam().target], 5, 5);
    EXPECT_EQ(Kinds(), GetParam().kinds);
    EXPECT_EQ(log.Texts(), GetParam().messages);
    // The swap is read from the kinds alone. Slots 0 and 3 are both of kind 0, so a case that
    // swaps these two would count as unmoved and would need different kinds here.
    const bool swapped = Kinds() != std::vector<int>{0, 1, 2, 0};
    // A swap refreshes the store once, while a refused or ignored drop must not refresh it at all.
    EXPECT_EQ(screens->storeRefreshes, swapped ? 1 : 0);
    if (swapped) {
        // The pictures follow the entries.
        const auto target = static_cast<std::size_t>(GetParam().target);
        // The number belongs to the slot and not to the companion, so after a drop on slot 2 the
        // tip must still begin with "3. (". Four characters are enough as long as the slot number
        // has one digit.
        EXPECT_EQ(vb::Left(Slots().imgPartyComp[GetParam().target].ToolTipText(), 4),
                  std::to_string(target + 1) + ". (");
        // The kind's name must come from the companion that moved in. It is trimmed so that
        // padding in the table does not spoil the search.
        EXPECT_NE(
            Slots().imgPartyComp[GetParam().target].ToolTipText().find(vb::Trim(
                vx::Tables().monsters.MonsterTable[static_cast<std::size_t>(GetParam().kinds[target])].Name)),
            std::string::npos);
    }
}
// Hits for four living companions. The refusal cases set slot 1 to 0 hits instead, which makes it
// the dead one, once as the target and once as the source.
const std::vector<int> kAlive = {5, 5, 5, 5};
const std::vector<int> kUnmoved = {0, 1, 2, 0};
const std::vector<std::string> kDeadRefusal = {"No use re-arranging a dead companion!"};
INSTANTIATE_TEST_SUITE_P(
    Sources, Drops,
    testing::Values(DropCase{"LivingOntoLiving", From::Companion, 0, 2, kAlive, {2, 1, 0, 0}, {}},
                    DropCase{"FromTheDungeonWindow", From::DungeonCompanion, 1, 0, kAlive, {1, 0, 2, 0}, {}},
                    DropCase{"LivingOntoDead", From::Companion, 0, 1, {5, 0, 5, 5}, kUnmoved, kDeadRefusal},
                    DropCase{"DeadOntoLiving", From::Companion, 1, 2, {5, 0, 5, 5}, kUnmoved, kDeadRefusal},
                    DropCase{"OntoItself", From::Companion, 1, 1, kAlive, kUnmoved, {}},
                    DropCase{"AnItem", From::Item, 0, 1, kAlive, kUnmoved, {}},
                    DropCase{"ABuffer", From::Buffer, 0, 1, kAlive, kUnmoved, {}},
                    DropCase{"APortrait", From::Portrait, 0, 1, kAlive, kUnmoved, {}}),
    vxtest::ParamName());

// ---- the carry line

TEST_F(CompanionPaneTest, TheCarryLineShowsWhatTheDisplayedMemberCarries) {
    // The carried companion has 0 hits, since the line names a companion only while it is dead.
    // Slot 2 is shown as #3.
    Bind(0, 2, 1, 0, 20);
    Member(0).CarriedCharacter = 2;
    vx::qvcharShowCharry();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carrying Companion #3.");
    // The stored name is padded to 15 characters, but the caption must show it without the
    // padding.
    Member(0).Companions[2].Name = vx::PadText("Rex", 15);
    vx::qvcharShowCharry();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carrying \"Rex\".");
    // Raised again: nothing is carried any more.
    Member(0).Companions[2].Hits = 4;
    vx::qvcharShowCharry();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionPaneTest, TheCarryLineNamesTheOtherPlayerOfAnInternetCarry) {
    auto& other = vx::GameUsersData().users["9"];
    other.Key = "9";
    other.CharName = "Dorn";
    // The link key picks the other player out of the users map, so it has to match the key of the
    // entry added above.
    vx::GameUsersData().CarryLinkKey = "9";
    vx::QVcharQVUpdateCarryInfo();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carrying Dorn");
    // The same link reads the other way round once the displayed member is dead: the member is now
    // the one being carried.
    Member(0).DeathState = 1;
    vx::QVcharQVUpdateCarryInfo();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carried by Dorn");
    vx::GameUsersData().CarryLinkKey.clear();
    vx::QVcharQVUpdateCarryInfo();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "");
}

TEST_F(CompanionPaneTest, TheCarryLineStandsBesideTheCompanionsInTheirPanel) {
    // Left is measured inside the container, so the comparison on the next line means something
    // only if both controls share one.
    EXPECT_EQ(&Slots().lblCarryInfo.GetContainer(), &Slots().imgPartyComp[0].GetContainer());
    EXPECT_GE(Slots().lblCarryInfo.Left(), Slots().imgPartyComp[3].Left() + Slots().imgPartyComp[3].Width());
    Slots().lblCarryInfo.SetCaption("Carrying \"Rex\".");
    Slots().RefreshCarryLine();
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionPaneTest, NoStatPageCoversTheCompanionsOrTheCarryLine) {
    auto& panel = main->picCharData[0];
    for (int page = 0; page < 4; ++page) {
        // This is an assertion that stops the test, because positions measured in different
        // containers could not be compared.
        ASSERT_EQ(&main->picStatPane[page].GetContainer(), &panel);
        EXPECT_LE(main->picStatPane[page].Top() + main->picStatPane[page].Height(),
                  Slots().lblCarryInfo.Top())
            << page;
    }
    // From top to bottom the panel holds the stat pages, the carry line, the companion pictures,
    // their hit bars and the page selection. Moving one of them means checking its neighbours.
    EXPECT_LE(Slots().lblCarryInfo.Top(), Slots().imgPartyComp[0].Top());
    EXPECT_LE(Slots().imgPartyCompHits[0].Top() + Slots().imgPartyCompHits[0].Height(),
              main->imgStatSelection[0].Top());
    EXPECT_LE(Slots().lblCarryInfo.Left() + Slots().lblCarryInfo.Width(), panel.Width());
}

// ---- the client's party panes

TEST_F(CompanionPaneTest, TheClientsPartyPanesSwitchTheMemberAndReachTheCompanions) {
    vx::screens::GameMessageLog messageLog;
    vx::screens::MainWindowScreens party(*main, messageLog);
    vx::ScopedService<vx::PartyPanes> partySlot(party);
    vx::SpellRecord dart;
    dart.Name = "Flame Dart";
    dart.GuildLevel[0] = 1;
    // The spells have to be in place before the switch below, which fills the spells pane. One
    // spell with a level for guild 0 gives one class, tagged "0".
    SetSpells({dart});
    Bind(1, 0, 2, 5, 5);
    // With -1 nobody is carried, so the caption checked at the end can only come from
    // SetCarryLine.
    Member(1).CarriedCharacter = -1;
    // Play's start switches to the first member: the spells pane lists its classes.
    party.SwitchCharacter(1);
    EXPECT_EQ(vx::Party().ActiveCharacter, 1);
    EXPECT_EQ(vx::ScreenLayout()[2].ShownCharacter, 1);
    EXPECT_EQ(Panes().spells.NumSpellClasses(), 1);
    EXPECT_TRUE(Panes().spells.imgSpellClass[0].Visible());
    EXPECT_EQ(Panes().spells.imgSpellClass[0].Tag(), "0");
    // Its companions are drawn through the same screens, with the carry line.
    EXPECT_TRUE(Slots().imgPartyComp[0].Visible());
    party.SetCarryLine("Carrying \"Rex\".");
    party.RefreshCarryLine();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carrying \"Rex\".");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// ---- pictures

TEST_F(CompanionPaneTest, ThePanelsWithCompanionsAndACarryLineAreSaved) {
    // The shipped interface pictures when the packs are beside the program; plain panes otherwise.
    if (!vx::graCreateServers()) reports.clear();
    // The three companions give a full bar, a partly filled one and an empty one. Slot 3 stays
    // empty.
    Bind(0, 0, 0, 20, 20, "Grum");
    Bind(0, 1, 1, 9, 20);
    Bind(0, 2, 2, 0, 20);
    Member(0).CarriedCharacter = 2;
    Show();
    main->QVActivateDataSection(0, 0);
    main->QVActivateDataSection(1, 0);
    // Pending events are handled before the window is captured, so that the picture shows the
    // sections just activated.
    forms::DoEvents();
    EXPECT_EQ(Slots().lblCarryInfo.Caption(), "Carrying Companion #3.");
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(*main, "main-window-companions")));
    // A companion dragged over another.
    forms::input::MouseMove(Slots().imgPartyComp[0], forms::vbLeftButton, 0, 4, 4);
    // The drag is left hovering for the second picture, and the drop below then ends it.
    forms::input::DragOver(Slots().imgPartyComp[1], 5, 5);
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(*main, "main-window-companions-drag")));
    forms::input::Drop(Slots().imgPartyComp[1], 5, 5);
    // Slots 0 and 1 have changed places, slot 2 is untouched, and -1 stands for the empty slot 3.
    EXPECT_EQ(Kinds(), (std::vector<int>{1, 0, 2, -1}));
}

} // namespace
} // namespace vxtest
