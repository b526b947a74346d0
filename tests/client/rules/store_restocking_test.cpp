// Store restocking with scripted draws: the chance, the level cap, the pick and walk, the
// variants, the 9-unit limit, row 0, zero frequencies and the multiplayer game.
#include <gtest/gtest.h>

#include "client/data/game_tables.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/store_restocking.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/rules/party_fixture.hpp"

namespace rulestest {
namespace {

class DepthMaze : public FakeMaze {
  public:
    using FakeMaze::FakeMaze;
    int deepest = 4;
    int levels = 3;
    int DeepestLevelReached() override { return deepest; }
    int MaxMazeLevel() override { return levels; }
};

class RestockTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        vx::ResetRestocking();
        vx::InstallService<vx::MazeHooks>(&depth_);
        vx::WorldClock().WorldUpdateSeconds = 2400 * 10000LL; // chance 50
        vb::ResetRandom();
    }
    // An item kind of class `itemClass` at `level` with `frequency`; the stock sized to the table.
    static int AddStockItem(int itemClass, int level, int frequency, std::int32_t mask = 0) {
        auto k = Kind("Stock " + std::to_string(vx::RulesData().ItemCount), itemClass);
        k.Level = static_cast<std::int16_t>(level);
        k.Frequency = static_cast<std::int16_t>(frequency);
        k.AlignmentMask = mask;
        const int row = AddItem(k);
        vx::Tables().StoreStock.assign(static_cast<std::size_t>(vx::RulesData().ItemCount) + 1, {});
        return row;
    }
    static std::array<std::int16_t, 5> Stock(int row) {
        return vx::Tables().StoreStock.at(static_cast<std::size_t>(row)).Amount;
    }
    DepthMaze depth_{party_.calls};
};

TEST_F(RestockTest, ChanceGrowsWithTimeBetweenOneAndFifty) {
    const std::pair<std::int64_t, float> cases[] = {
        {-10, 1.0F}, {0, 1.0F}, {480, 10.0F}, {2400, 50.0F}, {4800, 50.0F}, {100000, 50.0F},
    };
    for (const auto& [seconds, chance] : cases)
        EXPECT_FLOAT_EQ(vx::RestockChance(seconds * 10000), chance) << seconds;
}

// One restock: chance, cap, class 1, the walk, then the next chance fails.
TEST_F(RestockTest, OneUnitOfThePickedKind) {
    const int row = AddStockItem(1, 1, 10);
    vb::ScriptRandom({0.0F, 0.0F, 0.5F, 0.0F, 0.99F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(row)[0], 1);
    EXPECT_EQ(vx::Tables().StoreStock[static_cast<std::size_t>(row)].Kind, row);
    EXPECT_EQ(vx::Tables().StoreStock[static_cast<std::size_t>(row)].Number, vx::ItemKind(row).ItemID);
    EXPECT_EQ(vx::Restocking().LastStoreRestock, 2399 * 10000LL);
    EXPECT_EQ(vb::RandomDraws(), 5u);
}

TEST_F(RestockTest, NoRestockWhenTheChanceRollFails) {
    const int row = AddStockItem(1, 1, 10);
    vb::ScriptRandom({0.51F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(row)[0], 0);
    EXPECT_EQ(vb::RandomDraws(), 1u);
}

// Row 0 matches class 0 but is never stocked: the pick starts again.
TEST_F(RestockTest, RowZeroIsNeverStocked) {
    const int row = AddStockItem(1, 1, 10);
    vb::ScriptRandom({0.0F, 0.0F, 0.0F, 0.5F, 0.0F, 0.99F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(0)[0], 0);
    EXPECT_EQ(Stock(row)[0], 1);
}

// A kind with frequency 0 is never chosen by the walk, even on a roll of 0.
TEST_F(RestockTest, ZeroFrequencyIsNeverChosen) {
    const int never = AddStockItem(1, 1, 0);
    const int row = AddStockItem(1, 1, 10);
    vb::ScriptRandom({0.0F, 0.0F, 0.5F, 0.0F, 0.99F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(never)[0], 0);
    EXPECT_EQ(Stock(row)[0], 1);
}

TEST_F(RestockTest, NineUnitsAreTheLimit) {
    const int row = AddStockItem(1, 1, 10);
    vx::Tables().StoreStock[static_cast<std::size_t>(row)].Amount[0] = 9;
    vb::ScriptRandom({0.0F, 0.0F, 0.5F, 0.0F, 0.99F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(row)[0], 9);
}

// Variants: a mask below 2 gives 0; otherwise marks are drawn until one's bit is set; a
// mask without bits 0 to 3 gives 0 without a draw.
TEST_F(RestockTest, AlignmentVariants) {
    struct Case {
        std::int32_t mask;
        std::vector<float> variantDraws;
        int variant;
    };
    const Case cases[] = {{0, {}, 0}, {1, {}, 0}, {8, {0.0F, 0.8F}, 3}, {6, {0.3F}, 1}, {16, {}, 0}};
    for (const auto& k : cases) {
        vx::ResetRestocking();
        vb::ResetRandom();
        vx::RulesData().ItemTable.clear();
        vx::RulesData().ItemCount = 0;
        const int row = AddStockItem(1, 1, 10, k.mask);
        std::vector<float> draws = {0.0F, 0.0F, 0.5F, 0.0F};
        draws.insert(draws.end(), k.variantDraws.begin(), k.variantDraws.end());
        draws.push_back(0.99F);
        vb::ScriptRandom(draws);
        vx::qvReplenishStore();
        EXPECT_EQ(Stock(row)[static_cast<std::size_t>(k.variant)], 1) << k.mask;
        EXPECT_EQ(vb::RandomDraws(), draws.size()) << k.mask;
    }
}

// The cap L from the roll: a deep party (A = 5) may get level-5 stock on a low roll; a high
// roll holds it at 2. A shallow one (A = 2) never goes past 2.
TEST_F(RestockTest, LevelCapFollowsDepth) {
    struct Case {
        int deepest, levels;
        float capRoll;
        bool stocked;
    };
    const Case cases[] = {{10, 20, 0.0F, true}, {10, 20, 0.999F, false}, {10, 3, 0.0F, false}};
    for (const auto& k : cases) {
        vx::ResetRestocking();
        vb::ResetRandom();
        vx::RulesData().ItemTable.clear();
        vx::RulesData().ItemCount = 0;
        depth_.deepest = k.deepest;
        depth_.levels = k.levels;
        const int row = AddStockItem(1, 5, 10);
        vb::ScriptRandom({0.0F, k.capRoll, 0.5F, 0.0F, 0.99F});
        vx::qvReplenishStore();
        EXPECT_EQ(Stock(row)[0] > 0, k.stocked) << k.deepest << " " << k.levels << " " << k.capRoll;
    }
}

// Nothing acceptable: the pass gives up after its picks and the call ends.
TEST_F(RestockTest, NothingAcceptableEndsThePass) {
    auto k = Kind("Cursed", 1);
    k.Level = 1;
    k.Frequency = 10;
    k.Cursed = 1;
    const int row = AddItem(k);
    vx::Tables().StoreStock.assign(static_cast<std::size_t>(vx::RulesData().ItemCount) + 1, {});
    vb::ScriptRandom({0.0F});
    vx::qvReplenishStore();
    EXPECT_EQ(Stock(row)[0], 0);
}

TEST_F(RestockTest, MultiplayerGameLeavesTheStoresAlone) {
    const int row = AddStockItem(1, 1, 10);
    party_.multiplayer = true;
    vb::ScriptRandom({0.0F, 0.0F, 0.5F, 0.0F, 0.99F});
    vx::qvReplenishStore();
    vx::qvReplenishCStore();
    EXPECT_EQ(Stock(row)[0], 0);
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

} // namespace
} // namespace rulestest
