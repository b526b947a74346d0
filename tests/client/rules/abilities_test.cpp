/*
 * Checks the ability values, the skill percentages derived from them, and the lookups of guild
 * levels and spells against numbers worked out by hand. Each test builds a party member, guilds,
 * monsters or spells in the shared tables, calls a rule and compares its result. The ability rule
 * also leaves the guild, factor and level behind its best value in a shared state, which several
 * tests read after the call. Failing input is checked too: most such calls return a value and file
 * a report, and a repeated error is reported once.
 */
#include "client/rules/abilities.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

using Factors = std::array<float, 9>;

// Guilds are added to the shared tables in order, so the first one a test adds is guild 0, and a
// member belongs to a guild by having a level above 0 in it.
class AbilitiesTest : public GameRulesTest {
  protected:
    // The party's one member, in one guild at `level` whose factor for `kind` is `factor`.
    static vx::CharacterRecord& MemberWithOneGuild(int kind, float factor, std::int16_t level) {
        auto& c = MakeParty(1);
        // Factors of the other kinds stay 0, so a rule that reads the wrong kind shows up as a
        // wrong value.
        Factors factors{};
        factors[static_cast<std::size_t>(kind)] = factor;
        AddGuild(factors);
        c.Guilds[0].Level = level;
        return c;
    }
};

TEST_F(AbilitiesTest, NoGuildGivesNothing) {
    auto& c = MakeParty(1);
    // High factors and attributes make sure that the zero results come from the missing guild
    // level alone.
    AddGuild(Factors{5, 5, 5, 5, 5, 5, 5, 5, 5});
    c.Attributes = {18, 18, 18, 18, 18, 18};
    vx::AbilityState().BestAbilityGuild = 3;
    for (int kind = 0; kind <= 8; ++kind) {
        EXPECT_EQ(vx::qvcharGetAbility(0, kind, true), 0.0f) << kind;
        EXPECT_EQ(vx::AbilityState().BestAbilityFactor, 0.0f);
        EXPECT_EQ(vx::AbilityState().BestAbilityLevel, 0);
    }
    // Factor and level are cleared on entry, but the guild keeps its last value. A caller must
    // look at the level or factor before using the guild.
    EXPECT_EQ(vx::AbilityState().BestAbilityGuild, 3) << "not reset by a call that finds no guild";
    EXPECT_EQ(vx::qvcharGetIDSkill(0), 0.0f);
    EXPECT_TRUE(reports_.empty());
}

// All three guilds come to 6. Only a larger value replaces the best so far, so guild 0 stays the
// winner, and the factor 2 and level 3 left behind are its own.
TEST_F(AbilitiesTest, EqualValuesLeaveTheLowerGuild) {
    auto& c = MakeParty(1);
    AddGuild(Factors{0, 2});
    AddGuild(Factors{0, 3});
    AddGuild(Factors{0, 2});
    c.Guilds[0].Level = 3; // 6
    c.Guilds[1].Level = 2; // 6
    c.Guilds[2].Level = 3; // 6
    EXPECT_EQ(vx::qvcharGetAbility(0, vx::kBackstabbing, false), 6.0f);
    EXPECT_EQ(vx::AbilityState().BestAbilityGuild, 0);
    EXPECT_EQ(vx::AbilityState().BestAbilityFactor, 2.0f);
    EXPECT_EQ(vx::AbilityState().BestAbilityLevel, 3);
}

// One guild at level L with factor F for the kind; Wisdom, Intelligence, Dexterity given.
struct AbilityCase {
    std::string name;
    // Also the position of the factor in a guild's list of nine.
    int kind;
    float factor;
    std::int16_t level;
    std::int16_t intelligence, wisdom, dexterity, wisdomModifier;
    // Dungeon level, 0 in the city; it lowers Thieving and Perception in these cases.
    std::int16_t mazeLevel;
    // Passed as the third argument; for Thieving it drops the monster term and the clamp.
    bool outOfDungeon;
    float expected;
};

class AbilityFormulaTest : public AbilitiesTest, public testing::WithParamInterface<AbilityCase> {};

TEST_P(AbilityFormulaTest, ValueOfTheBestGuild) {
    const auto& p = GetParam();
    auto& c = MemberWithOneGuild(p.kind, p.factor, p.level);
    // Attributes 1, 2 and 5 are Intelligence, Wisdom and Dexterity. The rest keep the values
    // MakeParty gives them.
    c.Attributes[1] = p.intelligence;
    c.Attributes[2] = p.wisdom;
    c.Attributes[5] = p.dexterity;
    c.AttributeModifiers[2] = p.wisdomModifier;
    c.MazeLevel = p.mazeLevel;
    EXPECT_NEAR(vx::qvcharGetAbility(0, p.kind, p.outOfDungeon), p.expected, 1e-4);
    EXPECT_TRUE(reports_.empty());
}

// Thieving: S = Wis/4 + Dex/2; E = Exp(Log(L+1)/Log(15)); v = S + (4.5+E)(F/10 x 14) - P x 1.5
// with P = Log(2) x 4 x Log(maze + 1) x 1.25 x 1.25 out of the fight.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AbilityFormulaTest,
    testing::Values(
        // S 7, E 1.29170, (4.5 + E) x 7 = 40.54189, P 0.
        AbilityCase{"ThievingInTheCity", 0, 5, 1, 10, 8, 10, 0, 0, false, 47.54189f},
        // Maze 2 without the monster term: P = 0.69315 x 4 x 1.37327 x 1.25 = 4.75937, less 7.13906.
        AbilityCase{"ThievingOutOfTheFightNotClamped", 0, 5, 1, 10, 8, 10, 0, 2, true, 40.40283f},
        AbilityCase{"BackstabFactorTimesLevel", 1, 2.5f, 7, 10, 10, 10, 0, 0, false, 17.5f},
        AbilityCase{"MultipleSwings", 3, 0.5f, 3, 10, 10, 10, 0, 0, false, 1.5f},
        // (Log(110)/1.75 - 2.3) x 9 / 2 + 0.6
        AbilityCase{"Fighting", 4, 3, 10, 10, 10, 10, 0, 0, false, 2.33695f},
        // (2 + Log(4)/Log(1.25)) x 0.6 + (10 + 0/4) = 14.92754
        AbilityCase{"PerceptionInTheCity", 5, 2, 4, 10, 10, 10, 0, 0, false, 14.92754f},
        // Lowered by 80 at dungeon level 40, then raised to the floor of 5.
        AbilityCase{"PerceptionDeepIsClampedUp", 5, 2, 4, 10, 10, 10, 0, 40, false, 5.0f},
        // (5 + Log(30)/Log(1.25)) x 1.5 + (18 + 2/4) = 48.86329; the modifier counts a quarter.
        AbilityCase{"PerceptionModifierQuarter", 5, 5, 30, 10, 18, 10, 2, 0, false, 48.86329f},
        AbilityCase{"PerceptionHighIsClampedDown", 5, 20, 999, 10, 18, 10, 0, 0, false, 90.0f},
        // 10/10 + 12/10 + (4.5 + Exp(Log(4)/Log(15))) x 2.8
        AbilityCase{"Language", 6, 4, 3, 12, 10, 10, 0, 0, false, 19.47176f},
        AbilityCase{"BreathingIsTheFactor", 7, 3, 9, 10, 10, 10, 0, 0, false, 3.0f},
        AbilityCase{"SightIsTheFactor", 8, 1.5f, 1, 10, 10, 10, 0, 0, false, 1.5f}),
    vxtest::ParamName());

// The monster is found through the member's cell group: group 4 names monster 900, and its row in
// the table gives the level. The first row, 800 with level 3, is a decoy that would give another
// penalty if the row were taken without matching the number.
TEST_F(AbilitiesTest, ThievingInTheDungeonCountsTheGroupMonsterAndIsClamped) {
    auto& c = MakeParty(1);
    AddGuild(Factors{5});
    c.Guilds[0].Level = 1;
    c.Attributes[2] = 8;
    c.Attributes[5] = 10;
    c.MazeLevel = 2;
    c.CellGroup = 4;
    env_.groupMonsters[4] = 900;
    AddMonster(800, 3);
    AddMonster(900, 10);
    // P = Log(10) x 4 x Log(3) x 1.25 x 1.25 = 15.81192; 47.54189 - 23.71788.
    EXPECT_NEAR(vx::qvcharGetAbility(0, vx::kThieving, false), 23.82644f, 1e-4);
    c.MazeLevel = 10;
    Monster(1).SetIntegerAt(vx::kMonsterLevelAt, 50);
    // Log(50) x 4 x Log(11) x 1.25 x 1.25 is about 58.6, and 1.5 times that takes 47.5 down to
    // about -40, which is raised to the floor of 5.
    EXPECT_EQ(vx::qvcharGetAbility(0, vx::kThieving, false), 5.0f);
    c.Guilds[0].Level = 900;
    Guild(0).AbilityFactor[0] = 40;
    c.MazeLevel = 1;
    Monster(1).SetIntegerAt(vx::kMonsterLevelAt, 1);
    // A level 1 monster gives Log(1) = 0 and so no penalty, and the high level and factor carry
    // the value far beyond the ceiling of 98.
    EXPECT_EQ(vx::qvcharGetAbility(0, vx::kThieving, false), 98.0f);
    EXPECT_GT(vx::qvcharGetAbility(0, vx::kThieving, true), 98.0f) << "out of the dungeon there is no clamp";
    EXPECT_TRUE(reports_.empty());
}

TEST_F(AbilitiesTest, AMonsterOfLevelZeroIsGuardedAndReportedOnce) {
    auto& c = MakeParty(1);
    AddGuild(Factors{5});
    c.Guilds[0].Level = 1;
    c.MazeLevel = 2;
    c.CellGroup = 4;
    env_.groupMonsters[4] = 900;
    // The penalty takes the logarithm of the monster's level, which does not exist for 0.
    AddMonster(900, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vx::qvcharGetAbility(0, vx::kThieving, false), 0.0f);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(
        reports_[0],
        "Error 'Invalid procedure call or argument' occurred in (VEXMOR)QVMainModule2:qvcharGetAbility!");
    // Three calls fail the same way: the first is reported and the other two are only counted.
    EXPECT_EQ(vx::SuppressedRuleReports(), 2);
}

TEST_F(AbilitiesTest, BestValueSoFarOnAnError) {
    auto& c = MakeParty(1);
    AddGuild(Factors{0, 2});
    AddGuild(Factors{0, 3});
    c.Guilds[0].Level = 4;
    c.Guilds[1].Level = 1;
    // The loop over the guild table reaches index 16 while a character holds 0 to 15. By then
    // guild 0 has given 2 x 4 = 8 and guild 1 has given 3, so the best so far, 8, is returned with
    // the report.
    vx::RulesData().GuildTable.resize(17); // one guild more than a character record holds
    EXPECT_EQ(vx::qvcharGetAbility(0, vx::kBackstabbing, false), 8.0f);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'Subscript out of range' occurred in (VEXMOR)QVMainModule2:qvcharGetAbility!");
}

// Skill: CInt((X - Low) / (High - Low) x 100), 0 or more.
TEST_F(AbilitiesTest, SkillRanges) {
    // The two guilds differ in their first two factors, so a range that reads the wrong guild
    // gives another number.
    AddGuild(Factors{5, 2, 2, 2, 3, 2, 4, 1, 1});
    AddGuild(Factors{1, 4, 1, 1, 3, 2, 4, 1, 1});
    EXPECT_NEAR(vx::qvcharGetSkillLow(vx::kThieving), 37.53764f, 1e-4);
    EXPECT_NEAR(vx::qvcharGetSkillHigh(vx::kThieving), 241.19803f, 1e-3);
    EXPECT_NEAR(vx::qvcharGetSkillLow(vx::kLanguage), 4.45419f, 1e-4);
    EXPECT_NEAR(vx::qvcharGetSkillHigh(vx::kLanguage), 127.22349f, 1e-3);
    // Low reads guild 0's factor, High the largest factor.
    EXPECT_NEAR(vx::qvcharGetSkillLow(vx::kBackstabbing), 0.03663873f, 1e-7);
    // Level 999 with the largest factor, 4: Log(999/999 + 1) x 100 x Log(5) / 3 = 37.186. The Low
    // value has level 1 and guild 0's factor 2: Log(1/999 + 1) x 100 x Log(3) / 3 = 0.0366.
    EXPECT_NEAR(vx::qvcharGetSkillHigh(vx::kBackstabbing), 37.18591f, 1e-4);
    // The Fighting formula at the ends of the level range: (Log(101)/1.75 - 2.3) x 4.5 + 0.6 =
    // 2.11745 at level 1, and with Log(1099) 8.25554 at level 999.
    EXPECT_NEAR(vx::qvcharGetSkillLow(vx::kFighting), 2.11745f, 1e-4);
    EXPECT_NEAR(vx::qvcharGetSkillHigh(vx::kFighting), 8.25554f, 1e-4);
    EXPECT_NEAR(vx::qvcharGetSkillLow(vx::kPerception), 5.06377f, 1e-4);
    EXPECT_NEAR(vx::qvcharGetSkillHigh(vx::kPerception), 34.77124f, 1e-4);
    EXPECT_EQ(vx::qvcharGetSkillLow(vx::kBreathing), 0.0f);
    // The upper end is 10 although both guilds give Sight a factor of 1, so it does not follow the
    // guild table.
    EXPECT_EQ(vx::qvcharGetSkillHigh(vx::kSight), 10.0f);
}

struct SkillCase {
    std::string name;
    int kind;
    float factor;
    std::int16_t level;
    std::int16_t wisdom, dexterity;
    // Whole percent of the way from Low to High.
    std::int16_t expected;
};

class SkillTest : public AbilitiesTest, public testing::WithParamInterface<SkillCase> {};

TEST_P(SkillTest, Percentage) {
    const auto& p = GetParam();
    auto& c = MemberWithOneGuild(p.kind, p.factor, p.level);
    Factors high{};
    // The member has no level in this second guild; it matters only for the largest factor that
    // the High value uses.
    high[1] = 4; // Fmax of the swing kinds
    AddGuild(high);
    c.Attributes[2] = p.wisdom;
    c.Attributes[5] = p.dexterity;
    c.MazeLevel = 30; // the skill never counts the dungeon
    EXPECT_EQ(vx::qvcharGetSkill(0, p.kind), p.expected);
    EXPECT_TRUE(reports_.empty());
}

// The percentage has a floor of 0 but no ceiling at 100: a factor of 30 in a range of 0 to 10
// gives 300.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SkillTest,
    testing::Values(
        // X = 7 x (E(1) + 4.5) + 7 - P0 x 1.5 = 43.03764: (43.03764 - 37.53764) / 203.66039 = 2.7%.
        SkillCase{"Thieving", 0, 5, 1, 8, 10, 3},
        // Below the Low value: 0.
        SkillCase{"ThievingBelowLowIsZero", 0, 0.5f, 1, 2, 2, 0},
        // X = Log(10/999 + 1) x 100 x Log(3) / 3 = 0.36475 in 0.03664 .. 37.18591.
        SkillCase{"Backstabbing", 1, 2, 10, 10, 10, 1},
        // (2.33695 - 2.11745) / (8.25554 - 2.11745) = 3.58%.
        SkillCase{"Fighting", 4, 3, 10, 10, 10, 4},
        // Log(L + 1) here: (Log(5)/Log(1.25) + 2) x 0.6 + 10 = 15.52754 -> 35.
        SkillCase{"PerceptionUsesLevelPlusOne", 5, 2, 4, 10, 10, 35},
        // Factor x 10, halves to even: 2.5 gives 2 and 12.5 gives 12.
        SkillCase{"BreathingQuarterIsTwo", 7, 0.25f, 1, 10, 10, 2},
        SkillCase{"SightOneAndAQuarterIsTwelve", 8, 1.25f, 1, 10, 10, 12},
        SkillCase{"BreathingAboveHighPassesHundred", 7, 30, 1, 10, 10, 300}),
    vxtest::ParamName());

TEST_F(AbilitiesTest, SkillWithoutARangeIsGuardedAndReportedOnce) {
    auto& c = MakeParty(1);
    AddGuild(); // no guild gives Critical Hit a factor: Low and High are both 0
    c.Guilds[0].Level = 5;
    // Low equals High, so the rule divides 0 by 0, which Visual Basic reports as Overflow and not
    // as Division by zero. The result is then 0.
    EXPECT_EQ(vx::qvcharGetSkill(0, vx::kCriticalHit), 0);
    EXPECT_EQ(vx::qvcharGetSkill(0, vx::kCriticalHit), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "Error 'Overflow' occurred in (VEXMOR)QVMainModule2:qvcharGetSkill!");
}

TEST_F(AbilitiesTest, SpellLevelIsHalfTheGuildLevelRoundedUp) {
    auto& c = MakeParty(1);
    AddGuild();
    AddGuild();
    AddGuild();
    const int spell = AddSpell(12);
    // The 3 does not hold the spell back until level 3: levels 1 and 2 already give spell level 1
    // below.
    Spell(spell).SetGuildLevel(1, 3);
    Spell(spell).SetGuildLevel(2, -2); // not taught yet
    const std::array<std::int16_t, 4> expected = {1, 1, 2, 2};
    for (std::int16_t level = 1; level <= 4; ++level) {
        c.Guilds[1].Level = level;
        // Rounding up makes levels 1 and 2 give 1, and 3 and 4 give 2.
        EXPECT_EQ(vx::GetBestSpellGuildLevel(0, spell), expected[static_cast<std::size_t>(level - 1)])
            << level;
    }
    EXPECT_EQ(vx::AbilityState().BestSpellGuild, 1);
    c.Guilds[1].Level = 7;
    // Guilds 2 and 0 now have the higher level, but neither teaches the spell, so guild 1 decides
    // with 7 / 2 rounded up to 4.
    c.Guilds[2].Level = 20;
    c.Guilds[0].Level = 20; // the spell is not taught in guild 0
    EXPECT_EQ(vx::GetBestSpellGuildLevel(0, spell), 4);
    c.Guilds[1].Level = 0;
    EXPECT_EQ(vx::GetBestSpellGuildLevel(0, spell), 0);
}

TEST_F(AbilitiesTest, SpellRowOfANumber) {
    AddSpell(40);
    AddSpell(12);
    AddSpell(12);
    // The number occurs in rows 1 and 2, and the first match wins. An unknown number gives -1,
    // which must not be used as a row.
    EXPECT_EQ(vx::qvcharGetSpellFromIndex(12), 1);
    EXPECT_EQ(vx::qvcharGetSpellFromIndex(40), 0);
    EXPECT_EQ(vx::qvcharGetSpellFromIndex(99), -1);
}

TEST_F(AbilitiesTest, MaxGuildLevelAndIdentificationSkill) {
    auto& c = MakeParty(1);
    AddGuild();
    AddGuild();
    c.Guilds[0].Level = 3;
    c.Guilds[1].Level = 7;
    // Only two guilds were added, so this level lies beyond the guild count and must not win.
    c.Guilds[5].Level = 90; // not a guild of the system
    EXPECT_EQ(vx::qvcharGetMaxGuildLevel(0), 7);
    c.Attributes[1] = 12;
    c.Attributes[2] = 14;
    c.AttributeModifiers[1] = 1;
    c.AttributeModifiers[2] = -1;
    // (26 / 2) x Log(12 / 10 + 1) = 13 x 0.78846 = 10.24995
    EXPECT_NEAR(vx::qvcharGetIDSkill(0), 10.24995f, 1e-4);
}

TEST_F(AbilitiesTest, SpellPointsAndProtection) {
    auto& c = MakeParty(1);
    c.Attributes[1] = 12;
    c.Attributes[2] = 15;
    // (12 + 15) x 10 / 2 = 135.
    EXPECT_EQ(vx::qvcharBaseValue(c), 135);
    c.Attributes[2] = 3300; // x 10 leaves the Integer range
    // 3300 x 10 = 33000 is above 32767, the largest Integer. The error reaches the caller here,
    // unlike in the ability rule, which catches its errors and reports them.
    EXPECT_THROW(vx::qvcharBaseValue(c), vb::RuntimeError);

    // Zero and negative values give 0 before a logarithm is taken, and 1 gives 0 because Log(1) is
    // 0.
    const std::array<std::pair<float, std::int16_t>, 5> protection = {
        {{0, 0}, {-3, 0}, {1, 0}, {10, 16}, {2, 1}}}; // Log(10)^2 x 3 = 15.9; Log(2)^2 x 3 = 1.44
    for (const auto& [p, expected] : protection) {
        c.Conditions[6] = p;
        EXPECT_EQ(vx::qvcharLogValue(0), expected) << p;
    }
}

} // namespace
} // namespace rulestest
