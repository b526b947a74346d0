#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_blow_effects.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/monsters/monster_combat_fixture.hpp"

namespace {

constexpr std::int64_t kGold = 10000; // one gold as Currency

// A thief of level 10 and strength 1 (thief power 10) against a party without Thieving: the
// guard is the theft roll itself, so the margin is that roll - 20. The gold taken is
// Int(Rnd x 2.452 x 10 x (maze level 2) / guild level 5): 4 for 0.5. A fleeing thief is
// blocked on a roll up to 2 x the character's Dexterity 10 - the Imp's Dexterity + 25: 45 for
// the Imp's 0.
class TheftTest : public monstertest::MonsterCombatTest {
  protected:
    void SetUp() override {
        MonsterCombatTest::SetUp();
        SetKind([](vx::MonsterRecord& k) { k.SpecialAttack[13] = 1; });
        Leader().Gold = 100 * kGold;
        ring_ = AddItem("Ring", 1, 10);
    }
    // The blow (a miss on the character); the two rolls of poison and disease come first.
    bool Blow(std::vector<float> rolls, int target = 0) {
        rolls.insert(rolls.begin(), {0.5f, 0.5f});
        vb::ScriptRandom(rolls);
        int damage = 0;
        return vx::monMonsterAttack2(0, 0, reports_table_, 0, target, damage, kGroup);
    }
    const vx::AttackReport& Report(int target = 0) const {
        return reports_table_[0][static_cast<std::size_t>(target)];
    }
    vx::CombatAction& Order() { return vx::Party().CombatActions[0]; }

    vx::AttackReports reports_table_{};
    int ring_ = 0;
};

struct MarginCase {
    const char* name;
    float theftRoll; // the roll is Int(x * 100)
    std::int32_t gold;
    bool item;
    std::uint64_t draws;
};
void PrintTo(const MarginCase& c, std::ostream* os) {
    *os << c.name;
}

const MarginCase kMargins[] = {
    {"a margin of 50 steals nothing", 0.705f, 0, false, 4},
    {"a margin of 49 steals gold only", 0.695f, 4, false, 6},
    {"a margin of 10 steals gold and tries for an item", 0.305f, 4, true, 8},
    {"a margin of 11 does not try for an item", 0.315f, 4, false, 6},
};

class MarginTest : public TheftTest, public testing::WithParamInterface<MarginCase> {};

TEST_P(MarginTest, TheMarginDecidesWhatIsTaken) {
    const MarginCase& c = GetParam();
    Leader().Inventory[7].TableIndex = static_cast<std::int16_t>(ring_);
    // roll, guard, gold, item slot 7 (only used for an item), flight, block (30 of 45).
    std::vector<float> rolls{c.theftRoll, 0.5f, 0.5f};
    if (c.item) rolls.push_back(0.14f);
    rolls.insert(rolls.end(), {0.2f, 0.3f});

    EXPECT_TRUE(Blow(rolls));

    EXPECT_EQ(vb::RandomDraws(), c.draws);
    EXPECT_EQ(Report().SpecialAmounts[13], c.gold);
    EXPECT_EQ(Report().SpecialBlows[13], c.gold > 0 ? 1 : 0);
    EXPECT_EQ(Report().ItemsStolen, c.item ? 1 : 0);
    EXPECT_EQ(Leader().Gold, (100 - c.gold) * kGold);
    EXPECT_EQ(Leader().Inventory[7].TableIndex, c.item ? -1 : ring_);
    EXPECT_EQ(Order().StolenGold, c.gold * kGold)
        << "a thief that stays or is blocked keeps it for the character";
    EXPECT_EQ(Logged("Imp: \"Thanks for the Ring, Ayla!\""), c.item);
    const bool theft = c.gold > 0 || c.item;
    EXPECT_EQ(sounds_.calls,
              theft ? std::vector<std::string>{"VXSPlayWaveObject 12 -1"} : std::vector<std::string>{});
    // An item always makes the thief run; the block roll is the eighth draw.
    if (c.item) {
        ASSERT_EQ(lines_.lines.size(), 1u);
        EXPECT_EQ(lines_.ColouredLines()[0], "3 You blocked the monster from running away!");
    } else {
        EXPECT_TRUE(lines_.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Margins, MarginTest, testing::ValuesIn(kMargins),
                         [](const testing::TestParamInfo<MarginCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

TEST_F(TheftTest, GoldNeverFallsBelowZero) {
    Leader().Gold = 2 * kGold + 6000; // 2.6 gold: all of it, rounded to whole gold
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.2f}));
    EXPECT_EQ(Report().SpecialAmounts[13], 3);
    EXPECT_EQ(Leader().Gold, 0);
    EXPECT_EQ(Order().StolenGold, 3 * kGold);
}

TEST_F(TheftTest, SafeSlotsAreNeverTaken) {
    // Equipped, guild-issued and empty slots; slots 0 and 1 cannot be drawn at all.
    const int badge = AddItem("Badge", 1, 10);
    vx::RulesData().ItemTable[static_cast<std::size_t>(badge)].UseCode = 500;
    Leader().Inventory[0].TableIndex = Leader().Inventory[1].TableIndex = static_cast<std::int16_t>(ring_);
    Leader().Inventory[2].TableIndex = static_cast<std::int16_t>(ring_);
    Leader().Inventory[2].Equipped = 1;
    Leader().Inventory[3].TableIndex = static_cast<std::int16_t>(badge);
    for (float slot : {0.0f, 0.03f, 0.99f, 0.06f}) { // slots 2, 3, 40 (empty) and 4 (empty)
        reports_table_ = {};
        EXPECT_TRUE(Blow({0.305f, 0.5f, 0.5f, slot, 0.2f}));
        EXPECT_EQ(Report().ItemsStolen, 0) << slot;
    }
    EXPECT_EQ(Leader().Inventory[0].TableIndex, ring_);
    EXPECT_EQ(Leader().Inventory[1].TableIndex, ring_);
    EXPECT_EQ(Leader().Inventory[2].TableIndex, ring_);
    EXPECT_EQ(Leader().Inventory[3].TableIndex, badge);
}

TEST_F(TheftTest, ACompanionsBlowRobsTheCharacter) {
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.2f}, 1));
    EXPECT_EQ(Report(1).SpecialAmounts[13], 4);
    EXPECT_EQ(Leader().Gold, 96 * kGold);
}

TEST_F(TheftTest, ACharacterWithoutATargetKeepsNothingOnTheOrderAndNoFlightIsDrawn) {
    Order().TargetGroup = -1;
    EXPECT_FALSE(Blow({0.695f, 0.5f, 0.5f}));
    EXPECT_EQ(vb::RandomDraws(), 5u);
    EXPECT_EQ(Order().StolenGold, 0);
    EXPECT_EQ(Leader().Gold, 96 * kGold);
}

TEST_F(TheftTest, TheGuardCountsTheActiveDefenderAndTheRobbedCharactersWounds) {
    Order().Action = 2; // Defend: a guard of 40 becomes 60, a margin of 40
    EXPECT_TRUE(Blow({0.405f, 0.5f, 0.5f, 0.2f}));
    EXPECT_EQ(Report().SpecialAmounts[13], 4);
    reports_table_ = {};
    Order().Action = 0;
    // 25 melee damage of 50 maximum hits this turn take 50 off a guard of 99.
    reports_table_[0][0].MeleeDamage = 25;
    EXPECT_TRUE(Blow({0.995f, 0.5f, 0.5f, 0.2f}));
    EXPECT_EQ(Report().SpecialAmounts[13], 4);
}

TEST_F(TheftTest, AGuildLevelOfZeroCountsAsOneAndIsReportedOnce) {
    Leader().Guilds[0].Level = 0;
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.2f}));
    EXPECT_EQ(Report().SpecialAmounts[13], 24); // Int(0.5 x 49.04)
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.2f}));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_.front(),
              "Error 'Division by zero' occurred in (VEXMOR)modVEXMORMonsters:monMonsterAttack2!");
}

struct ShareCase {
    const char* name;
    std::int16_t container;
    std::int16_t opened;
    std::int16_t monsterDexterity;
    std::vector<float> shareRoll;
    std::int64_t treasureAfter; // of 90 gold, two monsters left behind
};
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

const ShareCase kShares[] = {
    {"without a container the share is taken", 0, 0, 0, {}, 60},
    {"from an opened chest the share is taken", 2, -1, 0, {}, 60},
    {"equal Dexterity lets the thief take it on a roll of 49", 2, 0, 10, {0.485f}, 60},
    {"equal Dexterity keeps it on a roll of 50", 2, 0, 10, {0.495f}, 90},
    {"a nimble character keeps a closed box whole", 1, 0, 0, {0.005f}, 90},
};

class ShareTest : public TheftTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(ShareTest, AnEscapedThiefTakesAShareOfTheTreasure) {
    const ShareCase& c = GetParam();
    SetKind([&c](vx::MonsterRecord& k) { k.Stats[5] = c.monsterDexterity; });
    vx::TreasureInfo& treasure = vx::GroupTreasure(kGroup);
    treasure.Gold = 90 * kGold;
    treasure.ContainerKind = c.container;
    treasure.Opened = c.opened;
    // roll, guard, gold 4, flight 51 (runs), block 51 (escapes: over 45, or 35 against equal
    // Dexterity), the next monster's two draws in the kill, the share roll, and the new front
    // monster's two draws.
    std::vector<float> rolls{0.695f, 0.5f, 0.5f, 0.505f, 0.505f, 0.5f, 0.5f};
    rolls.insert(rolls.end(), c.shareRoll.begin(), c.shareRoll.end());
    rolls.insert(rolls.end(), {0.5f, 0.5f});

    EXPECT_TRUE(Blow(rolls));

    EXPECT_EQ(vb::RandomDraws(), 11u + c.shareRoll.size());
    EXPECT_EQ(vx::GroupTreasure(kGroup).Gold, c.treasureAfter * kGold);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 2);
    EXPECT_EQ(Order().StolenGold, 0) << "an escaped thief's loot is lost";
    EXPECT_EQ(Leader().Gold, 96 * kGold);
    EXPECT_EQ(sounds_.calls,
              (std::vector<std::string>{"VXSPlayWaveObject 12 -1", "VXSPlayWaveObject 34 -1"}));
}

INSTANTIATE_TEST_SUITE_P(Shares, ShareTest, testing::ValuesIn(kShares),
                         [](const testing::TestParamInfo<ShareCase>& p) {
                             return "case" + std::to_string(p.index);
                         });

TEST_F(TheftTest, TheLastThiefGoneMovesTheTargetOnAndTheChestWithoutGoldGoes) {
    vx::GroupSlot(kGroup, 0).Count = 1;
    vx::GroupSlot(kGroup, 2) = SubGroup(kindIndex_, 2);
    Order().TargetGroup = 0;
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.505f, 0.505f}));
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Count, 0);
    EXPECT_EQ(Order().TargetGroup, 2);
}

TEST_F(TheftTest, AThiefWhoseTargetStillHasMonstersLeavesTheTargetAlone) {
    vx::GroupSlot(kGroup, 0).Count = 1;
    vx::GroupSlot(kGroup, 1) = SubGroup(kindIndex_, 2);
    Order().TargetGroup = 1;
    EXPECT_TRUE(Blow({0.695f, 0.5f, 0.5f, 0.505f, 0.505f}));
    EXPECT_EQ(Order().TargetGroup, 1);
}

} // namespace
