/*
 * Runs the store's four deals, buying, selling, identifying and uncursing, against a small stock
 * and one character. Buying, selling and identifying take a shared selection that names the stock
 * item or the carried slot, and return whether the deal went through, while uncursing is given its
 * slot directly. The tests then compare all that a deal may touch: gold in hand and bank, stock
 * counts, the slot, the log, message boxes, the server message and the refresh callbacks. Refused
 * deals are checked for leaving these unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/city/store_deals.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/users_link.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace store_deals_test {

using namespace vx::item_store;
using vxtest::RecordingMessageBoxes;

// These numbers serve both as rows of the item library and as stock rows, because SetUp lists each
// kind in the row of its own number.
constexpr int kStaple = 2, kBlade = 3, kWand = 4, kCursedRing = 5;

// The party's windows as the deals use them: the "No more room!" dialog answers `destination`.
class StoreWindows : public vx::CityShopScreens, public vx::ChoiceDialogs {
  public:
    // -1 means the player gave up. Bank slots are answered as -(slot + 2), which keeps bank slot
    // 0, answered as -2, apart from giving up.
    int destination = -1;
    int bankRedraws = 0;
    std::vector<std::string> dialogs;
    int GetDestinationSlot(int, const std::string& itemName) override {
        dialogs.push_back(itemName);
        return destination;
    }
    void UpdateBankItems() override { ++bankRedraws; }
};

class InternetPlay : public vx::UsersLink {
  public:
    bool game = false;
    bool MultiplayerGame() override { return game; }
};

class StoreDeals : public vxtest::CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        Item(kStaple).Level = 1;
        Item(kStaple).Price = 20;
        Item(kBlade).Level = 2;
        Item(kBlade).Price = 100;
        Item(kWand).Level = 2;
        Item(kWand).Price = 100;
        Item(kWand).Class = 23;
        Item(kWand).Charges = 10;
        Item(kCursedRing).Price = 100;
        // This marks the kind as cursed. A carried entry has its own Cursed flag, and the deals
        // treat the two differently.
        Item(kCursedRing).Cursed = 1;
        // Every class belongs to a general class of which two may be worn.
        vx::ClassNameRecord itemClass;
        itemClass.Parent = 1;
        // There must be a row for every class in use, the wand's 23 being the highest. The general
        // class 1 named here is likewise why the category table below needs two rows.
        vx::Tables().data.ItemClassTable.assign(32, itemClass);
        vx::ClassNameRecord category;
        category.Parent = 2;
        vx::Tables().data.ItemCategoryTable.assign(2, category);
        // The kinds are listed without any amount, so a test that buys must first set how many are
        // held.
        for (int kind : {kStaple, kBlade, kWand, kCursedRing}) {
            vx::Tables().StoreStock[kind].Kind = static_cast<std::int16_t>(kind);
            vx::Tables().StoreStock[kind].Number = Item(kind).ItemID;
        }
    }
    // Fills all the slots the character can carry, which makes a purchase ask for a destination.
    void FillInventory() {
        for (int s = 0; s < 40; ++s)
            Carry(s, kStaple);
    }
    // Counts the two refresh callbacks separately. The callbacks hold `this`, so they must not
    // outlive the fixture. Tests that don't care about refreshing pass {} instead.
    DealRefresh Counting() {
        return {[this] { ++storeRefreshes; }, [this] { ++infoRefreshes; }};
    }

    StoreSelection selection;
    int storeRefreshes = 0;
    int infoRefreshes = 0;
    StoreWindows windows;
    InternetPlay users;
    vxtest::RecordingServerLink server;
    // The slots are declared after the services they install, so on destruction they end first.
    vx::ScopedService<vx::CityShopScreens> shopsSlot{windows};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{windows};
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::ScopedService<vx::ServerLink> serverSlot{server};
};

struct BuyCase {
    std::string name;
    int kind;
    int alignment;
    std::array<std::int16_t, 5> heldBefore;
    std::array<std::int16_t, 5> heldAfter;
    bool stillListed;
    bool stillSelected;
};

class Buying : public StoreDeals, public testing::WithParamInterface<BuyCase> {};

// Each case buys one item with plenty of gold and follows it from the stock row to the character's
// first slot, the log and the server.
TEST_P(Buying, TakesFromTheStockUnlessAStaple) {
    const BuyCase& c = GetParam();
    vx::Tables().StoreStock[c.kind].Amount = c.heldBefore;
    users.game = true;
    SetGold(1000, 0);
    selection.SelectedStoreItem = static_cast<std::int16_t>(c.kind);
    selection.SelectedAlignment = static_cast<std::int16_t>(c.alignment);
    ASSERT_TRUE(modBuyItem(selection, Counting()));
    EXPECT_EQ(vx::Tables().StoreStock[c.kind].Amount, c.heldAfter);
    // A row whose last item is sold is cleared, both Kind and Number going to 0, so the browser no
    // longer lists it.
    EXPECT_EQ(vx::Tables().StoreStock[c.kind].Kind, c.stillListed ? c.kind : 0);
    EXPECT_EQ(vx::Tables().StoreStock[c.kind].Number, c.stillListed ? Item(c.kind).ItemID : 0);
    // The selection depends on the chosen alignment alone. It is dropped when that count reaches
    // zero, even if the row stays listed for other alignments.
    EXPECT_EQ(selection.SelectedStoreItem, c.stillSelected ? c.kind : -1);
    EXPECT_EQ(Slot(0).TableIndex, c.kind);
    EXPECT_EQ(Slot(0).Alignment, c.alignment);
    // Bought items arrive fully identified, level 0 being the last step of identifying.
    EXPECT_EQ(Slot(0).IDLevel, 0);
    EXPECT_EQ(Slot(0).Charges, Item(c.kind).Charges);
    // Slots count from 0 in the tables and from 1 in the messages.
    EXPECT_EQ(log.Texts().back(), "Slot #1 now contains your " + Item(c.kind).Name + ".");
    // The third argument tells the direction: 0 for an item leaving the stock, 1 in the selling
    // tests for one coming in.
    EXPECT_EQ(server.sent, StockMessage(32, c.kind, 0, c.alignment));
    EXPECT_EQ(storeRefreshes, 1);
    EXPECT_EQ(infoRefreshes, 1);
    EXPECT_TRUE(errors.reports.empty());
}

// The unaligned staple stays at 1 after the sale, while an aligned one is counted down from 2 to
// 1. With {0, 3, 1, 0, 0} the last of alignment 2 goes but three of alignment 1 keep the row
// listed. The four held in alignment 4 do not keep it: the row is cleared although that count
// remains.
INSTANTIATE_TEST_SUITE_P(
    StoreDeals, Buying,
    testing::ValuesIn(std::vector<BuyCase>{
        {"StapleUnaligned", kStaple, 0, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, true, true},
        {"StapleAligned", kStaple, 1, {0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, true, true},
        {"LastInAlignmentOthersHeld", kBlade, 2, {0, 3, 1, 0, 0}, {0, 3, 0, 0, 0}, true, false},
        {"LastOfAll", kBlade, 2, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, false, false},
        {"AlignmentFourDoesNotHoldTheKind", kBlade, 3, {0, 0, 0, 1, 4}, {0, 0, 0, 0, 4}, false, false},
        {"ChargedKeepsItsCharges", kWand, 0, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, true, true},
    }),
    vxtest::ParamName{});

TEST_F(StoreDeals, BuyingPaysFromTheBankWhatTheGoldLacks) {
    Stock(kBlade, 1) = 1;
    SetGold(50, 100);
    selection = {kBlade, 1, -1, 0, 0};
    ASSERT_TRUE(modBuyItem(selection, {}));
    EXPECT_EQ(Character().Gold, 0);
    // The 50 in hand are used up and the bank gives the other 80.
    EXPECT_EQ(Character().BankGold, 20 * 10000); // 130 paid
}

TEST_F(StoreDeals, ShortPurseChangesNothing) {
    Stock(kBlade, 1) = 1;
    // 50 + 79 makes 129, one short of the price of 130.
    SetGold(50, 79);
    selection = {kBlade, 1, -1, 0, 0};
    // Play is on, as in the purchases that do send a message, so an empty `sent` shows that the
    // refusal held it back.
    users.game = true;
    EXPECT_FALSE(modBuyItem(selection, Counting()));
    EXPECT_EQ(boxes.boxes,
              (std::vector<RecordingMessageBoxes::Box>{{"Not enough gold!", 48, "Purchase Thing3"}}));
    EXPECT_EQ(Character().Gold, 50 * 10000);
    EXPECT_EQ(Stock(kBlade, 1), 1);
    EXPECT_EQ(Slot(0).TableIndex, -1);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(storeRefreshes, 0);
}

// Giving up counts as a finished deal: the result is true, the store is refreshed once and the
// selection stays, unlike a short purse, which returns false and refreshes nothing.
TEST_F(StoreDeals, GivingUpInTheRoomDialogChangesNothing) {
    FillInventory();
    Stock(kBlade, 1) = 1;
    SetGold(500, 0);
    users.game = true;
    windows.destination = -1;
    selection = {kBlade, 1, -1, 0, 0};
    EXPECT_TRUE(modBuyItem(selection, Counting()));
    EXPECT_EQ(windows.dialogs.size(), 1u);
    EXPECT_EQ(Character().Gold, 500 * 10000);
    EXPECT_EQ(Stock(kBlade, 1), 1);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(storeRefreshes, 1);
    EXPECT_EQ(selection.SelectedStoreItem, kBlade);
}

TEST_F(StoreDeals, PurchaseIntoTheBankNamesTheBankSlot) {
    FillInventory();
    Stock(kBlade, 1) = 2;
    SetGold(500, 0);
    windows.destination = -(6 + 2); // bank slot 6
    selection = {kBlade, 1, -1, 0, 0};
    EXPECT_TRUE(modBuyItem(selection, {}));
    EXPECT_EQ(Character().BankItems[6].TableIndex, kBlade);
    EXPECT_EQ(log.Texts().back(), "Bank Slot #7 now contains your Thing3.");
    EXPECT_EQ(windows.bankRedraws, 1);
    EXPECT_EQ(Stock(kBlade, 1), 1);
    // The price falls as the stock grows: 81 with two held against 130 with one.
    EXPECT_EQ(Character().Gold, (500 - 81) * 10000); // two held
}

// The failed price is reported once as an error, and the purchase stops before gold or slot are
// touched.
TEST_F(StoreDeals, PriceThatFailedRefusesThePurchase) {
    SetGold(500, 0); // none held in alignment 1: the price has no logarithm
    selection = {kBlade, 1, -1, 0, 0};
    EXPECT_FALSE(modBuyItem(selection, Counting()));
    EXPECT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(Slot(0).TableIndex, -1);
    EXPECT_EQ(Character().Gold, 500 * 10000);
}

struct SaleCase {
    std::string name;
    int kind;
    int alignment;
    int charges;
    std::int16_t heldBefore;
    std::int16_t heldAfter;
    bool keeps;         // the character keeps the item
    int chargesAfter;   // of the kept item
    // In whole gold, the same number that the store's thanks in the log must name.
    std::int64_t value; // gold paid
};

class Selling : public StoreDeals, public testing::WithParamInterface<SaleCase> {};

TEST_P(Selling, PaysAndStocksByTheItem) {
    const SaleCase& c = GetParam();
    users.game = true;
    Stock(c.kind, c.alignment) = c.heldBefore;
    // The last argument is the identification level. At 2 the item is not fully identified, which
    // matters for the price of a cursed kind.
    Carry(4, c.kind, c.alignment, c.charges, 2);
    selection.SelectedCharacterSlot = 4;
    ASSERT_TRUE(modSellItem(selection, Counting()));
    EXPECT_EQ(Character().Gold, c.value * 10000);
    EXPECT_EQ(Stock(c.kind, c.alignment), c.heldAfter);
    // Whether the item went into stock is read from the expected counts, and the server must hear
    // of it in just those cases.
    const bool stocked = c.heldAfter != c.heldBefore;
    EXPECT_EQ(server.sent.size(), stocked ? 1u : 0u);
    if (stocked) {
        EXPECT_EQ(server.sent, StockMessage(32, c.kind, 1, c.alignment));
    }
    EXPECT_EQ(Slot(4).TableIndex, c.keeps ? c.kind : -1);
    if (c.keeps) {
        EXPECT_EQ(Slot(4).Charges, c.chargesAfter);
    }
    EXPECT_EQ(selection.SelectedCharacterSlot, c.keeps ? 4 : -1);
    EXPECT_EQ(selection.LastSoldItemNumber, Item(c.kind).ItemID);
    EXPECT_GE(vx::Tables().ItemLibrary[c.kind].Knowledge, 0);
    EXPECT_TRUE(errors.reports.empty());
    // Stops here if nothing was logged, as the next check reads the first line. Later lines are
    // allowed and not compared.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].text, "STORE: Thanks for the " + Item(c.kind).Name + "!  Here's " +
                                     std::to_string(c.value) + " gold.");
    EXPECT_EQ(storeRefreshes, 1);
}

// The count stops at nine, and the price drops from 26 with none held to 3 with nine. A wand of
// this kind holds 10 charges: 15 put one full wand into stock and leave 5 with the character,
// while 4 are too few to stock and fetch 13, half the full price. A cursed kind is paid for but
// not stocked.
INSTANTIATE_TEST_SUITE_P(StoreDeals, Selling,
                         testing::ValuesIn(std::vector<SaleCase>{
                             {"PlainIntoStock", kBlade, 1, 0, 0, 1, false, 0, 26},
                             {"NineHeldStaysNine", kBlade, 1, 0, 9, 9, false, 0, 3},
                             {"CombinedKeepsTheSurplus", kWand, 1, 15, 0, 1, true, 5, 26},
                             {"PartlyUsedIsDiscarded", kWand, 1, 4, 0, 0, false, 0, 13},
                             {"FullChargesIntoStock", kWand, 1, 10, 0, 1, false, 0, 26},
                             {"StapleUnalignedNotStocked", kStaple, 0, 0, 1, 1, false, 0, 3},
                             {"StapleAlignedStocked", kStaple, 2, 0, 0, 1, false, 0, 5},
                             {"CursedKindNeverStocked", kCursedRing, 1, 0, 0, 0, false, 0, 26},
                         }),
                         vxtest::ParamName{});

// The same ring fetches 26 at identification level 2. At level 0 the curse is known and it brings
// nothing, yet the sale still goes through.
TEST_F(StoreDeals, FullyIdentifiedCursedKindSellsForNothing) {
    Carry(4, kCursedRing, 1, 0, 0);
    selection.SelectedCharacterSlot = 4;
    ASSERT_TRUE(modSellItem(selection, {}));
    EXPECT_EQ(log.lines.at(0).text, "STORE: Thanks for the Thing5!  Here's 0 gold.");
    EXPECT_EQ(Character().Gold, 0);
}

struct RefusalCase {
    std::string name;
    // Brings about the one condition that must stop the sale. The cases are built before any
    // fixture exists, so these functions reach the game's state through static members and
    // globals.
    std::function<void()> arrange;
    std::string logLine;
    std::vector<RecordingMessageBoxes::Box> boxes;
};

class SaleRefusal : public StoreDeals, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SaleRefusal, ChangesNothing) {
    Carry(4, kBlade, 1, 0, 0);
    // Runs after Carry, because a case may change the carried entry, and before the copy below, so
    // that the comparison covers what the sale did and not what the case set up.
    GetParam().arrange();
    const vx::InventoryEntry before = Slot(4);
    selection.SelectedCharacterSlot = 4;
    EXPECT_FALSE(modSellItem(selection, Counting()));
    EXPECT_EQ(Slot(4), before);
    EXPECT_EQ(Character().Gold, 0);
    EXPECT_EQ(Stock(kBlade, 1), 0);
    // An empty `logLine` stands for no log line at all: the worn and cursed item is refused in a
    // message box instead.
    EXPECT_EQ(log.Texts(), GetParam().logLine.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{GetParam().logLine});
    EXPECT_EQ(boxes.boxes, GetParam().boxes);
    EXPECT_EQ(storeRefreshes, 0);
}

INSTANTIATE_TEST_SUITE_P(StoreDeals, SaleRefusal,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"InTrade",
                              [] { vx::Party().TradeSlot = 4; },
                              "Cannot sell an item that's in the trade process!",
                              {}},
                             {"GuildsKeepIt",
                              [] { vxtest::CityFixture::Item(kBlade).GuildInterest = -1; },
                              "We have been instructed by the guilds not to take these types of items...",
                              {}},
                             {"WornAndCursed",
                              [] {
                                  vxtest::CityFixture::Slot(4).Equipped = 1;
                                  vxtest::CityFixture::Slot(4).Cursed = 1;
                              },
                              "",
                              {{"Item is Equipped and Cursed!", 48, "Sell Item"}}},
                         }),
                         vxtest::ParamName{});

// The untouched selection names no carried slot. That is no refusal, so the result is true and
// both callbacks run.
TEST_F(StoreDeals, SellingNothingOnlyRefreshes) {
    EXPECT_TRUE(modSellItem(selection, Counting()));
    EXPECT_EQ(storeRefreshes, 1);
    EXPECT_EQ(infoRefreshes, 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreDeals, IdentifyingTakesAPaymentPerStep) {
    // The price is raised so that the two steps have clearly different costs.
    Item(kBlade).Price = 1000;
    Carry(2, kBlade, 1, 0, 2);
    SetGold(200, 0);
    selection.SelectedCharacterSlot = 2;
    // Level 2 costs 85, level 1 costs 128.
    EXPECT_TRUE(modIDItem(selection, Counting()));
    EXPECT_EQ(Slot(2).IDLevel, 1);
    EXPECT_EQ(Character().Gold, (200 - 85) * 10000);
    // 200 - 85 leaves 115, less than the 128 for the next step, so the step is refused and the
    // level stays at 1.
    EXPECT_FALSE(modIDItem(selection, Counting()));
    EXPECT_EQ(boxes.boxes,
              (std::vector<RecordingMessageBoxes::Box>{{"Not enough gold!", 48, "Identify Item"}}));
    EXPECT_EQ(Slot(2).IDLevel, 1);
    // Having exactly the cost is enough.
    SetGold(128, 0);
    EXPECT_TRUE(modIDItem(selection, Counting()));
    EXPECT_EQ(Slot(2).IDLevel, 0);
    EXPECT_EQ(Character().Gold, 0);
    // At level 0 nothing is left to identify and the call returns false. The information was
    // refreshed only for the two paid steps, hence the count of 2 below.
    EXPECT_FALSE(modIDItem(selection, Counting()));
    EXPECT_EQ(infoRefreshes, 2);
    EXPECT_EQ(storeRefreshes, 0);
}

// With no slot selected the result is true, whereas a selected item that is already identified
// gives false.
TEST_F(StoreDeals, IdentifyingNothingIsDone) {
    EXPECT_TRUE(modIDItem(selection, {}));
}

struct UncurseCase {
    std::string name;
    int kind;
    bool cursed;
    bool worn;
    std::int64_t gold;
    // Replies to the payment question: 6 pays and 7 declines. Cases refused before the question
    // leave this empty.
    std::deque<int> answers;
    bool result;
    std::vector<std::string> log;
    bool stillCursed;
    bool stillWorn;
};

class Uncursing : public StoreDeals, public testing::WithParamInterface<UncurseCase> {};

TEST_P(Uncursing, SeparatesTheWearerFromTheItem) {
    const UncurseCase& c = GetParam();
    vx::InventoryEntry& entry = Carry(3, c.kind, 0, 0, 2);
    // The entry's own flag is set apart from its kind's, so a plain blade can be carried as
    // cursed.
    entry.Cursed = c.cursed ? 1 : 0;
    entry.Equipped = c.worn ? 1 : 0;
    SetGold(c.gold, 0);
    boxes.answers = c.answers;
    EXPECT_EQ(modUncurseItem(3), c.result);
    EXPECT_EQ(log.Texts(), c.log);
    // After a paid separation the entry follows its kind: the ring is no longer worn but still
    // cursed, while the blade loses its curse.
    EXPECT_EQ(Slot(3).Cursed != 0, c.stillCursed);
    EXPECT_EQ(Slot(3).Equipped == 1, c.stillWorn);
    if (c.result) {
        // The payment of 160 also identifies the item fully, from level 2 to 0 at once.
        EXPECT_EQ(Slot(3).IDLevel, 0);
        EXPECT_EQ(Character().Gold, (c.gold - 160) * 10000);
        EXPECT_EQ(boxes.boxes.at(0),
                  (RecordingMessageBoxes::Box{"Cost to uncurse item will be 160.  Do you wish to pay?", 36,
                                              "Uncurse Item"}));
    }
}

// An item that isn't cursed or isn't worn is refused with a log line. Declining, or agreeing with
// 100 gold against a cost of 160, logs nothing and leaves the item worn and cursed.
INSTANTIATE_TEST_SUITE_P(
    StoreDeals, Uncursing,
    testing::ValuesIn(std::vector<UncurseCase>{
        {"CursedKindStaysCursed",
         kCursedRing,
         true,
         true,
         200,
         {6},
         true,
         {"Item has been separated from you."},
         true,
         false},
        {"PlainKindComesOutUncursed",
         kBlade,
         true,
         true,
         200,
         {6},
         true,
         {"Item has been separated from you."},
         false,
         false},
        {"NotCursed", kBlade, false, true, 200, {}, false, {"Item is not cursed!"}, false, true},
        {"NotWorn", kCursedRing, true, false, 200, {}, false, {"Item isn't equipped!"}, true, false},
        {"Declined", kCursedRing, true, true, 200, {7}, false, {}, true, true},
        {"ShortPurse", kCursedRing, true, true, 100, {6}, false, {}, true, true},
    }),
    vxtest::ParamName{});

} // namespace store_deals_test
