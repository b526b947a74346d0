// The rewards of a guild level: attack and defence steps moved by the largest share, and the
// spells a level teaches announced once.
#include <gtest/gtest.h>

#include "client/city/guild_rewards.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::guild;

class GuildRewards : public vxtest::GuildFixture {};

// Each row holds the shares before the change, the step, and two results: how far the character's
// total moves and the mage share afterwards.
struct ADCase {
    const char* name;
    int mode;
    float mage, fighter; // attack shares before; defence the same
    float step;
    float attackChange;
    float mageAfter;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const ADCase& c, std::ostream* os) {
    *os << c.name;
}
class ADSteps : public GuildRewards, public testing::WithParamInterface<ADCase> {};

// The character's total moves only as far as the larger of the two shares moves.
// RaiseCrossingTheBest takes the mage share from 4.5 to 5.5 beside a fighter share of 5, so the
// maximum goes from 5 to 5.5 and Attack gains 0.5, not the full step of 1. LowerCloseToTheSecond
// mirrors it: 5.5 falls to 4.5, but the fighter's 5 holds the maximum, so only 0.5 is lost.
TEST_P(ADSteps, CharacterMovesByTheLargestShare) {
    const auto& c = GetParam();
    Guild(kMage).AttackStep = c.step;
    Guild(kMage).DefenceStep = c.step;
    Entry(kMage).GuildAttack = c.mage;
    Entry(kMage).GuildDefence = c.mage;
    Entry(kFighter).GuildAttack = c.fighter;
    Entry(kFighter).GuildDefence = c.fighter;
    Character().Attack = 50;
    Character().Defence = 50;
    SetNewAD(kMage, c.mode);
    EXPECT_FLOAT_EQ(Character().Attack, 50 + c.attackChange);
    EXPECT_FLOAT_EQ(Character().Defence, 50 + c.attackChange);
    EXPECT_FLOAT_EQ(Entry(kMage).GuildAttack, c.mageAfter);
    EXPECT_TRUE(errors.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ADSteps,
                         testing::ValuesIn(std::vector<ADCase>{
                             {"RaiseBelowTheBest", kRaiseStep, 2, 5, 1, 0, 3},
                             {"RaisePastTheBest", kRaiseStep, 5, 5, 1, 1, 6},
                             {"RaiseTheBest", kRaiseStep, 7, 5, 1, 1, 8},
                             {"RaiseCrossingTheBest", kRaiseStep, 4.5f, 5, 1, 0.5f, 5.5f},
                             {"LowerTheLoneBestByAStep", kLowerStep, 8, 5, 1, -1, 7},
                             {"LowerCloseToTheSecond", kLowerStep, 5.5f, 5, 1, -0.5f, 4.5f},
                             {"LowerNotTheBest", kLowerStep, 3, 5, 1, 0, 2},
                             {"LowerATie", kLowerStep, 5, 5, 1, 0, 4},
                         }),
                         vxtest::ParamName());

struct KnowCase {
    int level, need;
    bool known;
};
class SpellKnowledge : public testing::TestWithParam<KnowCase> {};
// The table fits level / 2 + 0.5 >= need: level 3 gives 2 and knows a need of 2, while level 4
// gives 2.5 and misses a need of 3. A need of 0 is not known even at level 9.
TEST_P(SpellKnowledge, HalfTheLevelAndAHalf) {
    EXPECT_EQ(KnowsSpellAt(GetParam().level, GetParam().need), GetParam().known)
        << GetParam().level << " " << GetParam().need;
}
INSTANTIATE_TEST_SUITE_P(Cases, SpellKnowledge,
                         testing::Values(KnowCase{1, 1, true}, KnowCase{2, 2, false}, KnowCase{3, 2, true},
                                         KnowCase{4, 3, false}, KnowCase{5, 3, true}, KnowCase{0, 1, false},
                                         KnowCase{9, 0, false}));

TEST_F(GuildRewards, NewSpellsAnnouncedOnceAndNotWhenKnownThroughAnotherGuild) {
    AddSpell("Spark", 1, 0, {{kMage, 2}, {kFighter, 1}});
    AddSpell("Frost", 2, 1, {{kMage, 2}});
    AddSpell("Deep", 3, 1, {{kMage, 3}});
    // Fighter level 1 already meets Spark's fighter need of 1, so reaching it as a mage is no
    // news.
    Entry(kFighter).Level = 1;
    GetNewSpellsLearned(kMage, 3);
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Your spell knowledge has increased!");
    // Only the tail is compared, as the class name stands before it. If the phrase were absent,
    // substr would throw on npos and the test would fail.
    EXPECT_EQ(texts[1].substr(texts[1].find(" class, you learned")), " class, you learned \"Frost\"");
    log.lines.clear();
    // The entry is moved to 3 before asking about 4, so Frost counts as known beforehand and must
    // stay silent.
    Entry(kMage).Level = 3;
    GetNewSpellsLearned(kMage, 4);
    EXPECT_TRUE(log.lines.empty()) << "Frost is known at 3 and Deep needs 5";
    GetNewSpellsLearned(kMage, 5);
    // The headline and the line for Deep; a repeated Frost would make three.
    EXPECT_EQ(log.Texts().size(), 2u);
}

// The headline must be held back too when no spell follows it.
TEST_F(GuildRewards, NothingWrittenWithoutANewSpell) {
    AddSpell("Deep", 3, 1, {{kMage, 9}});
    GetNewSpellsLearned(kMage, 2);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
