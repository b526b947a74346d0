/*
 * Exercises buying, selling, identifying and binding companions, each through one call that takes
 * a CompanionSelection and answers true or false. A test puts stock, money and owned companions
 * into the shared tables, picks a slot or a kind in the selection and makes the call. It then
 * checks both sides of the deal: the character record, the counts and the money, and what went out
 * through the fakes as server messages, boxes, log lines and pane calls. The expected prices rest
 * on one base price, so a change to the pricing code breaks these cases too.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/city/companion_deals.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/users_link.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::companion_store;
using vxtest::RecordingMessageBoxes;

constexpr int kWarg = 2, kRat = 3;

class CompanionUsers : public vx::UsersLink {
  public:
    // Off by default; tests that look at server messages or the user objects switch it on first.
    bool game = false;
    bool MultiplayerGame() override { return game; }
};

// A companion object that a user of GameUsers holds.
struct UserCompanion {
    std::string key;
    std::int16_t kind;
    int slot;
    bool operator==(const UserCompanion&) const = default;
};
// Flattens the companions of all users into one list, so that a test can compare the whole state
// at once. The slot comes from the companion's own Index, not from the key it is filed under.
std::vector<UserCompanion> UsersCompanions() {
    std::vector<UserCompanion> held;
    for (const auto& [key, user] : vx::GameUsersData().users)
        for (const auto& [slot, companion] : user.Companions)
            held.push_back({key, companion.CompType(), companion.Index});
    return held;
}

// The main window as the companion deals use it: the stat pane's page and call tag.
class MiscPane : public vx::PartyPanes, public vx::MainWindowHooks {
  public:
    int page = 0;
    std::string tag;
    std::vector<std::array<std::int16_t, 6>> infos;
    std::vector<std::pair<int, int>> sections;
    int ActiveStatButton() override { return page; }
    void ActivateDataSection(int panel, int section) override { sections.emplace_back(panel, section); }
    std::string StatPaneCallTag() override { return tag; }
    void qvcharSetInfo(const std::array<std::int16_t, 6>& numbers) override { infos.push_back(numbers); }
};

class CompanionDeals : public vxtest::CityFixture {
  protected:
    void SetUp() override {
        // Must come first: it empties and sizes the tables that the lines below write to.
        CityFixture::SetUp();
        // Base price 751.4684: one held costs 115.
        vx::MonsterRecord warg = PlainCompanionKind();
        warg.ID = 42;
        warg.EncounterLevel = 2;
        SetMonster(kWarg, warg);
        // Has the warg's fighting values and so its base price; only the identity and the
        // encounter level, which decides whether stock is used up, differ.
        vx::MonsterRecord rat = warg;
        rat.Name = "Rat";
        rat.ID = 43;
        rat.EncounterLevel = 0;
        SetMonster(kRat, rat);
        for (int kind : {kWarg, kRat}) {
            vx::Tables().CompanionStoreStock[kind].Kind = static_cast<std::int16_t>(kind);
            vx::Tables().CompanionStoreStock[kind].Number = static_cast<std::int16_t>(40 + kind);
        }
        // The key 7 appears as text in the user table, so the entry "7" is made here for bought
        // companions to land in.
        Character().UserKey = 7;
        vx::GameUsersData().users["7"];
    }
    vx::CompanionEntry& Companion(int slot) {
        return Character().Companions.at(static_cast<std::size_t>(slot));
    }
    // Writes only the character's record: stock, money and the user objects stay as they are. The
    // returned entry lets a test add an identification or binding level.
    vx::CompanionEntry& Own(int slot, int kind, int alignment = 1) {
        vx::CompanionEntry& c = Companion(slot);
        c.MonsterType = static_cast<std::int16_t>(kind);
        c.MonsterID = static_cast<std::int16_t>(40 + kind);
        c.Alignment = static_cast<std::int16_t>(alignment);
        c.Hits = 5;
        return c;
    }
    CompanionRefresh Counting() {
        return {[this] { ++listRefreshes; }, [this] { ++infoRefreshes; }};
    }

    CompanionSelection selection;
    int listRefreshes = 0;
    int infoRefreshes = 0;
    CompanionUsers users;
    vxtest::RecordingServerLink server;
    MiscPane pane;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    vx::ScopedService<vx::PartyPanes> panesSlot{pane};
    vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{pane};
};

// heldBefore and heldAfter are the kind's counts for alignments 0 to 4. listed tells whether the
// kind keeps its stock row, selected whether it stays picked in the store.
struct BuyCase {
    std::string name;
    int kind;
    std::int32_t price;
    std::array<std::int16_t, 5> heldBefore;
    std::array<std::int16_t, 5> heldAfter;
    bool listed;
    bool selected;
    std::int16_t bindLevel;
};

class CompanionBuying : public CompanionDeals, public testing::WithParamInterface<BuyCase> {};

TEST_P(CompanionBuying, FillsTheFirstFreeSlot) {
    const BuyCase& c = GetParam();
    vx::Tables().CompanionStoreStock[c.kind].Amount = c.heldBefore;
    // Slot 0 is taken, so the purchase must go to slot 1, which the log calls companion #2.
    Own(0, kRat);
    users.game = true;
    SetGold(1000, 0);
    selection.SelectedStoreComp = static_cast<std::int16_t>(c.kind);
    selection.SelectedAlignment = 1;
    ASSERT_TRUE(modBuyComp(selection, Counting()));
    const vx::CompanionEntry& bought = Companion(1);
    EXPECT_EQ(bought.MonsterType, c.kind);
    EXPECT_EQ(bought.Name, std::string(15, ' '));
    EXPECT_EQ(bought.MonsterID, 40 + c.kind);
    EXPECT_EQ(bought.Hits, 20);
    EXPECT_EQ(bought.MaxHits, 20);
    EXPECT_EQ(bought.Alignment, 1);
    EXPECT_EQ(bought.IDLevel, 0);
    EXPECT_EQ(bought.BindLevel, c.bindLevel);
    EXPECT_EQ(Character().Gold, (1000 - c.price) * 10000);
    EXPECT_EQ(vx::Tables().CompanionStoreStock[c.kind].Amount, c.heldAfter);
    EXPECT_EQ(vx::Tables().CompanionStoreStock[c.kind].Kind, c.listed ? c.kind : -1);
    EXPECT_EQ(vx::Tables().CompanionStoreStock[c.kind].Number, c.listed ? 40 + c.kind : 0);
    EXPECT_EQ(selection.SelectedStoreComp, c.selected ? c.kind : -1);
    // The rat in slot 0 isn't in this list because Own doesn't create user objects; the purchase
    // does.
    EXPECT_EQ(UsersCompanions(), (std::vector<UserCompanion>{{"7", static_cast<std::int16_t>(c.kind), 1}}));
    EXPECT_EQ(server.sent, StockMessage(35, c.kind, 0, 1));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Companion #2 is now your " +
                                                    std::string(c.kind == kWarg ? "Warg" : "Rat") + "."});
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_EQ(infoRefreshes, 1);
    EXPECT_TRUE(errors.reports.empty());
}

// The warg has encounter level 2: with three held it costs 59 and the count drops to 2. With {0,
// 1, 0, 0, 2} the last warg in alignments 0 to 3 goes and the row is withdrawn, so the two in
// alignment 4 don't keep a kind listed. With {1, 1, 0, 0, 0} only the selection is dropped. The
// rat, at level 0, keeps its count of 1. The binding level comes to 5 plus the encounter level: 7
// and 5.
INSTANTIATE_TEST_SUITE_P(
    CompanionDeals, CompanionBuying,
    testing::ValuesIn(std::vector<BuyCase>{
        {"TierTwoUsesOneUp", kWarg, 59, {0, 3, 0, 0, 0}, {0, 2, 0, 0, 0}, true, true, 7},
        {"LastInAlignmentOthersHeld", kWarg, 115, {1, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, true, false, 7},
        {"LastOfAllWithdrawsTheKind", kWarg, 115, {0, 1, 0, 0, 2}, {0, 0, 0, 0, 2}, false, false, 7},
        {"TierZeroNeverUsedUp", kRat, 115, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, true, true, 5},
    }),
    vxtest::ParamName{});

TEST_F(CompanionDeals, BuyingTakesFromTheBankWhatTheGoldLacks) {
    // Ten held cost 38: 20 from the gold, 18 from the bank.
    CompanionStock(kWarg, 0) = 10;
    SetGold(20, 30);
    selection = {kWarg, 0, -1, 0};
    // Empty callbacks are allowed; the deal still goes through.
    ASSERT_TRUE(modBuyComp(selection, {}));
    EXPECT_EQ(Character().Gold, 0);
    EXPECT_EQ(Character().BankGold, 12 * 10000);
}

struct RefusalCase {
    std::string name;
    int occupied; // companion slots 0 .. occupied - 1 taken
    std::int64_t gold;
    std::int16_t held;
    std::vector<RecordingMessageBoxes::Box> boxes;
};

class CompanionPurchaseRefusal : public CompanionDeals, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CompanionPurchaseRefusal, ChangesNothing) {
    const RefusalCase& c = GetParam();
    for (int s = 0; s < c.occupied; ++s)
        Own(s, kRat);
    CompanionStock(kWarg, 1) = c.held;
    // With the multiplayer game on, a purchase that went ahead would leave a message and a user
    // object, so their absence below means something.
    users.game = true;
    SetGold(c.gold, 0);
    selection = {kWarg, 1, -1, 0};
    EXPECT_FALSE(modBuyComp(selection, Counting()));
    EXPECT_EQ(boxes.boxes, c.boxes);
    EXPECT_EQ(Character().Gold, c.gold * 10000);
    EXPECT_EQ(CompanionStock(kWarg, 1), c.held);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(UsersCompanions().empty());
    EXPECT_EQ(listRefreshes + infoRefreshes, 0);
}

// Each case fails on one count only. Four companions fill all the slots, 114 gold is one short of
// the price of 115, and an empty alignment has no price. That last purchase must be refused too,
// though without a box, or a price of 0 would give the companion away.
INSTANTIATE_TEST_SUITE_P(CompanionDeals, CompanionPurchaseRefusal,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"NoRoom", 4, 1000, 1, {{"No more room for companions!", 48, "Buy Companion"}}},
                             {"ShortPurse", 0, 114, 1, {{"Not enough gold!", 48, "Buy Companion"}}},
                             {"PriceFailed", 0, 1000, 0, {}},
                         }),
                         vxtest::ParamName{});

struct SaleCase {
    std::string name;
    int kind;
    std::int16_t heldBefore;
    std::int16_t heldAfter;
    std::int64_t value;
};

class CompanionSelling : public CompanionDeals, public testing::WithParamInterface<SaleCase> {};

TEST_P(CompanionSelling, PaysIntoTheGoldOnHand) {
    const SaleCase& c = GetParam();
    CompanionStock(c.kind, 1) = c.heldBefore;
    Own(2, c.kind);
    users.game = true;
    SetGold(0, 100);
    selection.SelectedCharacterSlot = 2;
    ASSERT_TRUE(modSellComp(selection, Counting()));
    EXPECT_EQ(Character().Gold, c.value * 10000);
    EXPECT_EQ(Character().BankGold, 100 * 10000);
    EXPECT_EQ(CompanionStock(c.kind, 1), c.heldAfter);
    // The sale is announced even when the count stays the same, as in the last two cases.
    EXPECT_EQ(server.sent, StockMessage(35, c.kind, 1, 1));
    EXPECT_EQ(Companion(2).MonsterType, -1);
    EXPECT_EQ(selection.SelectedCharacterSlot, -1);
    EXPECT_EQ(selection.LastSoldCompID, 40 + c.kind);
    EXPECT_GE(vx::Tables().MonsterLibrary[c.kind].Knowledge, 0);
    EXPECT_EQ(log.Texts().front(), "CONFINEMENT: Thanks for the " +
                                       std::string(c.kind == kWarg ? "Warg" : "Rat") + "!  Here's " +
                                       std::to_string(c.value) + " gold.");
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_EQ(infoRefreshes, 1);
    EXPECT_TRUE(errors.reports.empty());
}

// The value depends on the stock before the sale: 51 with none held, 14 with three and 6 with
// nine. A warg adds one to the stock up to a limit of nine; a rat, at encounter level 0, adds
// nothing.
INSTANTIATE_TEST_SUITE_P(CompanionDeals, CompanionSelling,
                         testing::ValuesIn(std::vector<SaleCase>{
                             {"IntoStock", kWarg, 0, 1, 51},
                             {"NineHeldStaysNine", kWarg, 9, 9, 6},
                             {"TierZeroNotStocked", kRat, 3, 3, 14},
                         }),
                         vxtest::ParamName{});

// With no slot selected the call still succeeds and refreshes the list, but the info callback must
// not run.
TEST_F(CompanionDeals, SellingNothingOnlyBuildsTheList) {
    EXPECT_TRUE(modSellComp(selection, Counting()));
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_EQ(infoRefreshes, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CompanionDeals, IdentifyingOneStepShowsTheCompanion) {
    // Identification levels count down: one paid step takes 1 to 0.
    Own(1, kWarg).IDLevel = 1;
    SetGold(200, 0);
    selection.SelectedCharacterSlot = 1;
    EXPECT_TRUE(modIDComp(selection, Counting()));
    EXPECT_EQ(Companion(1).IDLevel, 0);
    // With none in stock a step costs 167 at level 1, half of the 334 it costs at level 0.
    EXPECT_EQ(Character().Gold, (200 - 167) * 10000);
    const vx::CompanionDetailState& shown = vx::CompanionDetail();
    EXPECT_EQ(shown.slot, 1);
    EXPECT_EQ(shown.character, 0);
    EXPECT_EQ(shown.entry.MonsterID, 1);
    EXPECT_EQ(shown.entry.IDLevel, 0);
    EXPECT_EQ(pane.infos, (std::vector<std::array<std::int16_t, 6>>{{4, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(pane.sections, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(infoRefreshes, 1);
}

TEST_F(CompanionDeals, IdentifyingWithAShortPurseChangesNothing) {
    Own(1, kWarg).IDLevel = 1;
    SetGold(166, 0);
    selection.SelectedCharacterSlot = 1;
    EXPECT_FALSE(modIDComp(selection, Counting()));
    EXPECT_EQ(boxes.boxes,
              (std::vector<RecordingMessageBoxes::Box>{{"Not enough gold!", 48, "Identify Companion"}}));
    EXPECT_EQ(Companion(1).IDLevel, 1);
    EXPECT_TRUE(pane.infos.empty());
    EXPECT_EQ(vx::CompanionDetail().slot, -1);
}

TEST_F(CompanionDeals, IdentifyingNothingIsDone) {
    EXPECT_TRUE(modIDComp(selection, {}));
}

struct BindCase {
    std::string name;
    std::int16_t before;
    std::int64_t gold;
    // Replies prepared for the boxes; the cases treat 6 as agreement and 7 as turning the offer
    // down, which still gives a result of true.
    std::deque<int> answers;
    bool result;
    std::int16_t after;
    std::int64_t goldAfter;
    std::vector<RecordingMessageBoxes::Box> boxes;
};

class CompanionBinding : public CompanionDeals, public testing::WithParamInterface<BindCase> {};

TEST_P(CompanionBinding, AsksThenBinds) {
    const BindCase& c = GetParam();
    Own(0, kWarg).BindLevel = c.before;
    SetGold(c.gold, 0);
    boxes.answers = c.answers;
    selection.SelectedCharacterSlot = 0;
    EXPECT_EQ(modBindComp(selection), c.result);
    EXPECT_EQ(Companion(0).BindLevel, c.after);
    EXPECT_EQ(Character().Gold, c.goldAfter * 10000);
    EXPECT_EQ(boxes.boxes, c.boxes);
}

// Stands in front of the price question when the level is 0 or below. The two blanks at its end
// are part of the compared text.
const std::string kConvert = "Since the companion joined you free of will, we will have to convert it.  ";

// Prices are rounded to whole gold before they are shown and taken: 169.125 becomes 169 and
// 691.875 becomes 692. A price of 0 is still put to the player. With 600 gold the question comes
// first and the refusal only after the player agrees, so that case has two boxes but prepares one
// reply. Level 12 is the top and brings no question.
INSTANTIATE_TEST_SUITE_P(
    CompanionDeals, CompanionBinding,
    testing::ValuesIn(std::vector<BindCase>{
        {"ElevenToTwelve",
         11,
         1000,
         {6},
         true,
         12,
         1000 - 169,
         {{"Cost to bind companion to a binding level of 12 is 169.  Do you wish to pay?", 52,
           "Bind Companion"}}},
        {"TwelveRefused",
         12,
         1000,
         {},
         false,
         12,
         1000,
         {{"Companion is already bound to or beyond our abilities!", 48, "Bind Companion"}}},
        {"MinusThreeConverted",
         -3,
         1000,
         {6},
         true,
         6,
         1000 - 830,
         {{kConvert + "Cost to bind companion to a binding level of 6 is 830.  Do you wish to pay?", 52,
           "Bind Companion"}}},
        {"ZeroConvertedForNothing",
         0,
         0,
         {6},
         true,
         6,
         0,
         {{kConvert + "Cost to bind companion to a binding level of 6 is 0.  Do you wish to pay?", 52,
           "Bind Companion"}}},
        {"Declined",
         1,
         1000,
         {7},
         true,
         1,
         1000,
         {{"Cost to bind companion to a binding level of 5 is 77.  Do you wish to pay?", 52,
           "Bind Companion"}}},
        {"ShortPurse",
         5,
         600,
         {6},
         false,
         5,
         600,
         {{"Cost to bind companion to a binding level of 9 is 692.  Do you wish to pay?", 52,
           "Bind Companion"},
          {"Not enough gold!", 48, "Bind Companion"}}},
    }),
    vxtest::ParamName{});

struct ShownBindingCase {
    std::string name;
    int page;
    std::string tag;
    int shownSlot;
    std::int16_t shownLevel;
};

class ShownBinding : public CompanionDeals, public testing::WithParamInterface<ShownBindingCase> {};

TEST_P(ShownBinding, FollowsOnlyWhenTheMiscPaneShowsThatCompanion) {
    // Level 2 rises by four to 6 whatever the pane shows; only the copy in the detail state
    // depends on the pane.
    Own(3, kWarg).BindLevel = 2;
    SetGold(1000, 0);
    boxes.answer = 6;
    pane.page = GetParam().page;
    pane.tag = GetParam().tag;
    vx::CompanionDetail().slot = static_cast<std::int16_t>(GetParam().shownSlot);
    vx::CompanionDetail().character = 0;
    vx::CompanionDetail().entry.BindLevel = 2;
    selection.SelectedCharacterSlot = 3;
    EXPECT_TRUE(modBindComp(selection));
    EXPECT_EQ(Companion(3).BindLevel, 6);
    EXPECT_EQ(vx::CompanionDetail().entry.BindLevel, GetParam().shownLevel);
}

// The copy follows when the page is 3, the tag is "4,0,0" and the shown slot is the bound one.
// Each later case breaks one of these conditions, and the copy keeps its old 2.
INSTANTIATE_TEST_SUITE_P(CompanionDeals, ShownBinding,
                         testing::ValuesIn(std::vector<ShownBindingCase>{
                             {"Shown", 3, "4,0,0", 3, 6},
                             {"OtherPage", 1, "4,0,0", 3, 2},
                             {"OtherTag", 3, "2,0,0", 3, 2},
                             {"OtherSlot", 3, "4,0,0", 1, 2},
                         }),
                         vxtest::ParamName{});

// The fixture marks slot 2 as empty with MonsterType -1. This refusal comes without a box, unlike
// the one for level 12.
TEST_F(CompanionDeals, BindingAnEmptySlotIsRefused) {
    selection.SelectedCharacterSlot = 2;
    EXPECT_FALSE(modBindComp(selection));
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
