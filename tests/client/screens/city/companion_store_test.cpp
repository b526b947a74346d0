// The companion store through the forms layer: the list and its scrolling, choosing a store
// or a character companion, the buttons by state, the keys, each deal, the search, the
// information command, the stock polling of internet play and the monsters' sounds.
#include "client/foundation/form_layout.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/companions.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/city_shop_windows.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/city/companion_store_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/silent_sound_library.hpp"

#include <gtest/gtest.h>

namespace {

using C = vx::screens::CompanionCommand;
using vxtest::CompanionStoreTest;

// Windows virtual key codes of the up arrow, the down arrow and Escape.
constexpr int kUp = 38, kDown = 40, kEscape = 27;

// The list has fifteen rows, so the scroll maximum is the offered count less 15, but not below 0:
// 16 gives 1 and 20 gives 5.
struct ListCase {
    const char* name;
    int offered;
    int scrollMaximum;
};

class StoreList : public CompanionStoreTest, public testing::WithParamInterface<ListCase> {};

TEST_P(StoreList, DrawsTheRowsItHasAndBlanksTheRest) {
    const auto& c = GetParam();
    // The stock is filled before Open, because outside internet play the list is drawn from it on
    // opening.
    OfferFirst(c.offered);
    Open();
    EXPECT_EQ(store->vsbComps.MaxValue(), c.scrollMaximum);
    const auto names = RowNames();
    for (int row = 0; row < vx::companion_store::kListRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(names[static_cast<std::size_t>(row)].empty(), row >= c.offered);
        EXPECT_EQ(store->lblCompInfo(row).Caption().empty(), row >= c.offered);
    }
    // The streamed front() is evaluated only when the check fails, and then there is at least one
    // report to read.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Lengths, StoreList,
                         testing::Values(ListCase{"None", 0, 0}, ListCase{"Three", 3, 0},
                                         ListCase{"Fifteen", 15, 0}, ListCase{"Sixteen", 16, 1},
                                         ListCase{"Twenty", 20, 5}),
                         vxtest::ParamName());

TEST_F(CompanionStoreTest, AStoreWithoutMonsterKindsSaysSo) {
    // Replaces the fixture's twenty kinds with none before the store builds its list.
    SetMonsters({});
    Open();
    EXPECT_EQ(store->lblComp(0).Caption(), "<NO CompS>");
    // Only the first row label exists in this state, so RowNames, which reads all the rows, cannot
    // be used here.
    EXPECT_FALSE(store->lblComp.Exists(1));
}

TEST_F(CompanionStoreTest, ARowShowsTheNameAndTheCountsOfGoodNeutralAndEvilAtMostNine) {
    // Twelve in Good is drawn as 9, while 0 and 3 stay as they are. The Tag checked below is the
    // kind's index, not the row: Warg is kind 1 in row 0.
    Offer(kWarg, {12, 0, 3});
    Open();
    EXPECT_EQ(store->lblComp(0).Caption(), "Warg ");
    EXPECT_EQ(store->lblComp(0).Tag(), "1");
    EXPECT_EQ(store->lblCompInfo(0).Caption(), "9 0 3");
    // The column under "Cost" holds stock counts: the header and every row's counts say so.
    EXPECT_EQ(store->lblBuy(1).ToolTipText(), vx::screens::kStockCountsTip);
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ(store->lblCompInfo(row).ToolTipText(), vx::screens::kStockCountsTip) << "row " << row;
}

TEST_F(CompanionStoreTest, KindsNotOfferedAreLeftOutInTableOrder) {
    // Kind 3 is offered before kind 1, so a list in order of offering would come out reversed.
    Offer(kWolfhound, {1, 0, 0});
    Offer(kWarg, {0, 0, 1});
    Open();
    EXPECT_EQ(store->CompList(), (std::vector<std::int16_t>{kWarg, kWolfhound}));
    EXPECT_EQ(RowNames()[1], "Wolfhound ");
}

// Twenty kinds in fifteen rows leave tops 0 to 5. Up at the top stays at 0; one Down and ten more
// would reach 11 but stop at 5, where row 14 shows kind 5 + 14 = 19.
TEST_F(CompanionStoreTest, TheArrowKeysScrollOneRowAndStopAtTheEnds) {
    OfferFirst(kKinds);
    Open();
    forms::input::KeyDown(*store, kUp);
    EXPECT_EQ(store->TopCompIndex(), 0);
    forms::input::KeyDown(*store, kDown);
    EXPECT_EQ(store->TopCompIndex(), 1);
    EXPECT_EQ(RowNames()[0], "Warg ");
    for (int i = 0; i < 10; ++i)
        forms::input::KeyDown(*store, kDown);
    EXPECT_EQ(store->TopCompIndex(), 5);
    EXPECT_EQ(RowNames()[14], "Beast19 ");
    forms::input::KeyDown(*store, kUp);
    EXPECT_EQ(store->TopCompIndex(), 4);
}

// One choice and the ten command buttons it should leave visible; a case picks from the store,
// from the character, or not at all.
struct StateCase {
    const char* name;
    // What is chosen: -1 nothing, else the store kind picked in row 0 (`characterSlot` -1) or
    // the character's slot.
    int storeRow;
    // Slot of the active character chosen through the main window, or -1 for no such choice.
    int characterSlot;
    // Identification level of the Wolf in slot 0: Identify is offered at 2 and hidden at 0.
    int idLevel;
    // Warg stock in Good, Neutral, Evil. One filled count is preselected, while two filled counts
    // bring up their alignment buttons first.
    std::array<std::int16_t, 3> counts;
    // Visible after the choice, by command index 0-9.
    std::array<bool, 10> visible;
};

class CompanionButtonsByState : public CompanionStoreTest, public testing::WithParamInterface<StateCase> {};

TEST_P(CompanionButtonsByState, ShowWhatTheChoiceAllows) {
    const auto& c = GetParam();
    Offer(kWarg, c.counts);
    // The Wolf is owned in all the cases, so the one without a choice also shows that owning a
    // companion does not bring up its buttons.
    Own(0, kWolf, c.idLevel);
    Open();
    if (c.storeRow >= 0) forms::input::Click(store->lblComp(c.storeRow));
    // The choice goes through the main window's pane, whose hook passes the slot to the loaded
    // store, and not straight to the store.
    if (c.characterSlot >= 0) Panes().items.SetSelectedCompanion(c.characterSlot);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->imgCommand(i).Visible(), c.visible[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
    forms::input::SaveScreenshot(*store, std::string("companion_store_") + c.name);
}

//                 Bind   Buy    Evil   Good   Ident  Info   Neutr  Search Sell   Leave
INSTANTIATE_TEST_SUITE_P(
    States, CompanionButtonsByState,
    testing::Values(StateCase{"Nothing",
                              -1,
                              -1,
                              0,
                              {0, 1, 0},
                              {false, false, false, false, false, false, false, true, false, true}},
                    StateCase{"StoreNoAlignment",
                              0,
                              -1,
                              0,
                              {2, 0, 1},
                              {false, false, true, true, false, false, false, true, false, true}},
                    StateCase{"StoreAlignment",
                              0,
                              -1,
                              0,
                              {0, 1, 0},
                              {false, true, false, false, false, true, false, true, false, true}},
                    StateCase{"CharacterUnidentified",
                              -1,
                              0,
                              2,
                              {0, 1, 0},
                              {true, false, false, false, true, true, false, true, true, true}},
                    StateCase{"CharacterIdentified",
                              -1,
                              0,
                              0,
                              {0, 1, 0},
                              {true, false, false, false, false, true, false, true, true, true}}),
    vxtest::ParamName());

TEST_F(CompanionStoreTest, AKindHeldInOneAlignmentIsPreselectedWithItsCost) {
    Offer(kWarg, {0, 1, 0});
    Open();
    // A click on the counts label chooses the row just as a click on its name does.
    forms::input::Click(store->lblCompInfo(0));
    EXPECT_EQ(store->SelectedStoreComp(), kWarg);
    EXPECT_EQ(store->SelectedAlignment(), 1);
    EXPECT_EQ(store->HighlightedRow(), 0);
    EXPECT_EQ(store->lblComp(0).ForeColor(), forms::Rgb(0, 255, 0));
    // Only Neutral is in stock, so the alignment is settled by the click and the price can be
    // shown at once: 115 with one held.
    EXPECT_EQ(store->lblSelectedComp.Caption(), "STORE Companion\r\nWarg (Neutral)\r\nCost: 115\r\n");
    EXPECT_FALSE(store->imgCompanion.GetPicture().IsNothing()) << "the kind's picture";
}

TEST_F(CompanionStoreTest, AKindHeldInSeveralAlignmentsAsksForOneAndTheButtonChoosesIt) {
    // Two alignments hold stock, so the click alone cannot settle one; SelectedAlignment stays -1
    // and no cost is shown until a button decides.
    Offer(kWarg, {1, 0, 2});
    Open();
    forms::input::Click(store->lblComp(0));
    EXPECT_EQ(store->SelectedAlignment(), -1);
    EXPECT_EQ(store->lblSelectedComp.Caption(), "STORE Companion\r\nSELECT AN ALIGNMENT");
    Press(C::Evil);
    EXPECT_EQ(store->SelectedAlignment(), 2);
    // Two are held in Evil, so the cost is 72 and not the 115 asked when one is held.
    EXPECT_EQ(store->lblSelectedComp.Caption(), "STORE Companion\r\nWarg (Evil)\r\nCost: 72\r\n");
    EXPECT_FALSE(Shown(C::Good));
    EXPECT_FALSE(Shown(C::Evil));
    EXPECT_TRUE(Shown(C::Buy));
}

TEST_F(CompanionStoreTest, ClickingABlankRowChoosesNothing) {
    Offer(kWarg, {0, 1, 0});
    Open();
    // One kind is offered, so only row 0 is filled and row 3 has no kind behind it.
    forms::input::Click(store->lblComp(3));
    EXPECT_EQ(store->SelectedStoreComp(), -1);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionStoreTest, TheMainWindowsCompanionChoiceDescribesTheCharactersCompanion) {
    Offer(kWarg, {0, 1, 0});
    Own(1, kWolf, 1);
    Open();
    // A store kind is chosen first, so the check below shows that the character's choice replaces
    // it.
    forms::input::Click(store->lblComp(0));
    Panes().items.SetSelectedCompanion(1);
    EXPECT_EQ(Panes().items.SelectedCompanion(), 1);
    EXPECT_EQ(store->SelectedCharacterSlot(), 1);
    EXPECT_EQ(store->SelectedStoreComp(), -1) << "the store's choice is dropped";
    const std::string text = store->lblSelectedComp.Caption();
    // rfind with position 0 matches only at the start of the text. Slot 1 is shown as #2, because
    // slots count from 0 and the caption from 1.
    EXPECT_EQ(text.rfind("CHAR Comp #2\r\nWolf (Neutral)\r\n(n) Value: 26\r\nID Cost: (?) 167\r\n", 0), 0u)
        << text;
    EXPECT_EQ(text, "CHAR Comp #2\r\nWolf (Neutral)\r\n(n) Value: 26\r\nID Cost: (?) 167\r\n" +
                        vx::qvcharIDLevelName(1) + "\r\n");
}

TEST_F(CompanionStoreTest, AnEmptySlotChosenOnTheMainWindowChoosesNothing) {
    Open();
    // The fixture sets the MonsterType of all companion slots to -1, so slot 2 is empty and the
    // store turns the choice into -1.
    Panes().items.SetSelectedCompanion(2);
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    EXPECT_EQ(store->lblSelectedComp.Caption(), "");
}

TEST_F(CompanionStoreTest, ASlotOutsideTheRecordIsReportedByTheMainWindowsChoice) {
    Own(0, kWolf);
    Open();
    // A valid slot is chosen first, so that there is a value for the failed choice to leave in
    // place.
    Panes().items.SetSelectedCompanion(0);
    Panes().items.SetSelectedCompanion(7);
    EXPECT_EQ(store->SelectedCharacterSlot(), 0) << "the stored slot stays";
    ASSERT_EQ(reports.size(), 1u);
    // Only two fragments of the report are compared; the text around them is free to differ.
    EXPECT_NE(reports[0].find("' occured in ("), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(")frmMain:SelectedComp(Let)!"), std::string::npos) << reports[0];
}

TEST_F(CompanionStoreTest, WithoutTheStoreTheMainWindowOnlyKeepsTheSlot) {
    // The store is never opened here, so the hook finds no loaded store and the slot is kept by
    // the main window alone.
    Panes().items.SetSelectedCompanion(3);
    EXPECT_EQ(Panes().items.SelectedCompanion(), 3);
    EXPECT_EQ(vx::screens::LoadedCompanionStore(), nullptr);
}

TEST_F(CompanionStoreTest, StoreKeysDoNothingWhileTheirButtonsAreHidden) {
    // Stock in all three alignments with no row clicked leaves nothing chosen, so the alignment,
    // Buy, Sell and Identify buttons are hidden.
    Offer(kWarg, {1, 1, 1});
    Open();
    for (int key : {'D', 'S', 'B', 'I', 'N', 'E', 'G', ' '})
        forms::input::KeyDown(*store, key);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(keySeams.keys.empty()) << "store keys go no further";
    EXPECT_EQ(store->SelectedAlignment(), -1);
}

TEST_F(CompanionStoreTest, AlignmentKeysWorkWhileTheirButtonsAreShown) {
    Offer(kWarg, {1, 0, 1});
    Open();
    forms::input::Click(store->lblComp(0));
    // Neutral holds none, so its button is hidden and N is ignored; Good holds one, so G chooses
    // alignment 0.
    forms::input::KeyDown(*store, 'N');
    EXPECT_EQ(store->SelectedAlignment(), -1) << "Neutral holds none";
    forms::input::KeyDown(*store, 'G');
    EXPECT_EQ(store->SelectedAlignment(), 0);
}

TEST_F(CompanionStoreTest, OtherKeysGoToThePlayCommandsAndEscapeHidesTheStore) {
    Open();
    forms::input::KeyDown(*store, 'K', 1);
    // K is not a store key, so it is passed on as its code and shift state: 'K' is 75.
    EXPECT_EQ(keySeams.keys, std::vector<std::string>{"75 1"});
    forms::input::KeyDown(*store, kEscape);
    EXPECT_FALSE(store->Visible());
    EXPECT_TRUE(forms::IsFormLoaded(*store)) << "Escape only hides the store";
    EXPECT_EQ(vx::screens::LoadedCompanionStore(), store);
}

TEST_F(CompanionStoreTest, NoKeyWorksWhileTheChatBoxIsOpen) {
    Offer(kWarg, {1, 0, 1});
    Open();
    // Good and Evil are both in stock, so the alignment is still open and G would have an effect
    // if the chat box did not block it.
    forms::input::Click(store->lblComp(0));
    main->txtMessage.SetVisible(true);
    // One store key, one key normally passed on, and Escape cover the three ways a key is handled.
    // The letters are made int because a braced list in a range-for needs a single type.
    for (int key : {int{'G'}, int{'K'}, kEscape})
        forms::input::KeyDown(*store, key);
    EXPECT_EQ(store->SelectedAlignment(), -1);
    EXPECT_TRUE(keySeams.keys.empty());
    EXPECT_TRUE(store->Visible());
}

TEST_F(CompanionStoreTest, BuyingPutsTheKindIntoTheFirstFreeSlotAndWithdrawsTheLastOne) {
    Offer(kWarg, {0, 1, 0});
    Offer(kWolf, {0, 1, 0});
    // Slot 0 is taken, so the purchase must go to slot 1, which the log line calls #2.
    Own(0, kWolf);
    Open();
    forms::input::Click(store->lblComp(0));
    Press(C::Buy);
    const auto& bought = Member(0).Companions[1];
    EXPECT_EQ(bought.MonsterType, kWarg);
    EXPECT_EQ(bought.BindLevel, 7);
    // Gold is stored multiplied by kCurrencyScale, so prices are scaled in the same way: 1000 -
    // 115 leaves 885.
    EXPECT_EQ(Member(0).Gold, (1000 - 115) * vb::kCurrencyScale);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Companion #2 is now your Warg."});
    EXPECT_EQ(store->CompList(), std::vector<std::int16_t>{kWolf}) << "the last Warg withdraws the kind";
    EXPECT_EQ(RowNames()[0], "Wolf ");
    EXPECT_EQ(RowNames()[1], "");
    // The bought kind has left the list, so the choice, the Buy button and the description are
    // cleared with it.
    EXPECT_EQ(store->SelectedStoreComp(), -1);
    EXPECT_FALSE(Shown(C::Buy));
    EXPECT_EQ(store->lblSelectedComp.Caption(), "");
}

TEST_F(CompanionStoreTest, BuyingWithAShortPurseChangesNothing) {
    Offer(kWarg, {0, 1, 0});
    // The price with one held is 115, so 100 gold falls short and the box appears before the slot
    // or the stock is touched.
    Member(0).Gold = 100 * vb::kCurrencyScale;
    Open();
    forms::input::Click(store->lblComp(0));
    Press(C::Buy);
    EXPECT_EQ(answers.boxes,
              (std::vector<vxtest::RecordingMessageBoxes::Box>{{"Not enough gold!", 48, "Buy Companion"}}));
    EXPECT_EQ(Member(0).Companions[0].MonsterType, -1);
    EXPECT_EQ(Held(kWarg, 1), 1);
}

TEST_F(CompanionStoreTest, InInternetPlayBuyingWaitsForTheFirstStock) {
    users.game = true;
    SetNoon();
    Open();
    // In internet play opening empties the list, so the stock is put in afterwards, as if the
    // server had answered, and the tick draws it.
    Offer(kWarg, {0, 1, 0});
    vx::companion_store::CompanionStock().CompanionStockTime = vb::Timer();
    forms::input::Tick(store->timUpdateCompInfo);
    forms::input::Click(store->lblComp(0));
    ASSERT_EQ(store->SelectedStoreComp(), kWarg);
    // A stock time of 0 stands for no stock received yet. It is reset only after the kind is
    // chosen, so Buy can be pressed and is then refused.
    vx::companion_store::CompanionStock().CompanionStockTime = 0;
    Press(C::Buy);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Still loading store!"});
    EXPECT_EQ(Member(0).Companions[0].MonsterType, -1);
}

TEST_F(CompanionStoreTest, SellingPaysIntoThePurseAndEmptiesTheSlot) {
    // No Warg is in stock, so the store pays its price for none held, 51, which brings 1000 to
    // 1051.
    Own(0, kWarg);
    Open();
    Panes().items.SetSelectedCompanion(0);
    Press(C::Sell);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"CONFINEMENT: Thanks for the Warg!  Here's 51 gold."});
    EXPECT_EQ(Member(0).Gold, 1051 * vb::kCurrencyScale);
    EXPECT_EQ(Member(0).Companions[0].MonsterType, -1);
    // The sold companion joins the stock under its own alignment, which Own sets to 1, Neutral.
    EXPECT_EQ(Held(kWarg, 1), 1);
    EXPECT_EQ(RowNames()[0], "Warg ") << "the sold kind is offered again";
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    // The store remembers the companion's MonsterID, 40 + 1 = 41, and not its kind index.
    EXPECT_EQ(store->LastSoldCompID(), 40 + kWarg);
}

// A sale the store turns down, given by the companion's hits and the expected log line; 0 hits
// means dead.
struct RefusedSale {
    const char* name;
    int hits;
    const char* line;
};

class RefusedSales : public CompanionStoreTest, public testing::WithParamInterface<RefusedSale> {};

TEST_P(RefusedSales, ChangeNothing) {
    const auto& c = GetParam();
    Own(0, kWarg, 0, c.hits);
    Open();
    Panes().items.SetSelectedCompanion(0);
    Press(C::Sell);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{c.line});
    // The slot and the purse are both checked, because a refusal must come before either is
    // changed.
    EXPECT_EQ(Member(0).Companions[0].MonsterType, kWarg);
    EXPECT_EQ(Member(0).Gold, 1000 * vb::kCurrencyScale);
}

INSTANTIATE_TEST_SUITE_P(Sales, RefusedSales,
                         testing::Values(RefusedSale{"Dead", 0,
                                                     "Nice try!  That companion is dead as a doornail!"}),
                         vxtest::ParamName());

TEST_F(CompanionStoreTest, InInternetPlaySellingWaitsForTheStockAndTheSameKindForTheNextStock) {
    // Internet play is switched on before Open, so the store starts in its loading state.
    users.game = true;
    SetNoon();
    Own(0, kWarg);
    // A second companion of the same kind is needed for the last sale, which is refused because of
    // the first.
    Own(1, kWarg);
    Open();
    EXPECT_TRUE(store->StoreLoading());
    EXPECT_TRUE(store->lblLoading.Visible());
    Panes().items.SetSelectedCompanion(0);
    Press(C::Sell);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"Wait until the confinement inventory is finishing loading!"});
    log.lines.clear();
    // Three seconds without new stock is more than the two the store waits for, so the next tick
    // ends the loading.
    vb::AdvanceClock(3);
    forms::input::Tick(store->timUpdateCompInfo);
    EXPECT_FALSE(store->StoreLoading());
    EXPECT_FALSE(store->lblLoading.Visible());
    // Clears the requests made so far, so front and back below belong to the sale.
    server.sent.clear();
    Press(C::Sell);
    // At least two messages are needed, or front and back would be the same one.
    ASSERT_GE(server.sent.size(), 2u);
    EXPECT_EQ(
        server.sent.front(),
        vxtest::WithCode(29, {vx::MessageField::Text("35"), vx::MessageField::Text(std::to_string(kWarg)),
                              vx::MessageField::Text("1"), vx::MessageField::Text("1"),
                              vx::MessageField::Text("1")}))
        << "the sale first";
    EXPECT_EQ(server.sent.back(), vxtest::WithCode(29, {vx::MessageField::Text("33")}))
        << "the stock asked last";
    forms::input::Tick(store->timUpdateCompInfo);
    EXPECT_TRUE(store->lblLoading.Visible()) << "the new stock is under way";
    // The sale has asked for new stock, so another Warg must wait until that stock arrives; the
    // companion stays in its slot.
    Panes().items.SetSelectedCompanion(1);
    log.lines.clear();
    Press(C::Sell);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"Wait until the store is finished loading before trying to "
                                       "sell more of the same Companion!"});
    EXPECT_EQ(Member(0).Companions[1].MonsterType, kWarg);
}

TEST_F(CompanionStoreTest, IdentifyingTheLastStepHidesIdentify) {
    // At ID level 1 a single step is left. It costs 167, brings the level to 0 and removes both
    // the button and the cost line.
    Own(0, kWarg, 1);
    Open();
    Panes().items.SetSelectedCompanion(0);
    ASSERT_TRUE(Shown(C::Identify));
    Press(C::Identify);
    EXPECT_EQ(Member(0).Companions[0].IDLevel, 0);
    EXPECT_EQ(Member(0).Gold, (1000 - 167) * vb::kCurrencyScale);
    EXPECT_FALSE(Shown(C::Identify));
    EXPECT_EQ(store->lblSelectedComp.Caption().find("ID Cost"), std::string::npos);
}

TEST_F(CompanionStoreTest, BindingAsksThePriceAndBindsOnYes) {
    Own(0, kWarg);
    Open();
    Panes().items.SetSelectedCompanion(0);
    // The answer is queued before the press, because the command asks its question while it runs;
    // 6 is the Yes reply.
    answers.answers = {6};
    Press(C::Bind);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text,
              "Cost to bind companion to a binding level of 5 is 77.  Do you wish to pay?");
    // Own starts the companion at bind level 1; paying 77 raises it to the 5 named in the
    // question.
    EXPECT_EQ(Member(0).Companions[0].BindLevel, 5);
    EXPECT_EQ(Member(0).Gold, (1000 - 77) * vb::kCurrencyScale);
}

TEST_F(CompanionStoreTest, InformationOnAStoreKindShowsItInTheMiscPane) {
    // One held in Evil is preselected as alignment 2, which is the alignment the detail must
    // carry.
    Offer(kWarg, {0, 0, 1});
    Open();
    forms::input::Click(store->lblComp(0));
    Press(C::Info);
    const auto& detail = vx::CompanionDetail();
    EXPECT_EQ(detail.entry.MonsterType, kWarg);
    // A store kind is nobody's companion yet, so both its MonsterID and its slot are -1.
    EXPECT_EQ(detail.entry.MonsterID, -1);
    EXPECT_EQ(detail.entry.Alignment, 2);
    EXPECT_EQ(detail.entry.Attack, 10);
    EXPECT_EQ(detail.slot, -1);
    EXPECT_EQ(main->lblCall.Tag(), "4|0|0|0|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
}

TEST_F(CompanionStoreTest, InformationOnACharactersCompanionCarriesItsSlot) {
    // ID level 3 differs from Own's default of 0, so finding it in the detail shows that the
    // slot's own entry was read.
    Own(2, kWolf, 3);
    Open();
    Panes().items.SetSelectedCompanion(2);
    Press(C::Info);
    // The misc pane comes up and reads the companion again from its slot.
    EXPECT_EQ(main->lblCall.Tag(), "4|0|0|0|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
    const auto& detail = vx::CompanionDetail();
    EXPECT_EQ(detail.entry.MonsterType, kWolf);
    EXPECT_EQ(detail.entry.IDLevel, 3);
    EXPECT_EQ(detail.slot, 2);
    EXPECT_EQ(detail.character, 0);
}

// One typed name and its outcome: the box shown, the scroll position and whether a match was
// found.
struct SearchCase {
    const char* name;
    const char* typed;
    const char* box; // "" none
    // The match's index less 1, which puts it in the second row, kept within 0 to 5 for twenty
    // kinds.
    int scroll;      // the scroll bar's position after it
    bool found;
};

class Searches : public CompanionStoreTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(Searches, ScrollTheMatchIntoTheSecondRow) {
    const auto& c = GetParam();
    OfferFirst(kKinds);
    Open();
    // The typed name is queued first, because the search asks for it while it runs.
    answers.inputs = {c.typed};
    EXPECT_EQ(store->modSearchForComp(), c.found);
    ASSERT_EQ(answers.inputBoxes.size(), 1u);
    EXPECT_EQ(answers.inputBoxes[0].title, "Name of Comp?");
    EXPECT_EQ(answers.inputBoxes[0].text, "Search for Comp");
    // An empty box text means that no message may appear, which also covers an empty name: it
    // fails without a word.
    if (*c.box == 0)
        EXPECT_TRUE(answers.boxes.empty());
    else
        EXPECT_EQ(answers.boxes,
                  (std::vector<vxtest::RecordingMessageBoxes::Box>{{c.box, 64, "Search for Comp"}}));
    EXPECT_EQ(store->vsbComps.Value(), c.scroll);
    EXPECT_EQ(store->SelectedStoreComp(), -1) << "the match is not chosen";
}

// Case does not matter. Kind 4 scrolls to 3, and kind 17 would need 16 but stops at 5. "Wolf" also
// begins Wolfhound, yet the full match wins and scrolls to 1, while "wol" fits both and is
// refused.
INSTANTIATE_TEST_SUITE_P(Names, Searches,
                         testing::Values(SearchCase{"Prefix", "warg", "", 0, true},
                                         SearchCase{"SecondRow", "beast04", "", 3, true},
                                         SearchCase{"PastTheEnd", "BEAST17", "", 5, true},
                                         SearchCase{"WholeNameWins", "Wolf", "", 1, true},
                                         SearchCase{"Ambiguous", "wol", "Name is ambiguous!", 0, false},
                                         SearchCase{"NotFound", "Dragon", "Companion Not Found!", 0, false},
                                         SearchCase{"Empty", "", "", 0, false}),
                         vxtest::ParamName());

TEST_F(CompanionStoreTest, InInternetPlayTheStoreAsksForTheStockAndShowsLoadingTillItIsQuiet) {
    users.game = true;
    SetNoon();
    // This stock is in place before Open, so the empty list checked below shows that opening drops
    // what was there.
    Offer(kWarg, {0, 1, 0});
    Open();
    ASSERT_FALSE(server.sent.empty());
    EXPECT_EQ(server.sent[0], vxtest::WithCode(29, {vx::MessageField::Text("33")}));
    // The time of the request is kept as the stock time: noon is 12 * 3600 = 43200 seconds.
    EXPECT_EQ(vx::companion_store::CompanionStock().CompanionStockTime, 43200.0f);
    EXPECT_TRUE(store->CompList().empty()) << "nothing is offered till the server answers";
    EXPECT_TRUE(store->timUpdateCompInfo.Enabled());
    // The server's stock arrives a second later.
    vb::AdvanceClock(1);
    Offer(kWarg, {0, 2, 0});
    // Stamps the arrival at 43201. The quiet time is counted from here, so the rows are drawn
    // while the loading label stays.
    vx::companion_store::CompanionStock().CompanionStockTime = vb::Timer();
    forms::input::Tick(store->timUpdateCompInfo);
    EXPECT_EQ(RowNames()[0], "Warg ");
    EXPECT_TRUE(store->lblLoading.Visible());
    // At 43203 the stock has been quiet for exactly 2 seconds, which is not enough; half a second
    // more makes 2.5 and ends the loading.
    vb::AdvanceClock(2);
    forms::input::Tick(store->timUpdateCompInfo);
    EXPECT_TRUE(store->lblLoading.Visible()) << "two seconds are not above two";
    vb::AdvanceClock(0.5);
    forms::input::Tick(store->timUpdateCompInfo);
    EXPECT_FALSE(store->lblLoading.Visible());
    EXPECT_FALSE(store->StoreLoading());
    forms::input::SaveScreenshot(*store, "companion_store_internet");
}

TEST_F(CompanionStoreTest, OutsideInternetPlayNothingIsAskedOrPolled) {
    Offer(kWarg, {0, 1, 0});
    Open();
    // Internet play is off by default in the users fake, so opening sends no request and leaves
    // the polling timer disabled.
    EXPECT_TRUE(server.sent.empty());
    EXPECT_FALSE(store->timUpdateCompInfo.Enabled());
    EXPECT_FALSE(store->lblLoading.Visible());
}

// Every general sound of a kind is heard as the loaded file's handle at its place.
class HeardSounds : public vxtest::SilentSoundLibrary {
  public:
    std::int32_t VXSLoadWAVFile(const std::string& name) override {
        // Keeps only the file name. Without a separator find_last_of returns npos, and npos + 1
        // wraps to 0, so the whole name is kept.
        loaded.push_back(name.substr(name.find_last_of("/\\") + 1));
        // The handle is the count after loading, so handles start at 1 and VXSPlay takes 1 off to
        // find the name.
        return static_cast<std::int32_t>(loaded.size());
    }
    std::int32_t VXSPlay(std::int32_t handle, float, const vx::SoundVector& position,
                         const vx::SoundVector&) override {
        // Adds the third coordinate to the name; to_string writes six decimals, so -1 becomes
        // "-1.000000". A handle that was never given out throws through at().
        played.push_back(loaded.at(static_cast<std::size_t>(handle - 1)) + " " + std::to_string(position[2]));
        return 1;
    }
    std::vector<std::string> loaded;
    std::vector<std::string> played;
};

// One draw and what should be heard; an empty text means that nothing is played.
struct SoundCase {
    const char* name;
    float draw; // the position draw
    const char* heard;
};

class MonsterSounds : public CompanionStoreTest, public testing::WithParamInterface<SoundCase> {
  protected:
    void SetUp() override {
        CompanionStoreTest::SetUp();
        vx::Flags().SoundStarted = true;
        vx::Lifecycle().SoundDataLoaded = true;
        auto& table = vx::Tables().sound.SoundDefTable;
        // Entry k + 1 belongs to kind k, so the table needs one record more than there are kinds:
        // Warg, kind 1, uses entry 2 with growl1.wav.
        table.assign(kKinds + 1, vx::SoundDefRecord{});
        for (int k = 0; k < kKinds; ++k) {
            table[static_cast<std::size_t>(k + 1)].FileName0 = "growl" + std::to_string(k) + ".wav";
            // This is a copy, so the changed kind has to be written back with SetMonsterKind. All
            // its general sounds get the same number, so whichever is picked gives the same file.
            auto kind = vx::MonsterKind(k);
            kind.GeneralSounds.fill(static_cast<std::int16_t>(k + 1));
            vx::SetMonsterKind(k, kind);
        }
        // One empty slot for each sound definition, so the sizes of the two tables agree.
        vx::SoundEffects().SoundSlots.assign(table.size(), {0, 0});
        // Rat is in stock on purpose: its silence then comes from being kind 0 and not from being
        // absent.
        Offer(kRat, {0, 1, 0});
        Offer(kWarg, {0, 1, 0});
    }
    HeardSounds library;
    // Declared after the library, so it is destroyed first and the service never outlives the
    // object it points to.
    vx::ScopedService<vx::SoundLibrary> librarySlot{library};
};

TEST_P(MonsterSounds, APickedKindAboveZeroIsHeardWithoutAPlace) {
    const auto& c = GetParam();
    Open();
    // Set after Open, so the tick takes the first draw. For 1.5 / 21 the position is Int(1.5) = 1,
    // Warg; the half keeps the product away from a whole number, where rounding could change the
    // pick.
    vb::ScriptRandom({c.draw, 0.0f});
    forms::input::Tick(store->tmrSound);
    const std::vector<std::string> expected =
        *c.heard == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.heard};
    EXPECT_EQ(library.played, expected);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The stock has 21 positions: a draw d picks position Int(d * 21).
INSTANTIATE_TEST_SUITE_P(Picks, MonsterSounds,
                         testing::Values(SoundCase{"Warg", 1.5f / 21, "growl1.wav -1.000000"},
                                         SoundCase{"RatIsNeverHeard", 0.5f / 21, ""},
                                         SoundCase{"NotOffered", 5.5f / 21, ""},
                                         SoundCase{"LastPosition", 20.5f / 21, ""}),
                         vxtest::ParamName());

TEST_F(CompanionStoreTest, TheCityShopWindowsRedrawTheStoreWhileItIsLoaded) {
    Offer(kWarg, {0, 1, 0});
    vx::screens::CityShopWindows screens;
    // Called once before any store is loaded, when there is nothing to redraw.
    screens.RefreshCompanionStore();
    Open();
    // Held returns a reference into the stock, so this changes the count directly; the row shows
    // it only after the refresh.
    Held(kWarg, 2) = 4;
    screens.RefreshCompanionStore();
    EXPECT_EQ(store->lblCompInfo(0).Caption(), "0 1 4");
}

TEST_F(CompanionStoreTest, UnloadingLeavesTheScreenTableAndTheMainWindowsReach) {
    Open();
    // A handle other than 0 is planted in the store's entry, so that its return to 0 shows the
    // unloading cleared it.
    vx::ScreenLayout()[11].WindowHandle = 77;
    vx::screens::FrmCityCompanion* loaded = vx::screens::LoadedCompanionStore();
    EXPECT_EQ(loaded, store);
    // Leave unloads the store, whereas Escape only hides it and leaves it loaded.
    Press(C::Leave);
    EXPECT_FALSE(forms::IsFormLoaded(*store));
    EXPECT_EQ(vx::ScreenLayout()[11].WindowHandle, 0);
    EXPECT_EQ(vx::screens::LoadedCompanionStore(), nullptr);
}

TEST_F(CompanionStoreTest, TheCityOpensTheStoreAndAgainAfterEscape) {
    Offer(kWarg, {0, 1, 0});
    vx::screens::CityPlaceScreens places;
    places.OpenCompanionStore();
    vx::screens::FrmCityCompanion* opened = vx::screens::LoadedCompanionStore();
    ASSERT_NE(opened, nullptr);
    // RowNames reads through the fixture's pointer, which is set by hand because this test does
    // not use Open.
    store = opened;
    EXPECT_TRUE(store->Visible());
    EXPECT_EQ(RowNames()[0], "Warg ");
    // The frame's top-left pixel is black and so transparent, which lets the store's city picture
    // show there.
    EXPECT_EQ(store->GetImage().Pixel(0, 0) & 0xFFFFFF, kStoreColour);
    forms::input::KeyDown(*store, kEscape);
    places.OpenCompanionStore();
    // Escape left the store loaded, so opening it again shows the same object and its address is
    // unchanged.
    EXPECT_EQ(vx::screens::LoadedCompanionStore(), store) << "the same screen shows again";
    EXPECT_TRUE(store->Visible());
    places.UnloadWithCity();
    EXPECT_FALSE(forms::IsFormLoaded(*store)) << "the store leaves with the city";
    // After the city has unloaded the store, opening has to create another one.
    places.OpenCompanionStore();
    EXPECT_NE(vx::screens::LoadedCompanionStore(), nullptr) << "the next visit makes it anew";
    store = nullptr; // the next visit's screen is another
    vx::screens::ReleaseCompanionStore();
    EXPECT_EQ(vx::screens::LoadedCompanionStore(), nullptr);
}

} // namespace
