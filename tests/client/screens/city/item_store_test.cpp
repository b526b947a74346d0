// The item store through the forms layer: buttons by state, the info pane, keys, realigning,
// the stock browser, the search, the polling in internet play and each deal.
#include "client/protocol/server_link.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/item_identification.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/city_shop_windows.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "tests/client/screens/city/item_store_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace vx::screens;
using vxtest::ItemStoreTest;

// Windows virtual key codes. The letter commands need no constants because their codes equal the
// upper-case characters, so the tests pass 'B' or 'S' directly.
constexpr int kEscapeKey = 27, kUpKey = 38, kDownKey = 40;

// The stock change message of an item bought (0) or sold (1) as it goes out.
std::vector<std::vector<vx::MessageField>> StockChange(int kind, int sold, int alignment) {
    // One message in an outer list, so a whole server.sent can be compared and an extra message
    // fails the test. Selling an evil sword gives 32, 2, 1, 3, 1 as the fields: kind 2, sold 1,
    // alignment 3. The closing 1 is the same for both directions.
    return {vxtest::WithCode(29, {vx::MessageField::Text("32"), vx::MessageField::Text(std::to_string(kind)),
                                  vx::MessageField::Text(std::to_string(sold)),
                                  vx::MessageField::Text(std::to_string(alignment)),
                                  vx::MessageField::Text("1")})};
}

// Adds a known stock to the fixture's world. The tests lean on these exact counts, so changing one
// here changes expected captions, class lists and remaining amounts further down.
class ItemStore : public ItemStoreTest {
  protected:
    // Kinds of four general classes: weapons (Dagger, Sword), armour, charged, jewels.
    void StockFourClasses() {
        // Stock writes a count rather than adding to it, so calling this again after a deal
        // restores these numbers. That is how tests in internet play imitate a fresh answer from
        // the server.
        Stock(kDagger, 0, 99);
        // The sword is the one kind held in two alignments: 1 good and 2 evil. That makes the
        // store ask for an alignment before it offers Buy.
        Stock(kSword, 1, 1);
        Stock(kSword, 3, 2);
        // Held in a single alignment, so choosing the shield also settles its alignment and Buy is
        // offered at once.
        Stock(kShield, 0, 3);
        Stock(kWand, 0, 2);
        // With the ring the stock spans general classes 0 to 3. Potions are left out, so class 4
        // does not appear in the store's class list.
        Stock(kRing, 2, 1);
    }
    // The base set-up has to run first: its SetWorld assigns a new empty StoreStock, which would
    // wipe anything stocked before it.
    void SetUp() override {
        ItemStoreTest::SetUp();
        StockFourClasses();
    }
    // The main window's items pane picks inventory slot `slot`.
    void PickSlot(int slot) { main->Panes().items.SetSelectedItem(slot); }
    // The whole caption is compared in most tests, line breaks included, so a change of layout in
    // the pane shows up as a failure.
    std::string Pane() const { return store->lblSelectedItemInfo.Caption(); }
};

// ---- buttons by state

enum class Choice { Nothing, StoreKind, Slot };

// One selection and the exact set of command buttons it should leave visible. A button missing
// from the set must be hidden, not merely unchecked.
struct StateCase {
    const char* name;
    Choice choice;
    int kind;      // the store kind clicked, or the kind carried in slot 0
    int alignment; // of the carried item
    int idLevel;   // of the carried item
    std::set<int> shown;
};

class StoreButtonsByState : public ItemStore, public testing::WithParamInterface<StateCase> {};

// Compares the full set of visible buttons for a selection, then checks that each of them carries
// its resting picture.
TEST_P(StoreButtonsByState, ShowTheButtonsOfTheChosenItem) {
    const auto& c = GetParam();
    OpenStore();
    if (c.choice == Choice::StoreKind) {
        // The store opens on the weapons, so the shield has no cell until the armour class is
        // listed. Without this step ClickKind would return false.
        if (c.kind == kShield) store->modSelectClass(1);
        ASSERT_TRUE(ClickKind(c.kind));
    }
    if (c.choice == Choice::Slot) {
        // The slot is filled before it is picked, because picking an empty slot selects nothing.
        // The store must already be open too, as the pick is passed on to a loaded store only.
        Carry(0, c.kind, c.alignment, 0, c.idLevel);
        PickSlot(0);
    }
    EXPECT_EQ(ShownCommands(), c.shown);
    // The large item picture is empty exactly when neither a store kind nor a carried item is
    // chosen.
    EXPECT_EQ(store->imgItemPicture.GetPicture().IsNothing(), c.choice == Choice::Nothing);
    // Each command owns two neighbouring pictures, resting and pressed, hence the factor 2. Each
    // test picture is a solid square of its own number, so the pixel read back tells which picture
    // is shown.
    for (int command : c.shown)
        EXPECT_EQ(Shown(store->imgCommand(command)),
                  static_cast<std::uint32_t>(kStoreCommandPicture + 2 * command));
    forms::input::SaveScreenshot(*store, std::string("item_store_") + c.name);
    // The streamed front() is evaluated only when the check fails, and then the list is not empty,
    // so a passing run never reads from an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The realign buttons leave out the alignment the item already has: a good sword offers neutral
// and evil, an unaligned one all three. The guild blade has the sword's alignment mask, yet its
// guild interest keeps all three hidden. Identify shows for the shield at level 2 and not at level
// 0.
INSTANTIATE_TEST_SUITE_P(
    States, StoreButtonsByState,
    testing::Values(StateCase{"NothingChosen", Choice::Nothing, 0, 0, 0, {kLeaveCommand, kSearchCommand}},
                    StateCase{"StoreItemOneAlignment",
                              Choice::StoreKind,
                              ItemStoreTest::kShield,
                              0,
                              0,
                              {kLeaveCommand, kSearchCommand, kBuyCommand, kInfoCommand}},
                    StateCase{"StoreItemToChooseAlignment",
                              Choice::StoreKind,
                              ItemStoreTest::kSword,
                              0,
                              0,
                              {kLeaveCommand, kSearchCommand, kInfoCommand, kGoodCommand, kEvilCommand}},
                    StateCase{"CharacterItemNotIdentified",
                              Choice::Slot,
                              ItemStoreTest::kShield,
                              0,
                              2,
                              {kLeaveCommand, kSearchCommand, kSellCommand, kUncurseCommand, kCombineCommand,
                               kInfoCommand, kIdentifyCommand}},
                    StateCase{"CharacterItemGood",
                              Choice::Slot,
                              ItemStoreTest::kSword,
                              1,
                              0,
                              {kLeaveCommand, kSearchCommand, kSellCommand, kUncurseCommand, kCombineCommand,
                               kInfoCommand, kNeutralCommand, kEvilCommand}},
                    StateCase{"CharacterItemUnalignedOfAlignedKind",
                              Choice::Slot,
                              ItemStoreTest::kSword,
                              0,
                              0,
                              {kLeaveCommand, kSearchCommand, kSellCommand, kUncurseCommand, kCombineCommand,
                               kInfoCommand, kGoodCommand, kNeutralCommand, kEvilCommand}},
                    StateCase{"CharacterItemOfGuildInterest",
                              Choice::Slot,
                              ItemStoreTest::kGuildBlade,
                              1,
                              0,
                              {kLeaveCommand, kSearchCommand, kSellCommand, kUncurseCommand, kCombineCommand,
                               kInfoCommand}},
                    StateCase{"CharacterItemOfUnalignedKind",
                              Choice::Slot,
                              ItemStoreTest::kShield,
                              0,
                              0,
                              {kLeaveCommand, kSearchCommand, kSellCommand, kUncurseCommand, kCombineCommand,
                               kInfoCommand}}),
    vxtest::ParamName());

// Press and release are sent separately, since a complete click would end on the resting picture
// and hide the change.
TEST_F(ItemStore, APressedCommandShowsItsNextPicture) {
    OpenStore();
    forms::input::MouseDown(store->imgCommand(kSearchCommand), forms::vbLeftButton, 0, 1, 1);
    // The resting picture of Search is at offset 6, twice its command number 3, and the pressed
    // one follows at 7.
    EXPECT_EQ(Shown(store->imgCommand(kSearchCommand)), static_cast<std::uint32_t>(kStoreCommandPicture + 7));
    forms::input::MouseUp(store->imgCommand(kSearchCommand), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(store->imgCommand(kSearchCommand)), static_cast<std::uint32_t>(kStoreCommandPicture + 6));
}

TEST_F(ItemStore, TheBackgroundIsTheStorePictureUnderTheFrame) {
    OpenStore();
    // The mask drops the top byte so that only the colour is compared with kBackground.
    EXPECT_EQ(store->GetImage().Pixel(0, 0) & 0xFFFFFF, kBackground);
}

// The class strip's arrows are drawn: without a picture a player could neither see nor find
// them, and the strip read as a fourth row of the grid.
TEST_F(ItemStore, TheClassArrowsShowAndMoveTheStrip) {
    // Four stocked classes against three class buttons leave the strip exactly two positions, 0
    // and 1. One click on each arrow therefore covers the whole range.
    OpenStore();
    for (int arrow = 0; arrow < 2; ++arrow) {
        const forms::Picture& picture = store->imgItemClassScroll(arrow).GetPicture();
        ASSERT_TRUE(static_cast<bool>(picture)) << arrow;
        EXPECT_EQ(picture.Width(), 30) << arrow;
    }
    forms::input::Click(store->imgItemClassScroll(1));
    EXPECT_EQ(store->TopClassIndex(), 1);
    forms::input::Click(store->imgItemClassScroll(0));
    EXPECT_EQ(store->TopClassIndex(), 0);
    forms::input::SaveScreenshot(*store, "item_store_class_arrows");
}

// ---- the info pane

TEST_F(ItemStore, AStoreItemInOneAlignmentShowsItsCost) {
    OpenStore();
    // Shields belong to general class 1, which is not the one listed on opening.
    store->modSelectClass(1);
    ASSERT_TRUE(ClickKind(kShield));
    // No alignment button was pressed: with stock in one alignment only, the click on the cell
    // chooses it.
    EXPECT_EQ(store->SelectedAlignment(), 0);
    // The expected figure comes from the pricing rule itself, so this test checks the text and the
    // arguments used, not the price formula.
    const std::string cost = Money(vx::item_store::modItemCost(0, kShield));
    EXPECT_EQ(Pane(),
              "STORE ITEM\r\n" + vx::qvcharGetItemName(kShield, 0, 0, 0) + "\r\nCost: " + cost + "\r\n");
    // The picture is asked for by the item's name plus .bmp, so renaming a kind in the fixture
    // changes the expected file name as well.
    EXPECT_NE(std::find(renderer.loaded.begin(), renderer.loaded.end(), "Shield.bmp"), renderer.loaded.end());
}

TEST_F(ItemStore, AStoreItemInTwoAlignmentsAsksForOneAndGoodChoosesIt) {
    OpenStore();
    ASSERT_TRUE(ClickKind(kSword));
    // Here -1 means no alignment chosen yet. While it holds, the pane shows a request instead of a
    // cost and the Buy button is hidden.
    EXPECT_EQ(store->SelectedAlignment(), -1);
    EXPECT_EQ(Pane(), "STORE ITEM\r\n" + vx::qvcharGetItemName(kSword, 0, 0, 0) + "\r\nSELECT AN ALIGNMENT");
    Command(kGoodCommand);
    EXPECT_EQ(store->SelectedAlignment(), 1);
    // Once an alignment is chosen the Good and Evil buttons go and Buy takes their place.
    EXPECT_EQ(ShownCommands(), (std::set<int>{kLeaveCommand, kSearchCommand, kBuyCommand, kInfoCommand}));
    EXPECT_EQ(Pane(), "STORE ITEM\r\n" + vx::qvcharGetItemName(kSword, 0, 1, 0) +
                          "\r\nCost: " + Money(vx::item_store::modItemCost(1, kSword)) + "\r\n");
}

TEST_F(ItemStore, AKnownCombinedItemShowsItsTagValueChargesAndLevel) {
    // The wand carries 25 charges where its kind has 10. At identification level 0 the pane lists
    // the charges; the next test carries the same wand at level 2, where the identifying cost
    // stands there instead.
    Carry(0, kWand, 0, 25, 0);
    OpenStore();
    PickSlot(0);
    // Slots count from 0 in the data and from 1 on the screen, so slot 0 is shown as item #1.
    EXPECT_EQ(Pane(), "CHAR ITEM #1\r\n" + vx::qvcharGetItemName(kWand, 0, 0, 25) +
                          "\r\n(u) Value: " + Money(vx::item_store::modSellItemValue(0)) +
                          "\r\n (25->15)\r\n" + vx::qvcharIDLevelName(0) + "\r\n");
}

TEST_F(ItemStore, AnUnknownItemShowsAQuestionMarkAndTheIdentifyingCost) {
    Carry(2, kWand, 0, 25, 2);
    OpenStore();
    PickSlot(2);
    // Until the item is identified, a question mark takes the place of the alignment tag in front
    // of the value, and slot 2 reads as #3.
    EXPECT_EQ(Pane(), "CHAR ITEM #3\r\n" + vx::qvcharGetItemName(kWand, 2, 0, 25) +
                          "\r\n? Value: " + Money(vx::item_store::modSellItemValue(2)) + "\r\nID Cost: (?) " +
                          Money(vx::item_store::modIDItemCost(2)) + "\r\n" + vx::qvcharIDLevelName(2) +
                          "\r\n");
}

TEST_F(ItemStore, AnEmptySlotPickedInTheMainWindowLeavesTheStoreItem) {
    OpenStore();
    ASSERT_TRUE(ClickKind(kSword));
    // Slot 5 is still empty, so the pick is ignored and the sword chosen in the store stays
    // selected.
    PickSlot(5);
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    EXPECT_EQ(store->SelectedStoreItem(), kSword);
    Carry(5, kShield);
    // The same slot now holds a shield. A store kind and a carried item are never selected
    // together here: taking the slot sets the store kind back to -1.
    PickSlot(5);
    EXPECT_EQ(store->SelectedCharacterSlot(), 5);
    EXPECT_EQ(store->SelectedStoreItem(), -1);
}

TEST_F(ItemStore, InfoSendsTheItemsNumbersToTheMiscPane) {
    // Evil, no charges, identification level 1. These differ from the store's values, so the two
    // tags below cannot be confused.
    Carry(1, kSword, 3, 0, 1);
    OpenStore();
    ASSERT_TRUE(ClickKind(kSword));
    // The store item, then the character's item, each in the main window's misc pane.
    Command(kInfoCommand);
    // The third field is -1 because the sword has two alignments in stock and none was chosen. For
    // the carried sword the same field is 3, followed by its identification level 1.
    EXPECT_EQ(main->lblCall.Tag(), "1|" + std::to_string(kSword) + "|-1|0|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
    // Another section is activated in between, so that the second frame check depends on the
    // second Info command and not on what the first left behind.
    main->QVActivateDataSection(0, 0);
    PickSlot(1);
    Command(kInfoCommand);
    EXPECT_EQ(main->lblCall.Tag(), "1|" + std::to_string(kSword) + "|3|1|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
}

TEST_F(ItemStore, UpdateCharDataDropsTheCharacterItem) {
    Carry(0, kShield);
    OpenStore();
    PickSlot(0);
    // The shield is still in slot 0; only the selection is dropped, and with it the buttons that
    // act on a carried item.
    store->UpdateCharData();
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    EXPECT_EQ(ShownCommands(), (std::set<int>{kLeaveCommand, kSearchCommand}));
}

// ---- keys

struct KeyCase {
    const char* name;
    int key;
};

class KeysWithNothingChosen : public ItemStore, public testing::WithParamInterface<KeyCase> {};

// Looks at each place a key could leave a trace: log, message boxes, server, play commands,
// selected alignment and visibility.
TEST_P(KeysWithNothingChosen, DoNothing) {
    OpenStore();
    forms::input::KeyDown(*store, GetParam().key);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(server.sent.empty());
    // A store letter is swallowed even when its button is hidden. It is not handed on to the play
    // commands, unlike a key the store has no use for, such as X.
    EXPECT_TRUE(keySeams.keys.empty());
    EXPECT_EQ(store->SelectedAlignment(), -1);
    EXPECT_TRUE(store->Visible());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysWithNothingChosen,
                         testing::Values(KeyCase{"B", 'B'}, KeyCase{"S", 'S'}, KeyCase{"I", 'I'},
                                         KeyCase{"C", 'C'}, KeyCase{"U", 'U'}, KeyCase{"N", 'N'},
                                         KeyCase{"E", 'E'}, KeyCase{"G", 'G'}, KeyCase{"Space", ' '}),
                         vxtest::ParamName());

TEST_F(ItemStore, ALetterRunsItsCommandWhenTheButtonShows) {
    OpenStore();
    ASSERT_TRUE(ClickKind(kSword));
    // E works because the Evil button shows for a sword with two alignments. It sets alignment 3,
    // which in turn brings up the Buy button that the next key needs.
    forms::input::KeyDown(*store, 'E');
    EXPECT_EQ(store->SelectedAlignment(), 3);
    forms::input::KeyDown(*store, 'B');
    // Evil swords go from 2 to 1, and the purchase lands in the first free slot.
    EXPECT_EQ(StockCount(kSword, 3), 1);
    EXPECT_EQ(Slot(0).TableIndex, kSword);
}

TEST_F(ItemStore, WhileTheChatBoxShowsNoKeyActs) {
    Carry(0, kShield);
    OpenStore();
    PickSlot(0);
    main->txtMessage.SetVisible(true);
    // One key for each way a key can act: a command, closing the store, a key passed to the play
    // commands, and scrolling. The selected shield makes S a real sale if the chat box did not
    // block it.
    for (int key : {int{'S'}, kEscapeKey, int{'X'}, kDownKey})
        forms::input::KeyDown(*store, key);
    EXPECT_EQ(Slot(0).TableIndex, kShield);
    EXPECT_TRUE(store->Visible());
    EXPECT_TRUE(keySeams.keys.empty());
}

TEST_F(ItemStore, EscapeHidesTheStoreAndOtherKeysGoToThePlayCommands) {
    OpenStore();
    forms::input::KeyDown(*store, 'X', 1);
    // The recorder writes the key code and the shift state: X is 88 and the shift argument was 1.
    EXPECT_EQ(keySeams.keys, std::vector<std::string>{"88 1"});
    forms::input::KeyDown(*store, kEscapeKey);
    EXPECT_FALSE(store->Visible());
    // Escape hides the form without unloading it, so the store object and its state stay in place.
    EXPECT_TRUE(forms::IsFormLoaded(*store));
}

TEST_F(ItemStore, LeaveStopsThePollingAndHidesTheStore) {
    // Only the internet game flag is set and the connection flag stays false, so the timer here
    // starts from the game flag alone.
    users.game = true;
    OpenStore();
    EXPECT_TRUE(store->timUpdateItemInfo.Enabled());
    Command(kLeaveCommand);
    EXPECT_FALSE(store->timUpdateItemInfo.Enabled());
    EXPECT_FALSE(store->Visible());
}

// Weapons named Blade00, Blade01, ... all in stock, unaligned.
class ManyWeapons : public ItemStore {
  protected:
    void StockWeapons(int count) {
        // One more than the count because entry 0 is the placeholder kind and weapons start at 1.
        std::vector<vx::ItemRecord> items(static_cast<std::size_t>(count + 1));
        for (int i = 1; i <= count; ++i) {
            auto& kind = items[static_cast<std::size_t>(i)];
            // The padding keeps one name from being the beginning of another: unpadded, Blade1
            // would also match Blade10 and Blade11 in a search. It holds for counts up to 99.
            kind.Name = (i < 10 ? "Blade0" : "Blade") + std::to_string(i);
            // Must agree with Stock, which writes 100 plus the kind as the entry's number.
            kind.ItemID = static_cast<std::int16_t>(100 + i);
            kind.Class = 1;
            kind.Level = 2;
            kind.Price = 100;
        }
        items[0].Name = "Nothing";
        // Class 2 maps to Armour, which keeps the placeholder out of the weapons' general class.
        items[0].Class = 2;
        SetItems(items);
        // Replaces the stock from SetUp instead of adding to it. Otherwise kind 2 would keep the
        // sword's good and evil counts and no longer be a plain unaligned weapon.
        vx::Tables().StoreStock.assign(static_cast<std::size_t>(count + 2), vx::StoreStockEntry{});
        // The library follows the new number of kinds: 14 weapons give 16 entries, where the base
        // world made 9.
        vx::Tables().ItemLibrary.resize(static_cast<std::size_t>(count + 2));
        for (int i = 1; i <= count; ++i)
            Stock(i, 0, 1);
    }
};

TEST_F(ManyWeapons, UpAndDownMoveTheGridOneRow) {
    StockWeapons(14);
    OpenStore();
    // Fourteen kinds fill five rows of three, and the expected maximum is 3. Two steps down
    // therefore stay inside the range.
    EXPECT_EQ(store->vsbItems.MaxValue(), 3);
    forms::input::KeyDown(*store, kDownKey);
    forms::input::KeyDown(*store, kDownKey);
    EXPECT_EQ(store->vsbItems.Value(), 2);
    // The top index is the scroll value times three, counted from 0: 2 times 3 is 6, so the first
    // cell shows the seventh weapon.
    EXPECT_EQ(store->TopItemIndex(), 6);
    EXPECT_EQ(store->imgItem(0).Tag(), "7");
    forms::input::KeyDown(*store, kUpKey);
    EXPECT_EQ(store->TopItemIndex(), 3);
    forms::input::KeyDown(*store, kUpKey);
    // The value goes 2, 1, 0 and then stays at 0, so a further Up at the top does nothing.
    forms::input::KeyDown(*store, kUpKey);
    EXPECT_EQ(store->vsbItems.Value(), 0);
}

// ---- realigning

struct RealignCase {
    // Alignments are numbered 0 unaligned, 1 good, 2 neutral, 3 evil. The command decides the
    // target, and the expected cost is given for the sword's price of 100.
    const char* name;
    int from;
    int command;
    int to;
    std::int64_t cost; // price 100
};

class Realign : public ItemStore, public testing::WithParamInterface<RealignCase> {};

TEST_P(Realign, CostsThePriceTimesTheFactorWhenPaid) {
    const auto& c = GetParam();
    Carry(0, kSword, c.from);
    OpenStore();
    PickSlot(0);
    // The recorded answers stand for the button pressed; 6 is Yes.
    boxes.answers = {"6"};
    // Clears the tag by hand, so that finding ITEM there afterwards proves the slot was drawn
    // again after the deal.
    main->Panes().items.imgItem[0].SetTag("");
    Command(c.command);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Cost to realign is " + Money(c.cost) + ".\rDo you wish to pay?");
    // A Yes/No box (4) with the question icon (32).
    EXPECT_EQ(boxes.asked[0].flags, 36);
    EXPECT_EQ(boxes.asked[0].title, "Realign Item");
    EXPECT_EQ(Slot(0).Alignment, c.to);
    EXPECT_EQ(Gold(), 1000 - c.cost);
    // The main window's items pane drew the slot again.
    EXPECT_EQ(main->Panes().items.imgItem[0].Tag(), "ITEM");
}

// The cost follows both ends of the change: good to neutral costs 72 of a price of 100, good to
// evil twice that. An unaligned item pays the same as a good one to become evil.
INSTANTIATE_TEST_SUITE_P(Costs, Realign,
                         testing::Values(RealignCase{"GoodToNeutral", 1, kNeutralCommand, 2, 72},
                                         RealignCase{"GoodToEvil", 1, kEvilCommand, 3, 144},
                                         RealignCase{"EvilToGood", 3, kGoodCommand, 1, 144},
                                         RealignCase{"UnalignedToGood", 0, kGoodCommand, 1, 72},
                                         RealignCase{"UnalignedToEvil", 0, kEvilCommand, 3, 144}),
                         vxtest::ParamName());

TEST_F(ItemStore, AnEquippedItemIsNeverRealigned) {
    // Carry returns a reference to the slot, so the worn mark is set on the item in place.
    Carry(0, kSword, 1).Equipped = 1;
    OpenStore();
    PickSlot(0);
    Command(kEvilCommand);
    // A single box means the refusal comes before any question about the price.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Cannot realign Equipped item!");
    EXPECT_EQ(boxes.asked[0].title, "SORRY!");
    EXPECT_EQ(Slot(0).Alignment, 1);
    EXPECT_EQ(Gold(), 1000);
}

TEST_F(ItemStore, ARefusedOrUnpaidRealignKeepsTheAlignment) {
    Carry(0, kSword, 1);
    OpenStore();
    PickSlot(0);
    // 7 is No. The refusal ends the attempt after one box, with gold and alignment untouched.
    boxes.answers = {"7"};
    Command(kEvilCommand);
    EXPECT_EQ(Slot(0).Alignment, 1);
    // 100 is below the 144 that good to evil costs, so the player can agree and still fail to pay.
    Character().Gold = 100 * vb::kCurrencyScale;
    // Yes to the price, then the acknowledgement of the notice that follows it.
    boxes.answers = {"6", "1"};
    Command(kEvilCommand);
    // The list covers both attempts: one box for the refusal, then the price question and the
    // notice.
    ASSERT_EQ(boxes.asked.size(), 3u);
    EXPECT_EQ(boxes.asked[2].prompt, "Not enough gold!");
    EXPECT_EQ(boxes.asked[2].title, "Sorry!");
    EXPECT_EQ(Slot(0).Alignment, 1);
    EXPECT_EQ(Gold(), 100);
}

// ---- the stock browser

TEST_F(ItemStore, FourClassesShowThreeButtonsAndTheArrowsMoveTheStrip) {
    OpenStore();
    EXPECT_EQ(store->ClassList(), (std::vector<std::int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(store->imgItemClass(0).ToolTipText(), "Show Weapon");
    EXPECT_EQ(store->imgItemClass(2).ToolTipText(), "Show Charged");
    forms::input::Click(store->imgItemClassScroll(1));
    EXPECT_EQ(store->TopClassIndex(), 1);
    // The third button shows the class at top index plus 2, so moving the strip to 1 brings in
    // class 3, Jewel.
    EXPECT_EQ(store->imgItemClass(2).ToolTipText(), "Show Jewel");
    // Four classes less three buttons give a last position of 1, and a further click does not pass
    // it. The click on the first arrow at 0 tests the other end.
    forms::input::Click(store->imgItemClassScroll(1));
    EXPECT_EQ(store->TopClassIndex(), 1);
    forms::input::Click(store->imgItemClassScroll(0));
    EXPECT_EQ(store->TopClassIndex(), 0);
    forms::input::Click(store->imgItemClassScroll(0));
    EXPECT_EQ(store->TopClassIndex(), 0);
    forms::input::DblClick(store->imgItemClassScroll(1));
    EXPECT_EQ(store->TopClassIndex(), 1);
    forms::input::DblClick(store->imgItemClassScroll(0));
    EXPECT_EQ(store->TopClassIndex(), 0);
}

TEST_F(ItemStore, ADoubleClickWithUnderThreeClassesKeepsTheStripAtTheStart) {
    // The stock is emptied first because Stock only overwrites the entries it is given; the sword,
    // wand and ring would otherwise keep their classes alive.
    vx::Tables().StoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
    Stock(kDagger, 0, 9);
    Stock(kShield, 0, 1);
    OpenStore();
    forms::input::DblClick(store->imgItemClassScroll(1));
    // Two classes less three buttons would be -1. The position must stay at 0, or the first button
    // would point before the start of the class list.
    EXPECT_EQ(store->TopClassIndex(), 0);
    EXPECT_EQ(store->imgItemClass(1).ToolTipText(), "Show Armour");
    EXPECT_TRUE(store->imgItemClass(2).GetPicture().IsNothing());
}

TEST_F(ItemStore, AClassButtonListsItsKindsAndAnEmptyOneTheFirstClass) {
    vx::Tables().StoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
    Stock(kDagger, 0, 9);
    Stock(kShield, 0, 1);
    OpenStore();
    forms::input::Click(store->imgItemClass(1));
    EXPECT_EQ(store->ItemList(), std::vector<std::int16_t>{kShield});
    EXPECT_EQ(store->imgItem(0).ToolTipText(), "Shield");
    // With two classes stocked the third button has no class behind it. Clicking it falls back to
    // the first class in the list and shows the dagger.
    forms::input::Click(store->imgItemClass(2));
    EXPECT_EQ(store->SelectedClass(), 0);
    EXPECT_EQ(store->ItemList(), std::vector<std::int16_t>{kDagger});
}

// A number of stocked weapons and the scroll bar maximum expected for it.
struct GridCase {
    const char* name;
    int items;
    int maximum;
};

class GridScroll : public ManyWeapons, public testing::WithParamInterface<GridCase> {};

TEST_P(GridScroll, TheMaximumCountsTheRowsBeyondTheFirstThree) {
    StockWeapons(GetParam().items);
    OpenStore();
    EXPECT_EQ(store->vsbItems.MaxValue(), GetParam().maximum);
}

// The counts sit on both sides of the points where the maximum changes: it is 0 up to nine, 1 at
// ten, 2 at eleven and thirteen, and 3 at fourteen and sixteen.
INSTANTIATE_TEST_SUITE_P(Counts, GridScroll,
                         testing::Values(GridCase{"One", 1, 0}, GridCase{"Nine", 9, 0},
                                         GridCase{"Ten", 10, 1}, GridCase{"Eleven", 11, 2},
                                         GridCase{"Thirteen", 13, 2}, GridCase{"Fourteen", 14, 3},
                                         GridCase{"Sixteen", 16, 3}),
                         vxtest::ParamName());

TEST_F(ManyWeapons, TheLastRowAtTheMaximumOfElevenItemsIsEmpty) {
    StockWeapons(11);
    OpenStore();
    // Top index 6 leaves weapons 7 to 11 for cells 0 to 4. The four cells after them have nothing
    // to show and must be cleared of tag and picture.
    store->vsbItems.SetValue(2);
    EXPECT_EQ(store->imgItem(0).Tag(), "7");
    EXPECT_EQ(store->imgItem(4).Tag(), "11");
    for (int cell = 5; cell < 9; ++cell) {
        EXPECT_EQ(store->imgItem(cell).Tag(), "");
        EXPECT_EQ(store->imgItem(cell).ToolTipText(), "Empty");
        EXPECT_TRUE(store->imgItem(cell).GetPicture().IsNothing());
    }
    // A marker text, so that a hover or click on an empty cell that rewrote the line would be
    // noticed.
    store->lblSelectedItem.SetCaption("before");
    forms::input::MouseMove(store->imgItem(8), 0, 0, 1, 1);
    forms::input::Click(store->imgItem(8));
    EXPECT_EQ(store->lblSelectedItem.Caption(), "before");
    EXPECT_EQ(store->SelectedStoreItem(), -1);
}

TEST_F(ItemStore, TheLineUnderTheGridNamesTheKindAndItsCounts) {
    OpenStore();
    for (int cell = 0; cell < 9; ++cell)
        if (store->imgItem(cell).Tag() == std::to_string(kSword))
            forms::input::MouseMove(store->imgItem(cell), 0, 0, 1, 1);
    // Only alignments with pieces in stock appear, each count followed by its mark: 1 good and 2
    // evil, with no entry for unaligned or neutral.
    EXPECT_EQ(store->lblSelectedItem.Caption(), "Sword 1(g)2(e)");
    EXPECT_EQ(store->lblSelectedItem.ToolTipText(), vx::screens::kStockLineTip) << "the tags read";
}

// The help's store part explains every alignment mark the line and the item names carry, and
// the keys page leads there from the stores.
TEST(StoreHelp, ExplainsEveryAlignmentMark) {
    // Reads the real help page beside the program. If the file cannot be opened the check fails
    // and an empty text comes back, so the searches that follow fail as well instead of crashing.
    auto page = [](const std::string& name) {
        std::ifstream in(winapi::ProgramFolder() + "Help/html/" + name, std::ios::binary);
        EXPECT_TRUE(in) << name << " is not beside the program";
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string playing = page("playing.htm");
    const auto stores = playing.find("In the stores");
    ASSERT_NE(stores, std::string::npos);
    // Must hold one meaning for each entry of AlignmentMarks, in the same order. The loop below is
    // bounded by the marks, not by this list.
    const char* const meanings[] = {"unaligned", "good", "neutral", "evil"};
    // The search starts at the stores heading, so an explanation standing earlier in the page does
    // not count.
    for (std::size_t a = 0; a < vx::AlignmentMarks.size(); ++a)
        EXPECT_NE(playing.find("<b>" + std::string(vx::AlignmentMarks[a]) + "</b> " + meanings[a], stores),
                  std::string::npos)
            << vx::AlignmentMarks[a];
    EXPECT_NE(page("keys.htm").find("<a href=\"playing.htm\">In the stores</a>"), std::string::npos);
}

// ---- search

struct SearchCase {
    // Text typed into the search box, the message expected after it, and the kind left selected.
    const char* name;
    const char* text;
    const char* box; // "" none
    int chosen;      // the kind chosen, -1 none
};

class Search : public ItemStore, public testing::WithParamInterface<SearchCase> {
  protected:
    void SetUp() override {
        ItemStore::SetUp();
        // "Shield" and "Shieldbreaker" both in stock.
        auto& rules = vx::RulesData();
        // Changes the name only; the kind stays a jewel. The two similar names thus lie in
        // different general classes, neither of them the one listed on opening, so the search has
        // to reach beyond the visible grid.
        rules.ItemTable[kRing].Name = "Shieldbreaker";
    }
};

TEST_P(Search, FindsOneKindByTheStartOfItsName) {
    const auto& c = GetParam();
    OpenStore();
    // The second answer closes a notice when one appears. Cases that expect no notice leave it
    // unused.
    boxes.answers = {c.text, "1"};
    Command(kSearchCommand);
    ASSERT_GE(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Enter the name of the item you wish to search for!");
    EXPECT_EQ(boxes.asked[0].title, "Search for Item");
    if (std::string(c.box).empty()) {
        // Exactly the input box and nothing after it, both for a successful search and for an
        // empty, cancelled one.
        EXPECT_EQ(boxes.asked.size(), 1u);
    } else {
        ASSERT_EQ(boxes.asked.size(), 2u);
        EXPECT_EQ(boxes.asked[1].prompt, c.box);
        // 64 is the information icon with a plain OK button.
        EXPECT_EQ(boxes.asked[1].flags, 64);
        EXPECT_EQ(boxes.asked[1].title, "Sorry!");
    }
    EXPECT_EQ(store->SelectedStoreItem(), c.chosen);
}

// The beginning "shi" fits both names and is refused, while a whole name wins even though
// Shieldbreaker starts with it too. Case is ignored. "Shieldbreakers" is one letter longer than
// the longest candidate and must not match it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Search,
    testing::Values(SearchCase{"Ambiguous", "shi", "Item name is ambiguous!", -1},
                    SearchCase{"WholeNameWins", "SHIELD", "", ItemStoreTest::kShield},
                    SearchCase{"OnePrefix", "shieldb", "", ItemStoreTest::kRing},
                    SearchCase{"LongerThanEveryName", "Shieldbreakers", "Item Not Found!", -1},
                    SearchCase{"NoMatch", "Axe", "Item Not Found!", -1}, SearchCase{"Cancelled", "", "", -1}),
    vxtest::ParamName());

TEST_F(ManyWeapons, SearchingTheEleventhItemShowsItInTheBottomRow) {
    StockWeapons(12);
    OpenStore();
    boxes.answers = {"Blade11"};
    Command(kSearchCommand);
    // Blade11 has index 10, in the fourth row. Scrolling by one row puts that row at the bottom:
    // top index 3, and cell 7 shows index 10.
    EXPECT_EQ(store->vsbItems.Value(), 1);
    EXPECT_EQ(store->TopItemIndex(), 3);
    EXPECT_EQ(store->imgItem(7).Tag(), "11");
    EXPECT_EQ(store->SelectedStoreItem(), 11);
    boxes.answers = {"Blade05"};
    Command(kSearchCommand);
    // Blade05 was already in view at value 1, which shows weapons 4 to 12, yet the search still
    // scrolls back to the top.
    EXPECT_EQ(store->vsbItems.Value(), 0);
    EXPECT_EQ(store->SelectedStoreItem(), 5);
}

// ---- polling in internet play

class Polling : public ItemStore {
  protected:
    void SetUp() override {
        ItemStore::SetUp();
        // Set after the base set-up and before a test opens the store, because opening it is what
        // sends the first stock request.
        users.connected = true;
        users.game = true;
    }
    // The server's answer as the store message handler writes it.
    void StockArrives(bool complete) {
        StockFourClasses();
        // The quiet periods are measured from this time, so it is taken from the test clock at the
        // moment the stock comes in.
        vx::ItemStoreStock().StoreStockTime = vb::Timer();
        vx::ItemStoreStock().StoreStockComplete = complete;
    }
    void Tick(double seconds = 1.0) {
        // The clock has to move before the timer fires, because the tick judges the age of the
        // stock by the time it finds.
        vb::AdvanceClock(seconds);
        forms::input::Tick(store->timUpdateItemInfo);
    }
};

TEST_F(Polling, ActivationAsksForTheStockAndRefusesClicksUntilItCame) {
    OpenStore();
    // Opening sends one message, the stock request, and nothing else.
    EXPECT_EQ(server.sent, (std::vector<std::vector<vx::MessageField>>{
                               vxtest::WithCode(29, {vx::MessageField::Text("30")})}));
    // The clock stands at noon, which is 43200 seconds after midnight; the request is stamped with
    // that time.
    EXPECT_EQ(vx::ItemStoreStock().StoreStockTime, 43200.0f);
    // SetUp stocked 99 daggers. The request empties the stock, so nothing can be dealt from old
    // counts.
    EXPECT_EQ(StockCount(kDagger, 0), 0);
    EXPECT_TRUE(store->LoadingShown());
    EXPECT_TRUE(store->lblLoading.Visible());
    EXPECT_EQ(store->lblSelectedItem.Caption(), "");
    // The cell and the class button are refused separately, so two clicks leave two lines in the
    // log.
    forms::input::Click(store->imgItem(0));
    forms::input::Click(store->imgItemClass(0));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Wait until inventory is finished loading!",
                                                     "Wait until inventory is finished loading!"}));
    // No classes yet: the ticks leave the loading state as it is.
    Tick();
    Tick();
    EXPECT_TRUE(store->StoreLoading());
    EXPECT_TRUE(store->LoadingShown());
    // A stock marked complete ends the loading state at the next tick, without any waiting period.
    StockArrives(true);
    Tick();
    EXPECT_FALSE(store->StoreLoading());
    EXPECT_FALSE(store->LoadingShown());
    EXPECT_EQ(store->ClassList().size(), 4u);
    EXPECT_TRUE(ClickKind(kSword));
    forms::input::SaveScreenshot(*store, "item_store_LoadedFromServer");
}

TEST_F(Polling, AnIncompleteStockShowsLoadingForTwoSeconds) {
    OpenStore();
    StockArrives(false);
    // The three ticks fall 0.5, 1.5 and 2.5 seconds after the stock came in, so only the last is
    // past the two-second limit.
    Tick(0.5);
    EXPECT_TRUE(store->StoreLoading());
    EXPECT_TRUE(store->LoadingShown());
    forms::input::SaveScreenshot(*store, "item_store_Loading");
    Tick(1.0);
    EXPECT_TRUE(store->LoadingShown());
    Tick(1.0);
    EXPECT_FALSE(store->LoadingShown());
    EXPECT_FALSE(store->StoreLoading());
}

TEST_F(Polling, AStockUnchangedForFiveSecondsEndsLoading) {
    OpenStore();
    StockArrives(false);
    Tick(3.0); // settled after 2 s: shown once more from the stock
    EXPECT_FALSE(store->LoadingShown());
    Carry(0, kShield);
    PickSlot(0);
    // A sale while connected waits for the polling to clear the loading flag.
    boxes.answers = {"1"};
    Command(kSellCommand);
    // The sale sends a new request and raises the loading flag again. From here StoreLoading,
    // which blocks dealing, and LoadingShown, the notice, can differ.
    EXPECT_TRUE(store->StoreLoading());
    const auto sold = server.sent.size();
    Carry(1, kShield);
    PickSlot(1);
    Command(kSellCommand);
    EXPECT_EQ(log.Texts().back(), "Wait until the store inventory is finishing loading!");
    // The refused second sale must not reach the server, so the number of messages stays where the
    // first sale left it.
    EXPECT_EQ(server.sent.size(), sold);
    // The request after the sale emptied the stock: loading lasts until a stock comes in.
    Tick(1.0);
    EXPECT_TRUE(store->StoreLoading());
    // Seven seconds have passed, but an empty stock never counts as settled. The wait starts only
    // when something arrives.
    Tick(6.0);
    EXPECT_TRUE(store->StoreLoading());
    StockArrives(false);
    Tick(1.0);
    EXPECT_TRUE(store->StoreLoading());
    // Five quiet seconds clear the flag; the notice stays until a tick rebuilds the browser.
    Tick(6.0);
    EXPECT_FALSE(store->StoreLoading());
    EXPECT_TRUE(store->LoadingShown());
}

TEST_F(Polling, BuyingBeforeAnyStockRequestIsRefused) {
    OpenStore();
    StockArrives(true);
    Tick();
    // The first click fails while weapons are listed; the comma expression then switches to armour
    // and tries again.
    ASSERT_TRUE(ClickKind(kShield) || (store->modSelectClass(1), ClickKind(kShield)));
    // Zero stands for no request made yet. Buying is refused on it even though the stock itself is
    // complete.
    vx::ItemStoreStock().StoreStockTime = 0.0f;
    Command(kBuyCommand);
    EXPECT_EQ(log.Texts().back(), "Still loading store!");
    EXPECT_EQ(Slot(0).TableIndex, -1);
}

TEST_F(Polling, AStripBeyondTheNewStockMovesToItsLastClass) {
    OpenStore();
    StockArrives(true);
    Tick();
    store->SetTopClassIndex(1);
    forms::input::DblClick(store->imgItemClassScroll(1));
    ASSERT_EQ(store->TopClassIndex(), 1);
    // Selects Jewel, the last of the four classes, which the next stock no longer contains.
    store->modSelectClass(3);
    // Only two classes are left in the next answer.
    vx::Tables().StoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
    Stock(kDagger, 0, 9);
    Stock(kShield, 0, 1);
    // Opening and first answer were stamped 43200. This one is stamped 43202, the very time at
    // which the coming tick runs, so the tick meets a changed stamp.
    vx::ItemStoreStock().StoreStockTime = vb::Timer() + 1.0f;
    Tick();
    EXPECT_EQ(store->TopClassIndex(), 1);
    // The selection moves from class 3, which is gone, to Armour, the last class left, and the
    // grid is listed again to match.
    EXPECT_EQ(store->SelectedClass(), 1);
    EXPECT_EQ(store->ItemList(), std::vector<std::int16_t>{kShield});
}

// ---- deals through the screen

TEST_F(ItemStore, BuyingPutsTheItemIntoTheInventory) {
    OpenStore();
    store->modSelectClass(1);
    ASSERT_TRUE(ClickKind(kShield));
    // Taken before the purchase, while three shields are in stock, so the expected gold rests on
    // the price the player saw.
    const auto price = vx::item_store::modItemCost(0, kShield);
    Command(kBuyCommand);
    EXPECT_EQ(Slot(0).TableIndex, kShield);
    EXPECT_EQ(Gold(), 1000 - price);
    EXPECT_EQ(StockCount(kShield, 0), 2);
    EXPECT_EQ(log.Texts().back(), "Slot #1 now contains your Shield.");
    // Outside internet play a purchase changes only the local stock and sends nothing.
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(ItemStore, BuyingWithAFullInventoryGoesToTheBankOrIsGivenUp) {
    // Fills 40 slots, so the store finds no free one and must ask where the item should go.
    for (int slot = 0; slot < 40; ++slot)
        Carry(slot, kDagger);
    OpenStore();
    store->modSelectClass(1);
    ASSERT_TRUE(ClickKind(kShield));
    // Giving up has to leave both the gold and the stock as they were; neither may be touched
    // before a destination is known.
    windows.destination = -1;
    Command(kBuyCommand);
    EXPECT_EQ(windows.dialogs, std::vector<std::string>{"Shield"});
    EXPECT_EQ(Gold(), 1000);
    EXPECT_EQ(StockCount(kShield, 0), 3);
    windows.destination = -2; // bank slot 0
    Command(kBuyCommand);
    // SetWorld marks the bank slots as empty with -1, so the shield's kind here can only come from
    // this purchase.
    EXPECT_EQ(Character().BankItems.at(0).TableIndex, kShield);
    EXPECT_EQ(StockCount(kShield, 0), 2);
    EXPECT_EQ(windows.bankRedraws, 1);
}

TEST_F(ItemStore, AnInternetPurchaseAndSaleTellTheServer) {
    users.connected = true;
    users.game = true;
    OpenStore();
    StockFourClasses();
    vx::ItemStoreStock().StoreStockTime = vb::Timer();
    vx::ItemStoreStock().StoreStockComplete = true;
    vb::AdvanceClock(1.0);
    forms::input::Tick(store->timUpdateItemInfo);
    // Drops the request that opening the store sent, so that only the messages of the deal are
    // compared.
    server.sent.clear();
    ASSERT_TRUE(ClickKind(kSword));
    Command(kEvilCommand);
    Command(kBuyCommand);
    EXPECT_EQ(server.sent, StockChange(kSword, 0, 3));
    server.sent.clear();
    // The sword just bought went into slot 0, so the sale returns that same item.
    PickSlot(0);
    Command(kSellCommand);
    // The sale, the item leaving the inventory (the rules' own message), then the request.
    ASSERT_EQ(server.sent.size(), 3u);
    EXPECT_EQ(server.sent.front(), StockChange(kSword, 1, 3)[0]);
    EXPECT_EQ(server.sent[1].front().text, "44");
    EXPECT_EQ(server.sent.back(), vxtest::WithCode(29, {vx::MessageField::Text("30")}));
    // Evil swords went from 2 to 1 with the purchase and back up with the sale; the request that
    // follows clears the stock.
    EXPECT_EQ(StockCount(kSword, 3), 0); // emptied until the answer comes
}

TEST_F(ItemStore, SellingPaysAndEmptiesTheSlot) {
    Carry(0, kShield);
    OpenStore();
    PickSlot(0);
    // Worked out before the sale, since it is read from the slot and the sale empties that slot.
    const auto value = vx::item_store::modSellItemValue(0);
    Command(kSellCommand);
    EXPECT_EQ(Slot(0).TableIndex, -1);
    EXPECT_EQ(Gold(), 1000 + value);
    EXPECT_EQ(StockCount(kShield, 0), 4);
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    // The sale remembers the item's number, 103 for a shield, not its kind 3.
    EXPECT_EQ(store->Selection().LastSoldItemNumber, 100 + kShield);
}

TEST_F(ItemStore, AGuildIssuedItemIsNotSoldAndItsSlotIsDropped) {
    vx::RulesData().ItemTable[kShield].UseCode = 500; // issued by guild 0
    Carry(0, kShield);
    OpenStore();
    PickSlot(0);
    Command(kSellCommand);
    EXPECT_EQ(log.Texts().back(), "Cannot sell Guild-Issued Items!");
    EXPECT_EQ(Slot(0).TableIndex, kShield);
    // The refusal drops the selection although the shield stays in the slot, so the player has to
    // pick it again.
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
}

TEST_F(ItemStore, TheSameItemIsNotSoldAgainWhileTheStockLoads) {
    users.connected = true;
    users.game = true;
    // Two shields with the same item number, because the refusal tested here compares what was
    // sold last with what is offered next.
    Carry(0, kShield);
    Carry(1, kShield);
    OpenStore();
    StockFourClasses();
    vx::ItemStoreStock().StoreStockTime = vb::Timer();
    vx::ItemStoreStock().StoreStockComplete = true;
    vb::AdvanceClock(1.0);
    forms::input::Tick(store->timUpdateItemInfo);
    PickSlot(0);
    Command(kSellCommand);
    // Part of the answer came; five quiet seconds clear the flag while the notice shows.
    StockFourClasses();
    vx::ItemStoreStock().StoreStockTime = vb::Timer();
    vx::ItemStoreStock().StoreStockComplete = false;
    vb::AdvanceClock(1.0);
    forms::input::Tick(store->timUpdateItemInfo);
    ASSERT_TRUE(store->LoadingShown());
    vb::AdvanceClock(6.0);
    forms::input::Tick(store->timUpdateItemInfo);
    // The narrower refusal is reached only in this state. With the flag still up, the sale would
    // stop earlier with the general message about the inventory.
    ASSERT_FALSE(store->StoreLoading());
    ASSERT_TRUE(store->LoadingShown());
    PickSlot(1);
    Command(kSellCommand);
    EXPECT_EQ(log.Texts().back(),
              "Wait until the store is finished loading before trying to sell more of the same item!");
    EXPECT_EQ(Slot(1).TableIndex, kShield);
}

TEST_F(ItemStore, IdentifyingTakesOneStepAndItsCost) {
    Carry(0, kShield, 0, 0, 2);
    OpenStore();
    PickSlot(0);
    // Reckoned while the item is still at level 2, because the command lowers the level.
    const auto cost = vx::item_store::modIDItemCost(0);
    Command(kIdentifyCommand);
    // One command goes from 2 to 1 and not straight to 0, so full identification would take a
    // second payment.
    EXPECT_EQ(Slot(0).IDLevel, 1);
    EXPECT_EQ(Gold(), 1000 - cost);
    EXPECT_NE(Pane().find(vx::qvcharIDLevelName(1)), std::string::npos);
}

TEST_F(ItemStore, UncursingFreesTheCharacterFromAWornItem) {
    Carry(0, kShield).Equipped = 1;
    // The item is both worn and cursed, which is the state in which the player cannot simply take
    // it off.
    Slot(0).Cursed = 1;
    OpenStore();
    PickSlot(0);
    boxes.answers = {"6"};
    Command(kUncurseCommand);
    EXPECT_EQ(log.Texts().back(), "Item has been separated from you.");
    EXPECT_EQ(Slot(0).Equipped, 0);
    EXPECT_LT(Gold(), 1000);
}

TEST_F(ItemStore, TheFirstCombineMarksAndTheSecondCombines) {
    Carry(0, kWand, 0, 10, 0);
    Carry(1, kWand, 0, 7, 0);
    OpenStore();
    PickSlot(0);
    Command(kCombineCommand);
    PickSlot(1);
    Command(kCombineCommand);
    EXPECT_EQ(store->MarkedForCombining(), (vx::item_store::CombineList{0, 1}));
    EXPECT_NE(Pane().find(vx::item_store::modUpdateCombineInfo({0, 1}, "")), std::string::npos);
    // Slot 1 is already on the list, so pressing Combine on it again carries out the combination
    // instead of marking.
    Command(kCombineCommand);
    // The first marked slot receives the sum, 10 and 7, and the second is emptied. The list is
    // cleared so that a later Combine starts afresh.
    EXPECT_EQ(Slot(0).Charges, 17);
    EXPECT_EQ(Slot(1).TableIndex, -1);
    EXPECT_TRUE(vx::item_store::CombineListEmpty(store->MarkedForCombining()));
}

TEST_F(ItemStore, ItemsOfClass29AreNotCombined) {
    // The potion has charges like a wand, so it is turned down for its class and not for lack of
    // charges.
    Carry(0, kPotion, 0, 3, 0);
    OpenStore();
    PickSlot(0);
    Command(kCombineCommand);
    EXPECT_EQ(log.Texts().back(), "This item type cannot be combined!");
    EXPECT_TRUE(vx::item_store::CombineListEmpty(store->MarkedForCombining()));
}

// ---- installed

TEST_F(ItemStore, TheCityOpensTheStoreAndUnloadsItWithItself) {
    // A separate instance rather than the shared one the fixture opens the store through; the
    // loaded store is still found through LoadedItemStore.
    CityPlaceScreens places;
    places.OpenItemStore();
    FrmCityStore* opened = LoadedItemStore();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->Visible());
    places.UnloadWithCity();
    EXPECT_EQ(LoadedItemStore(), nullptr);
}

TEST_F(ItemStore, TheCityShopWindowsRefreshTheLoadedStore) {
    vx::screens::CityShopWindows screens;
    screens.RefreshItemStore(); // nothing loaded: nothing to do
    Carry(0, kShield);
    OpenStore();
    PickSlot(0);
    screens.ClearItemStoreSelection();
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    // Picked again, because the call before has already dropped the slot and the second check
    // would otherwise prove nothing.
    PickSlot(0);
    screens.RefreshItemStore();
    EXPECT_EQ(store->SelectedCharacterSlot(), -1);
    EXPECT_EQ(ShownCommands(), (std::set<int>{kLeaveCommand, kSearchCommand}));
}

} // namespace
