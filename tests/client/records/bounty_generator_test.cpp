/*
 * Drives the bounty generator with scripted random numbers and a set clock, so that each choice
 * can be foretold and checked. A run tests a chance that grows with play time, draws a level, a
 * wanted kind and a frequency limit, searches the tables for the wanted thing, then draws the
 * reward, its gold and four phrases, and tries again until a chance fails. The scripts list their
 * values in that order, so a draw added or removed in the generator shifts the meaning of those
 * behind it. Tables, phrases and worth limits are shared state that has to be filled before the
 * generator runs.
 */
#include "client/data/small_record_files.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/worth.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

#include <limits>
#include <map>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;

constexpr std::int64_t kGold = 10000; // one gold as Currency

// The defaults describe a party that has been no deeper than level 1 of ten. With them the drawn
// level comes out as 2, which the search tests rely on.
class DepthMaze : public vx::MazeHooks {
  public:
    int deepest = 1;
    int levels = 10;
    int DeepestLevelReached() override { return deepest; }
    int MaxMazeLevel() override { return levels; }
};

// A row without a price costs 100 gold, so a test lists just the rows whose price it checks.
class FixedPricing : public vx::BountyPricing {
  public:
    std::map<int, std::int64_t> prices; // by monster row
    vb::Currency CompanionBaseCost(std::int16_t row) override {
        const auto it = prices.find(row);
        return it == prices.end() ? 100 * kGold : it->second;
    }
};

// The members with defaults come last, so a case can stop after the frequency and get a plain item
// for 100 gold.
struct ItemKindSpec {
    std::string name;
    std::int16_t number;
    std::int16_t level;
    std::int16_t frequency;
    std::int32_t price = 100;
    bool cursed = false;
    bool unique = false;
};

struct MonsterKindSpec {
    std::string name;
    std::int16_t id;
    std::int16_t level;
    std::int16_t frequency;
};

// The phrases: each block's count text "1" (so its one phrase is taken whatever is drawn),
// the phrase at each base naming its block.
std::map<std::int32_t, std::string> Phrases() {
    std::map<std::int32_t, std::string> texts;
    // Twelve count texts, 4 to 15, serve the twelve blocks below: opening, middle and closing for
    // each of three wanted kinds, and a reward for each of three offered kinds.
    for (int c = 4; c <= 15; ++c)
        texts[c] = "1";
    const std::map<int, std::string> bases{{200, "OpenItem"},    {400, "OpenKill"},    {300, "OpenBring"},
                                           {500, "MidItem"},     {700, "MidKill"},     {600, "MidBring"},
                                           {800, "CloseItem"},   {1000, "CloseKill"},  {900, "CloseBring"},
                                           {1100, "RewardItem"}, {1200, "RewardComp"}, {1300, "RewardGold"}};
    for (const auto& [n, text] : bases)
        texts[n] = text;
    return texts;
}

class BountyGeneratorTest : public vxtest::RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        // The search gives up by the clock, so the time is fixed here and moves only where a test
        // advances it.
        vb::SetClock(46000.5);
        vb::ResetRandom();
        SetPhrases(Phrases());
        // Every kind is worth 0 percent of a huge highest worth, so the worth window takes all.
        vx::Worths().MaxItemWorth = std::numeric_limits<std::int64_t>::max() / 4;
        vx::Worths().MaxMonsterWorth = std::numeric_limits<std::int64_t>::max() / 4;
        // Both stock lists begin with one filler entry, and the tests push the stocked kinds
        // behind it.
        vx::Tables().StoreStock.assign(1, vx::StoreStockEntry{});
        vx::Tables().CompanionStoreStock.assign(1, vx::StoreStockEntry{-1, 0, {}});
    }
    // Clock, random numbers and graphic servers are shared by the whole process. Left as they are,
    // a later test would run on a stopped clock or a leftover script.
    void TearDown() override {
        vb::UseSystemClock();
        vb::ResetRandom();
        vx::ResetGraphicServers();
        RecordsFixture::TearDown();
    }
    // The old servers are dropped first, so the new phrases replace those from SetUp instead of
    // standing behind them. A failed ASSERT leaves just this helper and not the calling test,
    // which is why the problem text is streamed with it.
    static void SetPhrases(const std::map<std::int32_t, std::string>& texts) {
        vx::ResetGraphicServers();
        std::string problem;
        auto server = vxg::GraphicServer::FromBytes("GENERAL", vxg::WritePicturePack({}, texts), problem);
        ASSERT_TRUE(server) << problem;
        vx::GraphicServers().servers.emplace_back("GENERAL", std::move(server));
    }
    // Row 0 of each table is a kind that would qualify for everything.
    static void Items(const std::vector<ItemKindSpec>& kinds) {
        auto& rules = vx::RulesData();
        // The table gets one blank row more than there are kinds. With four kinds it has rows 0 to
        // 4 and a count of 4, so a scan that starts at the count finds an item of frequency 0.
        rules.ItemTable.assign(kinds.size() + 1, vx::ItemRecord{});
        rules.ItemCount = static_cast<std::int16_t>(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            auto& r = rules.ItemTable[i];
            r.Name = kinds[i].name;
            r.ItemID = kinds[i].number;
            r.Level = kinds[i].level;
            r.Frequency = kinds[i].frequency;
            r.Price = kinds[i].price;
            // Flags are stored as -1 for true and 0 for false, the way Visual Basic stores a
            // Boolean.
            r.Cursed = kinds[i].cursed ? -1 : 0;
            r.Extras[3] = kinds[i].unique ? -1 : 0;
        }
    }
    static void Monsters(const std::vector<MonsterKindSpec>& kinds) {
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterTable.clear();
        for (const auto& k : kinds) {
            vx::MonsterRecord m;
            m.Name = k.name;
            m.ID = k.id;
            m.EncounterLevel = static_cast<std::uint8_t>(k.level);
            m.Frequency = k.frequency;
            monsters.MonsterTable.push_back(vx::ToMonsterTableEntry(m));
        }
        // As with the items, one blank row follows the kinds and is not part of the count.
        monsters.MonsterTable.emplace_back();
        monsters.MonsterCount = static_cast<std::int16_t>(kinds.size());
    }
    // Two plain tables: items of levels 1..3 and monsters of levels 2..4.
    static void PlainTables() {
        Items({{"Zero", 10, 1, 1},
               {"Dagger", 11, 1, 10, 40},
               {"Sword", 12, 2, 10, 80},
               {"Axe", 13, 3, 10, 120}});
        Monsters({{"Nobody", 100, 2, 1}, {"Rat", 101, 2, 10}, {"Wolf", 102, 3, 10}, {"Ogre", 103, 4, 10}});
    }
    // The wanted kind has to be set, because an entry of kind none would count as the empty
    // marker. An empty claimer makes the bounty open, any name makes it claimed.
    static vx::BountyRecord Entry(std::string claimedBy, std::string text = "b") {
        vx::BountyRecord b;
        b.WantedKind = vx::kWantedItem;
        b.Text = std::move(text);
        b.ClaimedBy = std::move(claimedBy);
        return b;
    }
    std::vector<vx::BountyRecord>& Table() { return vx::Bounties().BountyTable; }

    DepthMaze maze_;
    // The slots hold references to the objects declared just before them, so each pair must keep
    // its order: built first, destroyed last.
    vx::ScopedService<vx::MazeHooks> mazeSlot_{maze_};
    FixedPricing pricing_;
    vx::ScopedService<vx::BountyPricing> pricingSlot_{pricing_};
};

// Rnd values that pick: level draw, wanted kind, frequency limit.
constexpr float kLevelLow = 0.99F; // R = 100: level 0, raised to 2
// The values for a three-way choice lie one in each third of the range from 0 to 1, well away from
// the limits, so rounding cannot move a choice to its neighbour.
constexpr float kItem = 0.1F;      // wanted kind 0
constexpr float kKill = 0.5F;      // wanted kind 1
constexpr float kBring = 0.9F;     // wanted kind 2
constexpr float kAnyFreq = 0.5F;   // X = 50
constexpr float kOfferItem = 0.1F; // offered kind 0
constexpr float kOfferComp = 0.5F; // offered kind 1
constexpr float kOfferGold = 0.9F; // offered kind 2
constexpr float kNoExtra = 0.5F;   // Rnd x 100 = 50: no gold on top

// The play time would give the highest chance, yet no random number is drawn. The party check
// comes before the first draw and before anything is written.
TEST_F(BountyGeneratorTest, AnInternetPartyGetsNothingAndNoFileIsWritten) {
    users_.internetParty = true;
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold * 10;
    EXPECT_EQ(vx::qvGenerateBounty(), 0);
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_FALSE(Unseal(vx::kGameBountiesFile).has_value());
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(BountyGeneratorTest, NothingIsPostedWhileABillboardQuestionIsOpen) {
    PlainTables();
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold;
    vx::BountyTableHold hold;
    // A draw of 0.0 would pass any chance, so it is the hold alone that prevents a bounty. The
    // draw count of zero shows that the script was not touched.
    vb::ScriptRandom({0.0F});
    EXPECT_EQ(vx::qvGenerateBounty(), 0);
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

struct ChanceCase {
    std::string name;
    std::int64_t playSeconds;
    std::int64_t markSeconds;
    float draw; // Rnd of the first draw
    bool posted;
};

// The draw times 100 is compared with the chance. 600 seconds are 10 minutes, 10 x 1.25 = 12.5, so
// 12 passes and 13 does not. 3600 seconds would give 75 and are cut to 50. One second gives about
// 0.02 and is raised to 1.
class DrawChances : public BountyGeneratorTest, public testing::WithParamInterface<ChanceCase> {};

// The chance grows 1.25 points a minute from the mark: 1 at least, 50 at most.
TEST_P(DrawChances, FollowThePlayTimeSinceTheMark) {
    const auto& c = GetParam();
    PlainTables();
    vx::WorldClock().WorldUpdateSeconds = c.playSeconds * kGold;
    vx::BountyGenerator().BountyDrawMark = c.markSeconds * kGold;
    // A bounty: item Dagger for gold; then the next draw (1 percent) fails.
    vb::ScriptRandom({c.draw, kLevelLow, kItem, kAnyFreq, 0.3F, kOfferGold, 0.0F, 0, 0, 0, 0, 0.99F});
    // The result is -1 in both outcomes, so it says that the run was completed and not that a
    // bounty was posted.
    EXPECT_EQ(vx::qvGenerateBounty(), -1);
    EXPECT_EQ(!vx::Bounties().Empty(), c.posted);
    if (c.posted) {
        // After a bounty the mark moves to one second before now. The next chance in the same run
        // is then the minimum of 1 percent, which the closing 0.99 fails, and that ends the run.
        EXPECT_EQ(vx::BountyGenerator().BountyDrawMark, (c.playSeconds - 1) * kGold);
    } else {
        EXPECT_EQ(vx::BountyGenerator().BountyDrawMark, c.markSeconds * kGold);
    }
    // The file is written whether or not a bounty came.
    EXPECT_TRUE(Unseal(vx::kGameBountiesFile).has_value());
}
INSTANTIATE_TEST_SUITE_P(BountyGenerator, DrawChances,
                         testing::Values(ChanceCase{"TenMinutesGiveTwelveAndAHalf", 600, 0, 0.12F, true},
                                         ChanceCase{"TenMinutesRefuseThirteen", 600, 0, 0.13F, false},
                                         ChanceCase{"AnHourIsCappedAtFifty", 3600, 0, 0.495F, true},
                                         ChanceCase{"AnHourRefusesFiftyOne", 3600, 0, 0.51F, false},
                                         ChanceCase{"JustDrawnStillHasOne", 601, 600, 0.009F, true},
                                         ChanceCase{"JustDrawnRefusesTwo", 601, 600, 0.02F, false}),
                         vxtest::ParamName{});

TEST_F(BountyGeneratorTest, TheMarkIsAtLeastOneSecond) {
    PlainTables();
    vx::WorldClock().WorldUpdateSeconds = 0;
    // At a play time of 0 the mark would become -1 second and is raised to 1. kGold stands for one
    // second here, as times are kept in the same ten-thousandths as money.
    vb::ScriptRandom({0.0F, kLevelLow, kItem, kAnyFreq, 0.3F, kOfferGold, 0.0F, 0, 0, 0, 0, 0.99F});
    EXPECT_EQ(vx::qvGenerateBounty(), -1);
    EXPECT_EQ(vx::BountyGenerator().BountyDrawMark, kGold);
}

struct LevelCase {
    std::string name;
    int deepest;
    int levels;
    float draw;
    int level;
};

class BountyLevels : public BountyGeneratorTest, public testing::WithParamInterface<LevelCase> {};

// A kill bounty shows its level: the wanted kind is the one whose level is that of the draw.
TEST_P(BountyLevels, StayBetweenTwoAndTheDeepestInReach) {
    const auto& c = GetParam();
    // Each monster's number is 100 plus its level, so the wanted number alone shows which level
    // was hit.
    Monsters({{"Nobody", 100, 1, 1},
              {"L2", 102, 2, 10},
              {"L3", 103, 3, 10},
              {"L4", 104, 4, 10},
              {"L5", 105, 5, 10},
              {"L6", 106, 6, 10}});
    Items({{"Zero", 10, 1, 1}});
    maze_.deepest = c.deepest;
    maze_.levels = c.levels;
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold;
    // s lands on the kind of the expected level exactly; only it is within 1 after the scan.
    const float s = static_cast<float>(c.level - 1) / 7.0F + 0.01F;
    // The six kinds are scaled by seven. For level 4, s is 3 / 7 + 0.01, and times 7 that is 3.07,
    // so the scan starts at row 3, which is L4. The exact row matters because kinds one level away
    // would be accepted too.
    vb::ScriptRandom({0.0F, c.draw, kKill, kAnyFreq, s, kOfferGold, 0.0F, 0, 0, 0, 0, 0.99F});
    EXPECT_EQ(vx::qvGenerateBounty(), -1);
    ASSERT_FALSE(vx::Bounties().Empty());
    EXPECT_EQ(Table()[0].Level, c.level);
    EXPECT_EQ(Table()[0].WantedId, 100 + c.level);
}
// For the draw 0.2 the formula gives 83, 67, 50, 33 and 17 for o = 1 to 5. Four of these are above
// 21, hence level 4. At 0.99 R is 100, none is above it, and the level is raised from 0 to 2.
INSTANTIATE_TEST_SUITE_P(BountyGenerator, BountyLevels,
                         testing::Values(LevelCase{"OneLevelDungeonGivesTwo", 5, 1, 0.0F, 2},
                                         LevelCase{"NotBelowTheFirstGivesTwo", 1, 10, 0.0F, 2},
                                         // D = 5: 100 - 100 o / 6 > R holds for o = 1..4 when R = 21.
                                         LevelCase{"LowDrawGoesDeep", 5, 10, 0.2F, 4},
                                         LevelCase{"DeepestDrawIsCutToTheDeepest", 6, 6, 0.0F, 6},
                                         LevelCase{"HighDrawStaysAtTwo", 5, 10, 0.99F, 2}),
                         vxtest::ParamName{});

// In a pass, s picks the row where the scan starts. A kind that does not fit is either passed
// over, and the scan goes on to the next row, or it fails the pass, and a new s is drawn. The case
// names keep these two apart.
struct SearchCase {
    std::string name;
    std::vector<ItemKindSpec> items;
    std::vector<int> stocked; // item rows the store stocks
    std::vector<std::int16_t> found;
    std::vector<float> passes; // the s of each wanted pass
    std::int16_t wanted;       // 0: the search gives up
};

class WantedItemSearch : public BountyGeneratorTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(WantedItemSearch, TakesTheFirstFittingKindOfAPass) {
    const auto& c = GetParam();
    Items(c.items);
    Monsters({{"Nobody", 100, 2, 1}, {"Rat", 101, 2, 10}});
    for (int row : c.stocked)
        vx::Tables().StoreStock.push_back(vx::StoreStockEntry{static_cast<std::int16_t>(row), 0, {}});
    ByteBuilder index;
    for (auto n : c.found)
        index.I(n);
    // No index file is made for an empty list, so those cases also cover a search without one.
    if (!c.found.empty()) Seal(vx::kItemIndexFile, index.bytes);
    // Every pass takes a second; the sixth has passed the limit.
    vx::BountyGenerator().OnSearchPass = [] { vb::AdvanceClock(1.0); };
    std::vector<float> script{kLevelLow, kItem, kAnyFreq};
    script.insert(script.end(), c.passes.begin(), c.passes.end());
    // When a pass succeeds, the next values taken are these fillers and not the two behind them.
    // That works because 0.99 lies in the same third as kOfferGold, so the reward is gold in
    // either case. If the search gives up, fewer than eight are used.
    for (int i = 0; i < 8; ++i)
        script.push_back(0.99F); // further passes start past every kind
    script.insert(script.end(), {kOfferGold, 0.0F});
    vb::ScriptRandom(script);
    vx::BountyRecord b;
    const bool made = vx::MakeBounty(3, b);
    EXPECT_EQ(made, c.wanted != 0);
    if (made) {
        EXPECT_EQ(b.WantedId, c.wanted);
    }
}
// With three kinds, s = 0.3 gives 0.3 x 4 = 1.2 and starts at row 1, and 0.6 gives 2.4 and starts
// at row 2. In the stocked case row 1 fails the pass although row 2 would fit, so the second value
// is needed to reach it. In the case with the deep and the level 0 item one value is enough, as
// both are merely passed over.
INSTANTIATE_TEST_SUITE_P(
    BountyGenerator, WantedItemSearch,
    testing::Values(
        SearchCase{"FirstFitFromTheStart",
                   {{"Zero", 10, 1, 1}, {"A", 11, 1, 10}, {"B", 12, 2, 10}},
                   {},
                   {},
                   {0.3F},
                   11},
        SearchCase{"TooDeepAndLevelZeroArePassedOver",
                   {{"Zero", 10, 1, 1}, {"Deep", 11, 5, 10}, {"None", 12, 0, 10}, {"Ok", 13, 2, 10}},
                   {},
                   {},
                   {0.2F},
                   13},
        SearchCase{"TooCommonIsPassedOver",
                   {{"Zero", 10, 1, 1}, {"Common", 11, 1, 90}, {"Rare", 12, 1, 10}},
                   {},
                   {},
                   {0.3F},
                   12},
        SearchCase{"AStockedKindFailsThePass",
                   {{"Zero", 10, 1, 1}, {"Sold", 11, 1, 10}, {"Kept", 12, 1, 10}},
                   {1},
                   {},
                   {0.3F, 0.6F},
                   12},
        SearchCase{"AFoundUniqueFailsThePass",
                   {{"Zero", 10, 1, 1},
                    {"Crown", 11, 1, 10, 100, false, true},
                    {"Ring", 12, 1, 10, 100, false, true}},
                   {},
                   {11},
                   {0.3F, 0.6F},
                   12},
        SearchCase{"AnUnfoundUniqueIsTaken",
                   {{"Zero", 10, 1, 1}, {"Crown", 11, 1, 10, 100, false, true}},
                   {},
                   {99},
                   {0.4F},
                   11},
        SearchCase{
            "TableIndexZeroFailsThePass", {{"Zero", 10, 1, 1}, {"A", 11, 1, 10}}, {}, {}, {0.0F, 0.4F}, 11},
        SearchCase{"GivesUpAfterFiveSeconds", {{"Zero", 10, 1, 1}, {"A", 11, 1, 10}}, {}, {}, {}, 0}),
    vxtest::ParamName{});

// Five kinds are scaled by six: 0.2 gives 1.2, so row 1, and 0.7 gives 4.2, so row 4. Row 3 is
// stocked and costs its pass, even though row 4 behind it would have fitted.
TEST_F(BountyGeneratorTest, TheWantedMonsterIsWithinOneLevelAndNotInTheCompanionStore) {
    Items({{"Zero", 10, 1, 1}});
    Monsters({{"Nobody", 100, 2, 1},
              {"Deep", 101, 4, 10},
              {"Never", 102, 2, 0},
              {"Sold", 103, 3, 10},
              {"Near", 104, 3, 10}});
    vx::Tables().CompanionStoreStock.push_back(vx::StoreStockEntry{3, 103, {}});
    // Level 2. Pass 1 takes row 0 and fails; pass 2 passes over "Deep" (2 away) and "Never"
    // (no frequency) and takes "Sold", which fails; pass 3 takes "Near".
    vb::ScriptRandom({kLevelLow, kBring, kAnyFreq, 0.0F, 0.2F, 0.7F, kOfferGold, 0.0F});
    vx::BountyRecord b;
    ASSERT_TRUE(vx::MakeBounty(4, b));
    EXPECT_EQ(b.WantedKind, vx::kWantedCompanion);
    EXPECT_EQ(b.WantedId, 104);
    EXPECT_EQ(b.Level, 0); // only a kill names a level
}

TEST_F(BountyGeneratorTest, ACursedWantedItemIsAlwaysRewardedWithAnItem) {
    Items({{"Zero", 10, 1, 1}, {"Cursed", 11, 1, 10, 100, true}, {"Gift", 12, 2, 10}});
    Monsters({{"Nobody", 100, 2, 1}});
    // The offered kind is still drawn, as gold, and then overruled, so its value must stay in the
    // script. The 0.0 after it is the start of the reward scan, which settles neither on row 0 nor
    // on the wanted item but goes on to Gift in row 2.
    vb::ScriptRandom({kLevelLow, kItem, kAnyFreq, 0.3F, kOfferGold, 0.0F, kNoExtra});
    vx::BountyRecord b;
    ASSERT_TRUE(vx::MakeBounty(3, b));
    EXPECT_EQ(b.OfferedKind, vx::kOfferedItem);
    EXPECT_EQ(b.OfferedId, 12);
    EXPECT_EQ(b.Gold, 0);
}

struct RewardCase {
    std::string name;
    float wantedKind;
    float offeredKind;
    std::vector<float> passes;
    std::int16_t offered; // 0: the reward search gives up
};

// In the reward search a stocked kind is merely passed over, where in the wanted search it fails
// the pass. That is why one value of s is enough to get from row 1 to Dagger in row 4.
class RewardSearch : public BountyGeneratorTest, public testing::WithParamInterface<RewardCase> {};

// Items: Sword (level 2) is wanted; Dagger (1) fits, Sold is stocked, Same is the wanted
// number again, Far is 3 levels away. Monsters: Rat (2) is wanted; Wolf (3) fits, Pup has no
// frequency, Titan (5) is too far.
TEST_P(RewardSearch, TakesTheFirstAcceptableKindWithinTheLimits) {
    const auto& c = GetParam();
    Items({{"Zero", 10, 1, 1},
           {"Sword", 11, 2, 10},
           {"Sold", 12, 2, 10},
           {"Far", 13, 5, 10},
           {"Dagger", 14, 1, 10}});
    Monsters({{"Nobody", 100, 2, 1},
              {"Rat", 101, 2, 10},
              {"Pup", 102, 2, 0},
              {"Titan", 103, 5, 10},
              {"Wolf", 104, 3, 10}});
    vx::Tables().StoreStock.push_back(vx::StoreStockEntry{2, 12, {}});
    // The wanted thing: s = 0.2 lands on Sword (row 1) or Rat (row 1).
    std::vector<float> script{kLevelLow, c.wantedKind, kAnyFreq, 0.2F, c.offeredKind};
    script.insert(script.end(), c.passes.begin(), c.passes.end());
    // The extra gold is drawn after a reward has been found, so a search that gives up has no such
    // value in its script.
    if (c.offered != 0) script.push_back(kNoExtra);
    vb::ScriptRandom(script);
    vx::BountyRecord b;
    const bool made = vx::MakeBounty(3, b);
    EXPECT_EQ(made, c.offered != 0);
    if (made) {
        EXPECT_EQ(b.OfferedId, c.offered);
    }
}

std::vector<float> Passes(int n, float s) {
    return std::vector<float>(static_cast<std::size_t>(n), s);
}

// Five kinds scaled by six put 0.2 at row 1 and 0.99 at row 5, the blank row, where a pass ends
// with nothing. This search is limited by its number of passes and not by the clock, so a thousand
// such values use it up.
INSTANTIATE_TEST_SUITE_P(
    BountyGenerator, RewardSearch,
    testing::Values(RewardCase{"ItemForItemSkipsTheWantedStockedAndFar", kItem, kOfferItem, {0.2F}, 14},
                    RewardCase{"ItemForMonster", kBring, kOfferItem, {0.2F}, 11},
                    RewardCase{
                        "CompanionForMonsterSkipsTheWantedAndThoseWithout", kKill, kOfferComp, {0.2F}, 104},
                    RewardCase{"CompanionForItem", kItem, kOfferComp, {0.2F}, 101},
                    RewardCase{"APassThatTakesNothingIsTriedAgain", kItem, kOfferItem, {0.99F, 0.0F}, 14},
                    RewardCase{"ThousandFailedPassesGiveUp", kItem, kOfferItem, Passes(1000, 0.99F), 0}),
    vxtest::ParamName{});

TEST_F(BountyGeneratorTest, ARewardOutsideTheWorthWindowIsPassedOver) {
    Items({{"Zero", 10, 1, 1},
           {"Wanted", 11, 1, 10, 100},
           {"Costly", 12, 1, 10, 1000000},
           {"Fair", 13, 1, 10, 100}});
    Monsters({{"Nobody", 100, 2, 1}});
    // This replaces the huge limits from SetUp. With those, each kind would be worth 0 percent and
    // Costly would fit as well.
    vx::ComputeMaxWorths();
    // The case rests on Costly being worth over a tenth more than the wanted item. If the worth
    // rules change so that this no longer holds, the test stops here instead of failing for an
    // unclear reason.
    ASSERT_GT(vx::qvcharGetItemWorth(2), vx::qvcharGetItemWorth(1) * 11 / 10);
    // Both scans start at row 1, as 0.3 x 5 = 1.5. The reward scan passes over the wanted item
    // itself and Costly, and takes Fair, which has the same price as the wanted one.
    vb::ScriptRandom({kLevelLow, kItem, kAnyFreq, 0.3F, kOfferItem, 0.3F, kNoExtra});
    vx::BountyRecord b;
    ASSERT_TRUE(vx::MakeBounty(3, b));
    EXPECT_EQ(b.WantedId, 11);
    EXPECT_EQ(b.OfferedId, 13);
}

struct GoldCase {
    std::string name;
    float wantedKind;
    float offeredKind;
    std::vector<float> goldDraws;
    std::int64_t gold; // whole gold
};

class GoldAmounts : public BountyGeneratorTest, public testing::WithParamInterface<GoldCase> {};

// Wanted: Sword at 250 gold or Rat at a companion price of 250; offered Dagger at 50 or Wolf at 90.
TEST_P(GoldAmounts, AreRoundedToWholeGoldWithHalvesToEven) {
    const auto& c = GetParam();
    Items({{"Zero", 10, 1, 1}, {"Sword", 11, 2, 10, 250}, {"Dagger", 12, 2, 10, 50}});
    Monsters({{"Nobody", 100, 2, 1}, {"Rat", 101, 2, 10}, {"Wolf", 102, 2, 10}});
    // The prices are keyed by table row, so 1 is Rat and 2 is Wolf, not their monster numbers 101
    // and 102.
    pricing_.prices = {{1, 250 * kGold}, {2, 90 * kGold}};
    std::vector<float> script{kLevelLow, c.wantedKind, kAnyFreq, 0.3F, c.offeredKind};
    // A gold reward needs no search and so draws no s. Otherwise 0.6 x 4 = 2.4 starts the scan at
    // row 2, the offered kind.
    if (c.offeredKind != kOfferGold) script.push_back(0.6F); // s lands past the wanted row
    script.insert(script.end(), c.goldDraws.begin(), c.goldDraws.end());
    vb::ScriptRandom(script);
    vx::BountyRecord b;
    ASSERT_TRUE(vx::MakeBounty(3, b));
    EXPECT_EQ(b.Gold, c.gold * kGold);
}
// Exact halves are used on purpose: 137.5 goes up to 138 and 62.5 down to 62, both to the even
// neighbour, so ordinary rounding up would fail the third case. Gold on top needs a draw above
// 0.75, and 0.75 itself gives none. The amount is then a share of the price difference, not of the
// full price.
INSTANTIATE_TEST_SUITE_P(BountyGenerator, GoldAmounts,
                         testing::Values(
                             // 0.5 x 250 / 10 + 125 = 137.5: to 138.
                             GoldCase{"ItemForGoldHalfUpToEven", kItem, kOfferGold, {0.5F}, 138},
                             // 0 + 125 = 125.
                             GoldCase{"ItemForGoldAtLeastHalfThePrice", kItem, kOfferGold, {0.0F}, 125},
                             // 62.5 + 250 x 0 / 20 = 62.5: to 62.
                             GoldCase{"MonsterForGoldHalfDownToEven", kBring, kOfferGold, {0.0F}, 62},
                             // One in four: 0.5 x (250 - 50) = 100.
                             GoldCase{"GoldOnTopOfAnItem", kItem, kOfferItem, {0.8F, 0.5F}, 100},
                             GoldCase{"NoGoldThreeTimesInFour", kItem, kOfferItem, {0.75F}, 0},
                             // Rat 250 against Wolf 90: 0.25 x 160 = 40.
                             GoldCase{"GoldOnTopOfACompanion", kBring, kOfferComp, {0.8F, 0.25F}, 40}),
                         vxtest::ParamName{});

struct TextCase {
    std::string name;
    vx::BountyRecord bounty;
    std::string text;
};

// The gold is given in whole pieces and scaled here, so 1250 is stored as 12,500,000 and printed
// as "1,250".
vx::BountyRecord Made(std::int16_t wanted, std::int16_t wantedId, std::int16_t level, std::int16_t offered,
                      std::int16_t offeredId, std::int64_t gold) {
    vx::BountyRecord b;
    b.WantedKind = wanted;
    b.WantedId = wantedId;
    b.Level = level;
    b.OfferedKind = offered;
    b.OfferedId = offeredId;
    b.Gold = gold * kGold;
    return b;
}

class StoryTexts : public BountyGeneratorTest, public testing::WithParamInterface<TextCase> {};

// One phrase is drawn for each of the opening, the middle, the closing and the reward. A draw is
// made even where a block holds one phrase, which is why the scripts for a whole run carry four
// values for the text.
TEST_P(StoryTexts, AreMadeOfThePhrasesInOrder) {
    PlainTables();
    EXPECT_EQ(vx::BountyStoryText(GetParam().bounty), GetParam().text);
    EXPECT_EQ(vb::RandomDraws(), 4u);
}
// The ids are item and monster numbers, so 102 is found as Wolf although it is in row 2. A level
// is named just for a kill. A gold amount of 0 leaves out the amount and its words, so a gold
// reward of nothing ends as "RewardGold.".
INSTANTIATE_TEST_SUITE_P(
    BountyGenerator, StoryTexts,
    testing::Values(TextCase{"KillForCompanionAndGold", Made(1, 102, 7, 1, 103, 1250),
                             "OpenKill MidKill Wolf on level 7 CloseKill.  RewardComp Ogre and 1,250 gold."},
                    TextCase{"KillForCompanion", Made(1, 102, 7, 1, 103, 0),
                             "OpenKill MidKill Wolf on level 7 CloseKill.  RewardComp Ogre."},
                    TextCase{"ItemForItem", Made(0, 12, 0, 0, 11, 0),
                             "OpenItem MidItem Sword CloseItem.  RewardItem Dagger."},
                    TextCase{"BringForGold", Made(2, 101, 0, 2, 0, 1234567),
                             "OpenBring MidBring Rat CloseBring.  RewardGold 1,234,567 gold."},
                    TextCase{"GoldThatCameToNothing", Made(2, 101, 0, 2, 0, 0),
                             "OpenBring MidBring Rat CloseBring.  RewardGold."}),
    vxtest::ParamName{});

TEST_F(BountyGeneratorTest, APhraseIsDrawnFromItsBlockByTheCountText) {
    PlainTables();
    auto texts = Phrases();
    texts[4] = "3";
    texts[201] = "Second";
    texts[202] = "Third";
    SetPhrases(texts);
    // Count text 4 belongs to the block at 200. With a count of 3, 0.7 x 3 = 2.1 picks offset 2,
    // which is text 202, "Third".
    vb::ScriptRandom({0.7F, 0.0F, 0.0F, 0.0F});
    EXPECT_EQ(vx::BountyStoryText(Made(0, 12, 0, 2, 0, 0)), "Third MidItem Sword CloseItem.  RewardGold.");
}

TEST_F(BountyGeneratorTest, AMadeBountyGoesToTheHeadWithItsText) {
    PlainTables();
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold;
    auto older = Entry("");
    vx::qvAddBountyEntry(older);
    // Bring Rat for gold (62.5 + 0 = 62), then the second draw (1 percent) fails.
    vb::ScriptRandom({0.0F, kLevelLow, kBring, kAnyFreq, 0.3F, kOfferGold, 0.0F, 0, 0, 0, 0, 0.99F});
    pricing_.prices = {{1, 250 * kGold}};
    EXPECT_EQ(vx::qvGenerateBounty(), -1);
    ASSERT_EQ(Table().size(), 2u);
    EXPECT_EQ(Table()[0].Text, "OpenBring MidBring Rat CloseBring.  RewardGold 62 gold.");
    EXPECT_EQ(Table()[0].Number, 2);
    EXPECT_EQ(Table()[1].Text, "b");
    // Clearing the state before reading proves that the run itself saved the table, with the older
    // entry in it.
    vx::ResetBountyState();
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    EXPECT_EQ(Table().size(), 2u);
}

// Row 0 is the sole kind and cannot be taken, so no pass succeeds. At two seconds a pass the
// five-second limit is soon exceeded. Unlike a run whose chance fails, a run whose search gives up
// returns 0 and leaves the file unwritten, and it reports no error.
TEST_F(BountyGeneratorTest, AGivenUpSearchDropsTheBountyAndWritesNothing) {
    Items({{"Zero", 10, 1, 1}});
    Monsters({{"Nobody", 100, 2, 1}});
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold;
    vx::BountyGenerator().OnSearchPass = [] { vb::AdvanceClock(2.0); };
    vb::ScriptRandom({0.0F, kLevelLow, kItem, kAnyFreq});
    EXPECT_EQ(vx::qvGenerateBounty(), 0);
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_FALSE(Unseal(vx::kGameBountiesFile).has_value());
    // The streamed front() is evaluated only if the check fails, when there is at least one report
    // to show.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(BountyGeneratorTest, AHighestWorthOfZeroIsReported) {
    PlainTables();
    // Worth is judged as a percentage of the highest worth, which cannot be taken of zero. The
    // script ends with the s that finds the wanted item, so the error comes before a reward is
    // drawn.
    vx::Worths().MaxItemWorth = 0;
    vx::WorldClock().WorldUpdateSeconds = 4800 * kGold;
    vb::ScriptRandom({0.0F, kLevelLow, kItem, kAnyFreq, 0.3F});
    EXPECT_EQ(vx::qvGenerateBounty(), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(")HALL:qvGenerateBounty!"));
    EXPECT_FALSE(Unseal(vx::kGameBountiesFile).has_value());
}

struct TrimCase {
    std::string name;
    int entries;
    std::vector<int> open; // indexes of open entries
    std::size_t kept;
};

class Trimming : public BountyGeneratorTest, public testing::WithParamInterface<TrimCase> {};

// Two conditions must hold for each removal: more than 31 entries, and at least one of them open.
// Both are tested again after each removal, because the entry taken off may have been the last
// open one.
TEST_P(Trimming, RemovesTheOldestWhileOneIsOpen) {
    const auto& c = GetParam();
    Table().clear();
    // Each text is its entry's index, so the front and back texts show that entries were taken
    // from the end, where the oldest are.
    for (int i = 0; i < c.entries; ++i)
        Table().push_back(Entry("Ann", std::to_string(i)));
    for (int i : c.open)
        Table()[static_cast<std::size_t>(i)].ClaimedBy.clear();
    vx::TrimBountyTable();
    ASSERT_EQ(Table().size(), c.kept);
    EXPECT_EQ(Table().front().Text, "0");
    EXPECT_EQ(Table().back().Text, std::to_string(c.kept - 1));
}
// With entry 0 open, 40 shrink to 31, nine removals. With entry 39 open the first removal takes
// that very entry, none is open any more, and 39 stay. If all are claimed, even 40 are kept.
INSTANTIATE_TEST_SUITE_P(BountyGenerator, Trimming,
                         testing::Values(TrimCase{"AllClaimedStay", 40, {}, 40},
                                         TrimCase{"OnlyTheNewestOpen", 40, {0}, 31},
                                         TrimCase{"OnlyTheOldestOpen", 40, {39}, 39},
                                         TrimCase{"ThirtyOneStay", 31, {0, 1}, 31},
                                         TrimCase{"ThirtyTwoLoseOne", 32, {5}, 31}),
                         vxtest::ParamName{});

} // namespace
