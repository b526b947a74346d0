// The steps the maze's heartbeat runs for each member, without the dungeon window, as
// tables with the generator scripted and its draws counted: quicksand and lava with their
// item losses, the healing and draining squares, poison, disease and paralysis, old age and
// the death check.
#include "client/maze/cell_hazards.hpp"
#include "client/rules/ailments_and_death.hpp"
#include "client/rules/death.hpp"
#include "tests/client/screens/dungeon/heartbeat_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;

// An index into a member's Conditions. The tests below use 0 for poison, 1 for disease and 2 for
// paralysis in the same array.
constexpr std::size_t kLevitatingCondition = 3;

enum class Holding { Nothing, Item, GuildItem };

// `draws` does double duty: it scripts the generator and its size is the exact number of draws
// expected, so a row with one value also states that no second roll takes place.
struct QuicksandCase {
    const char* name;
    int level;
    float levitating;
    int hits;
    std::vector<float> draws;
    Holding slotOne;
    int hitsAfter;
    bool died;
    bool lost;
};

// The first draw decides whether an item is tried: on level 1 0.03 passes and 0.04 does not, while
// on level 25 even 0.99 passes. The second picks the slot: 0.0 finds slot 1, where the item lies,
// and 0.03 an empty one. The hits lost equal the level, so 30 on level 25 leaves 5, and 3 on level
// 3 leaves 0 and kills.
const QuicksandCase kQuicksandCases[] = {
    {"LevelOneTriesBelowFour", 1, 0, 20, {0.03f, 0.0f}, Holding::Item, 19, false, true},
    {"LevelOneSkipsAtFour", 1, 0, 20, {0.04f}, Holding::Item, 19, false, false},
    {"GuildIssuedItemsStay", 1, 0, 20, {0.0f, 0.0f}, Holding::GuildItem, 19, false, false},
    {"AnEmptySlotLosesNothing", 1, 0, 20, {0.0f, 0.03f}, Holding::Item, 19, false, false},
    {"LevelTwentyFiveAlwaysTries", 25, 0, 30, {0.99f, 0.0f}, Holding::Item, 5, false, true},
    {"ThreeHitsOnLevelThreeDie", 3, 0, 3, {0.99f}, Holding::Nothing, 0, true, false},
    {"LevitationKeepsClear", 3, 1, 3, {}, Holding::Item, 3, false, false},
};

class QuicksandTest : public HeartbeatTest, public testing::WithParamInterface<QuicksandCase> {};

TEST_P(QuicksandTest, SinksTakesTheLevelInHitsAndMayDestroyAnItem) {
    const auto& k = GetParam();
    // A party of two makes the message name the member; the returned reference is member 0, the
    // one the hazard is run for.
    auto& c = MakeUsableParty(2);
    c.MazeLevel = static_cast<std::int16_t>(k.level);
    c.Hits = static_cast<std::int16_t>(k.hits);
    c.Conditions[kLevitatingCondition] = k.levitating;
    if (k.slotOne != Holding::Nothing) Give(0, 1, Item("Rope", 0, 0, k.slotOne == Holding::GuildItem));
    // The modifier's value is 0 because the damage comes from the member's maze level, not from
    // the cell.
    Cell({{vx::ModQuickSand, 0}});
    vb::ScriptRandom(k.draws);
    EXPECT_EQ(vx::heartbeat::QuicksandHazard(0), k.died);
    // Counting the draws catches a roll too many or too few even when the hits and the inventory
    // come out right.
    EXPECT_EQ(vb::RandomDraws(), k.draws.size());
    EXPECT_EQ(c.Hits, k.hitsAfter);
    EXPECT_EQ(c.DeathState != 0, k.died);
    // A table index of 0 or below means an empty slot. It is expected both after a loss and where
    // nothing was given, so the guild item's row demands that the item is still there.
    EXPECT_EQ(c.Inventory[1].TableIndex <= 0, k.lost || k.slotOne == Holding::Nothing);
    // A levitating member is passed over entirely, without message, redraw or sound, so the
    // expectations below do not apply to it.
    if (k.levitating != 0) {
        EXPECT_TRUE(dungeon_.lines.empty());
        return;
    }
    EXPECT_THAT(dungeon_.ColouredLines(), ElementsAre("1 \"Arin\" is Sinking!"));
    EXPECT_EQ(Redraws(7), 1u);
    if (k.lost) {
        ASSERT_FALSE(party_.log.empty());
        EXPECT_EQ(party_.log[0], "QUICKSAND: Rope Destroyed!");
        EXPECT_EQ(sounds_.Sounds("VXSPlayWaveObject").front(), vx::heartbeat::kItemLostSound);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, QuicksandTest, testing::ValuesIn(kQuicksandCases), ParamName());

struct LavaCase {
    const char* name;
    float levitating;
    int fireResistance;
    int hits;
    std::vector<float> draws;
    int itemBase; // the item in slot 1: its guild level base x damage modifier 1
    int hitsAfter;
    bool lost;
};

// Level 6: a walking member burns 15 a tick, a levitating one 7.5 (rounded to even).
const LavaCase kLavaCases[] = {
    {"WalkingBurnsFifteen", 0, 0, 20, {0.99f}, 10, 5, false},
    {"LevitatingBurnsHalfRoundedDown", 1, 0, 20, {0.99f}, 10, 12, false},
    {"LevitatingBurnsHalfRoundedUp", 1, 0, 21, {0.99f}, 10, 14, false},
    {"FullResistanceTakesNothing", 0, 100, 20, {0.99f}, 10, 20, false},
    {"ResistanceAboveAHundredHeals", 0, 150, 20, {0.99f}, 10, 28, false},
    {"SurvivalCappedAtNinetyEightLoses", 0, 0, 40, {0.19f, 0.0f, 0.985f}, 200, 25, true},
    {"SurvivalCappedAtNinetyEightKeeps", 0, 0, 40, {0.19f, 0.0f, 0.975f}, 200, 25, false},
    {"NoSurvivalLosesOnAnyDraw", 0, 0, 40, {0.19f, 0.0f, 0.001f}, 0, 25, true},
    {"NoTryAboveTwenty", 0, 0, 40, {0.21f}, 0, 25, false},
    {"LevitationHalvesTheTry", 1, 0, 40, {0.10f}, 0, 32, false},
};

// The damage of 15 is scaled by the resistance before it is taken: 100 leaves nothing, and 150
// turns it into a gain of 7.5, so 20 becomes 27.5 and is stored as 28. Halves go to the even
// number: a levitating member with 20 hits ends at 12.5, stored as 12, and one with 21 at 13.5,
// stored as 14.
class LavaTest : public HeartbeatTest, public testing::WithParamInterface<LavaCase> {};

// An item is tried when the first draw is low enough: 0.19 passes and 0.21 does not, and for a
// levitating member 0.10 already fails. The second draw picks the slot and the third is held
// against the item's survival. A base of 200 is capped at 98, so 0.985 destroys the shield and
// 0.975 spares it; with a base of 0 even 0.001 destroys it.
TEST_P(LavaTest, BurnsByDepthLevitationAndResistance) {
    const auto& k = GetParam();
    auto& c = MakeUsableParty(1);
    c.MazeLevel = 6;
    // The burn cry is expected with a 1 beside it, as the recovery sound is in AilmentTest, which
    // also sets the sex to 1.
    c.Sex = 1;
    c.Hits = static_cast<std::int16_t>(k.hits);
    c.Conditions[kLevitatingCondition] = k.levitating;
    c.Resistances[0] = static_cast<std::int16_t>(k.fireResistance);
    // A damage modifier of 1 keeps the product equal to the base, so the table's itemBase is the
    // survival figure before the cap.
    Give(0, 1, Item("Shield", k.itemBase, 1));
    Cell({{vx::ModLava, 0}});
    vb::ScriptRandom(k.draws);
    // The result is not looked at: the lowest row still leaves 5 hits, so this table has no death
    // to report.
    vx::heartbeat::LavaHazard(0);
    EXPECT_EQ(vb::RandomDraws(), k.draws.size());
    EXPECT_EQ(c.Hits, k.hitsAfter);
    EXPECT_THAT(dungeon_.ColouredLines(), ElementsAre("1 You are getting Fried!"));
    // The list is compared whole and in order: the lava, then the member's cry, and after a loss
    // the lava a second time.
    std::vector<std::pair<int, int>> expected{{vx::heartbeat::kLavaSound, -1},
                                              {vx::heartbeat::kBurnCrySound, 1}};
    if (k.lost) expected.emplace_back(vx::heartbeat::kLavaSound, -1);
    EXPECT_EQ(sounds_.ObjectSounds(), expected);
    EXPECT_EQ(c.Inventory[1].TableIndex <= 0, k.lost);
    EXPECT_EQ(party_.log.empty(), !k.lost);
    if (k.lost) {
        EXPECT_EQ(party_.log[0], "LAVA: Shield Destroyed!");
        EXPECT_EQ(sounds_.Sounds("qvQueueWave"), std::vector<int>{vx::heartbeat::kItemLostSound});
    }
}
INSTANTIATE_TEST_SUITE_P(Table, LavaTest, testing::ValuesIn(kLavaCases), ParamName());

TEST_F(HeartbeatTest, HazardLinesNameTheMemberOnlyInALargerParty) {
    MakeUsableParty(1);
    Member(0).MazeLevel = 1;
    Member(0).Hits = 50;
    vx::Party().ActiveCharacter = 0;
    Cell({{vx::ModQuickSand, 0}, {vx::ModLava, 0}});
    // One draw for each hazard; 0.99 is too high for an item to be tried on level 1, so no loss
    // message gets in between the lines.
    vb::ScriptRandom({0.99f, 0.99f});
    vx::heartbeat::QuicksandHazard(0);
    vx::heartbeat::LavaHazard(0);
    // The party is built anew, so level and hits are set again, while the lines recorded so far
    // stay. The four expected lines therefore cover both halves, and the second half names the
    // active member too, since the party's size decides.
    MakeUsableParty(2);
    for (int i : {0, 1}) {
        Member(i).MazeLevel = 1;
        Member(i).Hits = 50;
    }
    vb::ScriptRandom({0.99f, 0.99f});
    vx::heartbeat::QuicksandHazard(0);
    vx::heartbeat::LavaHazard(0);
    EXPECT_THAT(dungeon_.lines, ElementsAre("You are Sinking!", "You are getting Fried!",
                                            "\"Arin\" is Sinking!", "\"Arin\" is getting Fried!"));
}

TEST_F(HeartbeatTest, AnotherMembersItemLossCarriesItsName) {
    MakeUsableParty(2);
    vx::Party().ActiveCharacter = 0;
    // On level 25 the try succeeds whatever the draw, so 0.5 passes and 0.0 then picks the slot
    // with the rope. The owner is not the active character, which is why the log line starts with
    // the name.
    Member(1).MazeLevel = 25;
    Member(1).Hits = 50;
    Give(1, 1, Item("Rope"));
    Cell({{vx::ModQuickSand, 0}});
    vb::ScriptRandom({0.5f, 0.0f});
    vx::heartbeat::QuicksandHazard(1);
    ASSERT_FALSE(party_.log.empty());
    EXPECT_EQ(party_.log[0], "\"Bela\": QUICKSAND: Rope Destroyed!");
}

// The three values before and the three after stand for the member's hits, its spell points and
// its first companion's hits, so a row also shows which of them a square must leave alone.
struct SquareCase {
    const char* name;
    int kind;
    int value;
    int hits;
    int spellPoints;
    int companionHits;
    int hitsAfter;
    int spellPointsAfter;
    int companionHitsAfter;
};

// Members have 30 maximum hits and 100 maximum spell points; the companion 10 maximum hits.
const SquareCase kSquareCases[] = {
    {"RegenHitsStopsAtTheMaximum", vx::ModRegenHits, 5, 28, 50, 3, 30, 50, 8},
    {"RegenHitsSkipsADeadMemberButNotItsCompanion", vx::ModRegenHits, 5, 0, 50, 3, 0, 50, 8},
    {"RegenHitsLeavesADeadCompanion", vx::ModRegenHits, 5, 10, 50, 0, 15, 50, 0},
    {"RegenSpellsStopsAtTheMaximum", vx::ModRegenSpells, 5, 10, 98, 3, 10, 100, 3},
    {"RegenSpellsSkipsADeadMember", vx::ModRegenSpells, 5, 0, 50, 3, 0, 50, 3},
    {"DrainHitsStopsAtZero", vx::ModDrainHits, 10, 4, 50, 3, 0, 50, 3},
    {"DrainSpellsStopsAtZero", vx::ModDrainSpells, 5, 10, 3, 3, 10, 0, 3},
    {"DrainSpellsSkipsADeadMember", vx::ModDrainSpells, 5, 0, 30, 3, 0, 30, 3},
};

class SquareTest : public HeartbeatTest, public testing::WithParamInterface<SquareCase> {};

// Healing stops at the maximum, 28 + 5 giving 30, and draining stops at 0, 4 - 10 giving 0. A
// member with 0 hits gets nothing back, but its living companion is still healed from 3 to 8; a
// companion with 0 hits stays at 0.
TEST_P(SquareTest, HealsOrDrainsWithinBounds) {
    const auto& k = GetParam();
    auto& c = MakeUsableParty(1);
    c.MaxHits = 30;
    c.Hits = static_cast<std::int16_t>(k.hits);
    c.SpellPoints = static_cast<std::int16_t>(k.spellPoints);
    c.Companions[0].MonsterType = 1;
    c.Companions[0].MaxHits = 10;
    c.Companions[0].Hits = static_cast<std::int16_t>(k.companionHits);
    // The second modifier of the same kind must have no effect: in the dead companion's row 10
    // hits become 15, where a further 99 would take the member to the maximum of 30.
    Cell({{k.kind, k.value}, {k.kind, 99}});
    vx::heartbeat::CellModifierEffects(0);
    EXPECT_EQ(c.Hits, k.hitsAfter);
    EXPECT_EQ(c.SpellPoints, k.spellPointsAfter);
    EXPECT_EQ(c.Companions[0].Hits, k.companionHitsAfter);
    // These squares work without chance; a draw here would shift the scripted numbers of later
    // heartbeat steps.
    EXPECT_EQ(vb::RandomDraws(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Table, SquareTest, testing::ValuesIn(kSquareCases), ParamName());

// `valueAfter` is the condition left after one heartbeat. Recovery goes down a step at a time, so
// the sound is expected where the step reaches 0 and not where 2 becomes 1 or 3 becomes 2.
struct AilmentCase {
    const char* name;
    std::size_t condition;
    float value;
    int constitution;
    int resistance;
    std::vector<float> draws;
    float valueAfter;
    int hitsAfter; // from 50
    bool recoverySound;
};

// A failed roll costs hits: poison of 1 takes 50 to 48, disease of 3 takes 50 to 47. A successful
// one lowers the condition and costs none. Below zero the two differ: poison of -2 makes no draw
// and changes nothing, while disease of -2 draws, keeps its value and adds 2 hits.
const AilmentCase kAilmentCases[] = {
    {"PoisonRecoversFromOneEightyOfTwoHundred", 0, 1, 10, 0, {0.9f}, 0, 50, true},
    {"PoisonHurtsBelowOneEighty", 0, 1, 10, 0, {0.895f}, 1, 48, false},
    {"PoisonResistanceRaisesTheRoll", 0, 1, 10, 50, {0.6f}, 0, 50, true},
    {"PoisonTwoStepsDown", 0, 2, 10, 0, {0.99f}, 1, 50, false},
    {"NegativePoisonDoesNothing", 0, -2, 10, 0, {}, -2, 50, false},
    {"DiseaseRecoversAStepAboveOneNinetyFive", 1, 3, 18, 0, {0.96f}, 2, 50, false},
    {"DiseaseHurtsByItsSize", 1, 3, 18, 0, {0.955f}, 3, 47, false},
    {"NegativeDiseaseHealsByItsSize", 1, -2, 18, 0, {0.99f}, -2, 52, false},
};

class AilmentTest : public HeartbeatTest, public testing::WithParamInterface<AilmentCase> {};

TEST_P(AilmentTest, RollsAgainstPoisonAndDisease) {
    const auto& k = GetParam();
    auto& c = MakeUsableParty(1);
    c.Hits = 50;
    c.Sex = 1;
    // The constitution is split into a base and a modifier of 2, so 10 is stored as 8 + 2, and the
    // rows hold only if the roll uses the sum.
    c.Attributes[3] = static_cast<std::int16_t>(k.constitution - 2);
    c.AttributeModifiers[3] = 2;
    c.Conditions[k.condition] = k.value;
    // Poison is resisted by entry 5 and disease by entry 4, so the resistance has to follow the
    // condition under test.
    c.Resistances[k.condition == 0 ? 5 : 4] = static_cast<std::int16_t>(k.resistance);
    vb::ScriptRandom(k.draws);
    vx::heartbeat::Ailments(0);
    EXPECT_EQ(vb::RandomDraws(), k.draws.size());
    EXPECT_EQ(c.Conditions[k.condition], k.valueAfter);
    EXPECT_EQ(c.Hits, k.hitsAfter);
    EXPECT_EQ(sounds_.ObjectSounds().size(), k.recoverySound ? 1u : 0u);
    if (k.recoverySound) {
        EXPECT_EQ(sounds_.ObjectSounds()[0], std::make_pair(vx::heartbeat::kRecoveredSound, 1));
    }
    // The condition display is redrawn when the value changed, not on each roll; a member who just
    // loses hits causes no redraw of field 12.
    EXPECT_EQ(Redraws(12), k.valueAfter != k.value ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Table, AilmentTest, testing::ValuesIn(kAilmentCases), ParamName());

struct ParalysisChanceCase {
    const char* name;
    float paralyzed;
    int guildLevel;
    int constitution;
    int resistance;
    float chance;
};

// The result is a percentage held between 5 and 90, whatever the size of the paralysis. Guild
// levels 0 and -3 count as 1, which is why both rows expect the same 75.2759 as the first.
const ParalysisChanceCase kParalysisChances[] = {
    {"Middle", 10, 1, 10, 0, 75.2759f},
    {"WithGuildAndResistance", 12, 3, 14, 5, 70.8212f},
    {"CappedAtNinety", 1000, 1, 0, 0, 90},
    {"FloorOfFive", 1, 10, 18, 0, 5},
    {"GuildLevelZeroCountsAsOne", 10, 0, 10, 0, 75.2759f},
    {"NegativeGuildLevelCountsAsOne", 10, -3, 10, 0, 75.2759f},
};

// The function works on its four arguments alone, so this suite does without the party fixture.
class ParalysisChanceTest : public testing::TestWithParam<ParalysisChanceCase> {};

TEST_P(ParalysisChanceTest, HoldAgainstResistanceClamped) {
    const auto& k = GetParam();
    // The table gives four decimals and the value is a float, so the comparison allows 0.001.
    EXPECT_NEAR(vx::heartbeat::ParalysisChance(k.paralyzed, k.guildLevel, k.constitution, k.resistance),
                k.chance, 0.001);
}
INSTANTIATE_TEST_SUITE_P(Table, ParalysisChanceTest, testing::ValuesIn(kParalysisChances), ParamName());

struct ParalysisRollCase {
    const char* name;
    float paralyzed;
    float draw;
    int groupFirst; // monGetGroup's answer
    bool freed;
};

// 1000 holds with the capped chance of 90.
const ParalysisRollCase kParalysisRolls[] = {
    {"FreedAboveTheChance", 1000, 0.90f, 0, true},
    {"HeldAtTheChance", 1000, 0.89f, 0, false},
    {"FreedWhenTheGroupIsEmpty", 1000, 0.0f, -1, true},
};

class ParalysisRollTest : public HeartbeatTest, public testing::WithParamInterface<ParalysisRollCase> {};

// With the chance capped at 90, a draw of 0.90 frees and 0.89 holds. An empty group, answered as
// -1, frees even on 0.0, but the draw is still made, so one draw is expected in all three rows.
TEST_P(ParalysisRollTest, AGoodRollOrAnEmptyGroupFrees) {
    const auto& k = GetParam();
    auto& c = MakeUsableParty(2);
    // The other member is made active, so the message for member 0 has to carry its name.
    vx::Party().ActiveCharacter = 1;
    c.Hits = 50;
    c.Conditions[2] = k.paralyzed;
    heartbeat_.firstSubGroup = k.groupFirst;
    vb::ScriptRandom({k.draw});
    vx::heartbeat::Ailments(0);
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_EQ(c.Conditions[2] == 0, k.freed);
    if (!k.freed) {
        EXPECT_TRUE(dungeon_.lines.empty());
        return;
    }
    // Freeing goes through the monsters' own call and not just through the condition; the exact
    // match also rules out further calls to the environment.
    EXPECT_THAT(heartbeat_.calls, ElementsAre("monParalyzeCharacter 0 1 0"));
    EXPECT_THAT(dungeon_.ColouredLines(), ElementsAre("3 \"Arin\" is no longer paralyzed!"));
    EXPECT_EQ(sounds_.ObjectSounds(),
              (std::vector<std::pair<int, int>>{{vx::heartbeat::kRecoveredSound, 0}}));
    EXPECT_EQ(Redraws(12), 1u);
}
INSTANTIATE_TEST_SUITE_P(Table, ParalysisRollTest, testing::ValuesIn(kParalysisRolls), ParamName());

struct OldAgeCase {
    const char* name;
    int lifeSpan;
    float ageDays;
    std::vector<float> draws;
    bool dies;
};

// A life span of 100 years: 36135 days are 99 per cent, 35770 days 98, 73000 days 200.
const OldAgeCase kOldAgeCases[] = {
    {"NinetyNineDiesBelowFive", 100, 36135, {0.04f}, true},
    {"NinetyNineLivesAtFive", 100, 36135, {0.05f}, false},
    {"TwoHundredDiesBelowTen", 100, 73000, {0.09f}, true},
    {"TwoHundredLivesAtTen", 100, 73000, {0.10f}, false},
    {"ExactlyNinetyEightLives", 100, 35770, {}, false},
    {"YoungLives", 100, 3650, {}, false},
    {"NoLifeSpanLives", 0, 73000, {}, false},
    {"NegativeLifeSpanLives", -5, 73000, {}, false},
};

class OldAgeTest : public HeartbeatTest, public testing::WithParamInterface<OldAgeCase> {};

// Age counts in years of 365 days against the race's life span: 36135 / 36500 is 0.99. The roll
// starts above 98 per cent, so exactly 98 makes no draw. At 99 per cent a draw below 0.05 kills,
// at 200 per cent one below 0.10. A life span of 0 or less means no death of age and no draw.
TEST_P(OldAgeTest, DiesOfAgePastNinetyEightPerCent) {
    const auto& k = GetParam();
    auto& c = MakeUsableParty(1);
    c.Hits = 50;
    c.Race = 1;
    // The life span belongs to the race and not to the member, so row 1 of the race table is
    // changed and the member is given race 1.
    vx::RulesData().RaceTable[1].Field60 = static_cast<std::int16_t>(k.lifeSpan);
    c.AgeDays = k.ageDays;
    vb::ScriptRandom(k.draws);
    vx::heartbeat::NaturalDeath(0);
    EXPECT_EQ(vb::RandomDraws(), k.draws.size());
    EXPECT_EQ(c.DeathState != 0, k.dies);
    EXPECT_EQ(party_.log.size(), k.dies ? 1u : 0u);
    if (k.dies) {
        EXPECT_EQ(party_.log[0], "You have died of natural causes.");
    }
}
INSTANTIATE_TEST_SUITE_P(Table, OldAgeTest, testing::ValuesIn(kOldAgeCases), ParamName());

TEST_F(HeartbeatTest, AnotherMemberDiesOfAgeByName) {
    MakeUsableParty(2);
    vx::Party().ActiveCharacter = 0;
    Member(1).Hits = 50;
    Member(1).Race = 1;
    vx::RulesData().RaceTable[1].Field60 = 100;
    Member(1).AgeDays = 73000;
    // 0.0 lies below the limit at 200 per cent, so the death is certain and the test is about the
    // wording for a member who is not the active one.
    vb::ScriptRandom({0.0f});
    vx::heartbeat::NaturalDeath(1);
    EXPECT_THAT(party_.log, ElementsAre("\"Bela\" has died of natural causes."));
}

// The limit lies between the two members: 0 hits is death and 1 hit is life. The function itself
// sets the death state, so a caller needs no further step for that after a true answer.
TEST_F(HeartbeatTest, DeathCheckTakesAMemberBelowOneHit) {
    MakeUsableParty(2);
    Member(0).Hits = 0;
    Member(1).Hits = 1;
    EXPECT_TRUE(vx::heartbeat::DeathCheck(0));
    EXPECT_FALSE(vx::heartbeat::DeathCheck(1));
    EXPECT_EQ(Member(0).DeathState, vx::kDeathDead);
    EXPECT_EQ(Member(1).DeathState, 0);
    // The count covers both calls together, so it does not tell which of them redrew the hits.
    EXPECT_EQ(Redraws(7), 2u);
}

} // namespace
} // namespace vxtest
