/*
 * Checks the experience a level needs, the point where a character is pinned, the penalty from
 * other guilds, awards and kill quests. Setup builds a party with two guilds and a race factor,
 * and the tests then change levels, factors or experience directly in the records. The parts build
 * on each other: the penalty raises the requirement, the pin is derived from the requirement one
 * level up, and an award is compared with both the pin and the requirement. Expected numbers are
 * worked out by hand, with the arithmetic noted beside the less obvious ones.
 */
#include "client/rules/experience.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

// Experience and statistics are kept as fixed point integers with four decimals, so 45 points are
// stored as 450000.
constexpr std::int64_t Cur(std::int64_t whole) {
    return whole * 10000;
}

// Its helper returns a reference into the party vector, which holds only until the party is made
// again.
class ExperienceTest : public GameRulesTest {
  protected:
    // Guild 0 with experience factor `guildFactor`, race 1 with `raceFactor`, member 0 at `level`.
    static vx::CharacterRecord& Setup(int partySize, float guildFactor, float raceFactor,
                                      std::int16_t level) {
        // The guilds get the indexes 0 and 1 because the game state was reset before the test.
        // Guild 1 is left at level 0, so at first it brings no penalty.
        auto& c = MakeParty(partySize);
        AddGuild();
        AddGuild();
        Guild(0).ExperienceFactor = guildFactor;
        Guild(1).ExperienceFactor = 1;
        // Row 1 exists because the base fixture makes two race rows. The formula works with this
        // factor plus one, so a raceFactor of 0 gives R = 1.
        vx::RulesData().RaceTable[1].ExperienceFactor = raceFactor;
        for (auto& member : vx::Party().PartyCharacters)
            member.Race = 1;
        c.Guilds[0].Level = level;
        return c;
    }
};

struct RequirementCase {
    std::string name;
    float guildFactor, raceFactor;
    std::array<std::int32_t, 6> expected; // levels 1, 2, 3, 5, 10, 20
};

class RequirementTest : public ExperienceTest, public testing::WithParamInterface<RequirementCase> {};

TEST_P(RequirementTest, PerLevel) {
    const auto& p = GetParam();
    auto& c = Setup(1, p.guildFactor, p.raceFactor, 1);
    // Must match the order of RequirementCase::expected, as the loop pairs the two arrays by
    // index.
    const std::array<std::int16_t, 6> levels = {1, 2, 3, 5, 10, 20};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        c.Guilds[0].Level = levels[i];
        EXPECT_EQ(vx::qvcharGetExp(0), p.expected[i]) << "level " << levels[i];
    }
    EXPECT_TRUE(reports_.empty());
}

// Level 1, G 1, R 1: A 2, B 1, X 83.3333, C 42.5333, E = C x (0 + 0.3 + 0.04) = 14.4613 -> 14.
INSTANTIATE_TEST_SUITE_P(
    Factors, RequirementTest,
    testing::Values(RequirementCase{"GuildOneRaceZero", 1, 0, {14, 46, 84, 176, 505, 1589}},
                    RequirementCase{"GuildTwoAndAHalfRaceHalf", 2.5f, 0.5f, {44, 150, 288, 666, 2196, 7764}},
                    RequirementCase{"GuildHalfRaceOne", 0.5f, 1, {39, 121, 212, 418, 1082, 3041}}),
    vxtest::ParamName());

// The pin looks one level up: level 0 gives the 14 of level 1 less one, which is 13. The stored
// level must still be 0 after the call.
TEST_F(ExperienceTest, LevelZeroNeedsNothing) {
    Setup(1, 1, 0, 0);
    EXPECT_EQ(vx::qvcharGetExp(0), 0);
    EXPECT_EQ(vx::qvcharExpToNext(0), 13) << "the level 1 requirement less one";
    EXPECT_EQ(Member(0).Guilds[0].Level, 0);
}

TEST_F(ExperienceTest, OtherGuildByArgument) {
    auto& c = Setup(1, 1, 0, 2);
    c.Guilds[1].Level = 3;
    // Set after Setup, which writes 1 into this factor and 0 into the race's. The second argument
    // of qvcharGetExp then picks guild 1 instead of guild 0.
    Guild(1).ExperienceFactor = 2.5f;
    vx::RulesData().RaceTable[1].ExperienceFactor = 0.5f;
    // Level 3 with factors 2.5 and 0.5 needs 288.3408; guild 0, levelled but giving nothing,
    // still lays the least penalty of 0.01 on guild 1: + 2.8834.
    EXPECT_EQ(vx::qvcharGetExp(0, 1), 291);
}

// From level 1 the pin is the 46 of level 2 less one, from level 9 the 505 of level 10 less one.
// The last check makes sure the calculation leaves the level as it was.
TEST_F(ExperienceTest, PinIsOneBelowTheLevelAfterNext) {
    auto& c = Setup(1, 1, 0, 1);
    EXPECT_EQ(vx::qvcharExpToNext(0), 45);
    c.Guilds[0].Level = 9;
    EXPECT_EQ(vx::qvcharExpToNext(0), 504);
    EXPECT_EQ(c.Guilds[0].Level, 9);
}

// The logarithm has no value for R = 0 or below, so the requirement falls back to 0 and the pin to
// 0 - 1 = -1. Several calls fail but a single report is expected, and the level must survive the
// failing path too.
TEST_F(ExperienceTest, RaceFactorWithoutALogarithmIsGuardedAndReportedOnce) {
    auto& c = Setup(1, 1, -1, 3); // R = 0
    EXPECT_EQ(vx::qvcharGetExp(0), 0);
    EXPECT_EQ(vx::qvcharGetExp(0), 0);
    vx::RulesData().RaceTable[1].ExperienceFactor = -2; // R = -1
    EXPECT_EQ(vx::qvcharGetExp(0), 0);
    EXPECT_EQ(vx::qvcharExpToNext(0), -1);
    EXPECT_EQ(c.Guilds[0].Level, 3);
    EXPECT_EQ(
        reports_,
        std::vector<std::string>{
            "Error 'Invalid procedure call or argument' occurred in (VEXMOR)QVMainModule2:qvcharGetExp!"});
}

struct AwardCase {
    std::string name;
    int partySize;
    std::int32_t award;
    std::int32_t added;
};

class PartyReductionTest : public ExperienceTest, public testing::WithParamInterface<AwardCase> {};

// UBound is the party size less one: four members give 1 - 3 x 0.04 = 0.88, so 100 becomes 88. The
// high pin and level 50 keep both messages away.
TEST_P(PartyReductionTest, Added) {
    const auto& p = GetParam();
    auto& c = Setup(p.partySize, 1, 0, 50); // far from a level
    c.PinnedExperience = 1000000;
    c.Experience = Cur(100);
    std::int32_t amount = p.award;
    vx::qvcharAddExperience(0, amount);
    // The amount is passed by reference and comes back as what was really added, so the caller can
    // report the reduced figure.
    EXPECT_EQ(amount, p.added);
    EXPECT_EQ(c.Experience, Cur(100 + p.added));
    EXPECT_TRUE(fake_.log.empty());
}

// (1 - UBound x 2 x 0.02) x amount, rounded to a Long.
INSTANTIATE_TEST_SUITE_P(Parties, PartyReductionTest,
                         testing::Values(AwardCase{"AloneKeepsAll", 1, 100, 100},
                                         AwardCase{"TwoTakeFourPercent", 2, 100, 96},
                                         AwardCase{"FourTakeTwelvePercent", 4, 100, 88},
                                         AwardCase{"TwoAwardOneStaysOne", 2, 1, 1},
                                         AwardCase{"FiveOfTwentyFive", 5, 25, 21}, // 21.0
                                         AwardCase{"ThreeOfThirteen", 3, 13, 12},  // 11.96
                                         AwardCase{"NegativeAward", 4, -50, -44}),
                         vxtest::ParamName());

// 40 + 10 would be 50, so the experience is cut to the pin of 45 and the message appears. The
// second award changes nothing and stays silent, yet the stats are refreshed both times.
TEST_F(ExperienceTest, ReachingThePinPinsOnce) {
    auto& c = Setup(1, 1, 0, 1); // needs 14 for a level
    c.PinnedExperience = 45;
    c.Experience = Cur(40);
    std::int32_t amount = 10;
    vx::qvcharAddExperience(0, amount);
    EXPECT_EQ(c.Experience, Cur(45));
    amount = 10;
    vx::qvcharAddExperience(0, amount);
    EXPECT_EQ(c.Experience, Cur(45));
    EXPECT_EQ(fake_.log, std::vector<std::string>{"You are now pinned."});
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"RefreshStats 0 9", "RefreshStats 0 9"}));
}

// 100 + 96 lands on 196 exactly, which shows that reaching the pin is enough and that it need not
// be passed.
TEST_F(ExperienceTest, ExactlyThePinPins) {
    auto& c = Setup(2, 1, 0, 50);
    c.PinnedExperience = 196;
    c.Experience = Cur(100);
    std::int32_t amount = 100; // 96 after the reduction
    vx::qvcharAddExperience(0, amount);
    EXPECT_EQ(c.Experience, Cur(196));
    EXPECT_EQ(fake_.log, std::vector<std::string>{"\"Arin\" is now pinned."});
}

// The message belongs to the award that crosses 14: 13 is too little, 13 + 1 reaches it, and the
// next 5 start from a total that was already enough.
TEST_F(ExperienceTest, EnoughForALevelIsToldOnce) {
    auto& c = Setup(1, 1, 0, 1);
    c.PinnedExperience = 45;
    std::int32_t amount = 13;
    vx::qvcharAddExperience(0, amount);
    EXPECT_TRUE(fake_.log.empty());
    amount = 1;
    vx::qvcharAddExperience(0, amount); // 14
    amount = 5;
    vx::qvcharAddExperience(0, amount); // already had enough
    EXPECT_EQ(fake_.log, std::vector<std::string>{"You now have enough experience to make a level."});
}

// 20 is reduced to 19.2 and rounded to 19, which is past 14 and below the pin of 45.
TEST_F(ExperienceTest, EnoughForALevelInAParty) {
    Setup(2, 1, 0, 1).PinnedExperience = 45;
    std::int32_t amount = 20;
    vx::qvcharAddExperience(0, amount);
    EXPECT_EQ(fake_.log, std::vector<std::string>{"\"Arin\" now has enough experience to make a level."});
}

// The step from 10 to 50 crosses both 14 and 45, and only the pin is announced.
TEST_F(ExperienceTest, PinnedByTheAwardIsNotToldOfTheLevel) {
    auto& c = Setup(1, 1, 0, 1);
    c.PinnedExperience = 45;
    c.Experience = Cur(10);
    std::int32_t amount = 40;
    vx::qvcharAddExperience(0, amount);
    EXPECT_EQ(c.Experience, Cur(45));
    EXPECT_EQ(fake_.log, std::vector<std::string>{"You are now pinned."});
}

// Guild 0 at level 10 is the current guild, guild 1 the other one with factors, gains and a weight
// to charge for. Guild 1 stays at level 0 until a test raises it.
class PenaltyTest : public ExperienceTest {
  protected:
    void SetUp() override {
        ExperienceTest::SetUp();
        Setup(1, 1, 0, 10);
        Guild(1).AbilityFactor = {1, 0, 0, 0, 2};
        Guild(1).PenaltyWeight = 4;
        Member(0).Guilds[1].GuildAttack = 3;
        Member(0).Guilds[1].GuildDefence = 1;
    }
};

// Guild 1 has factors set but level 0, so it is skipped and even the minimum of 0.01 does not
// apply.
TEST_F(PenaltyTest, NoOtherGuildNoPenalty) {
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 0.0f);
}

TEST_F(PenaltyTest, OtherGuildAtFullLevel) {
    Member(0).Guilds[1].Level = 999; // f = 1
    // (1 + 2 x 10 + 3 + 1 + 4) / 20
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 1.45f);
    // The sum becomes 35 and 35 / 20 = 1.75, which the upper limit cuts to 1.5.
    Guild(1).PenaltyWeight = 10;
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 1.5f) << "at most 1.5";
}

// Each share is the other guild's value less the current guild's and stops at 0, so a strong
// current guild cannot push the total below the minimum.
TEST_F(PenaltyTest, SmallPenaltyIsAtLeastAHundredth) {
    Member(0).Guilds[1].Level = 1;
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 0.01f);
    // The current guild outweighs the other: every share falls to 0, still 0.01.
    Member(0).Guilds[1].Level = 999;
    Member(0).Guilds[0].Level = 999;
    Guild(0).AbilityFactor = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    Guild(0).AttackStep = 10;
    Guild(0).DefenceStep = 10;
    Guild(0).PenaltyWeight = 10;
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 0.01f);
}

TEST_F(PenaltyTest, CurrentGuildCountsWithItsStepsTheOthersWithTheGains) {
    Member(0).Guilds[1].Level = 999;
    Member(0).Guilds[0].Level = 999;
    Member(0).Guilds[0].GuildAttack = 100; // the current guild's own gains do not count
    Guild(0).AttackStep = 2;               // 3 - 2
    Guild(0).AbilityFactor[4] = 0.5f;      // (2 - 0.5) x 10
    // (1 + 15 + 1 + 1 + 4) / 20
    EXPECT_EQ(vx::qvcharGetPenalty(0, 0), 1.1f);
}

// The level goes back to 1, whose bare requirement is 14, to show the penalty added as a share of
// that requirement.
TEST_F(PenaltyTest, PenaltyRaisesTheRequirement) {
    Member(0).Guilds[0].Level = 1;
    Member(0).Guilds[1].Level = 999;
    // 14.4613 + CCur(14.4613 x 1.45) = 14.4613 + 20.9689 = 35.4302
    EXPECT_EQ(vx::qvcharGetExp(0), 35);
}

// The quest names a monster by its ID 77, while qvcharCheckQuest takes the table row that
// AddMonster returned. Sex 1 selects "her" in the message.
TEST_F(ExperienceTest, KillQuests) {
    MakeParty(3);
    AddGuild();
    AddMonster(40, 3);
    const int wolf = AddMonster(77, 5);
    Member(1).Sex = 1;
    for (int i = 0; i < 3; ++i) {
        auto& entry = Member(i).Guilds[0];
        entry.QuestKind = 1;
        entry.QuestTarget = 77;
    }
    Member(2).Guilds[0].QuestKind = 2; // another kind of quest
    vx::qvcharCheckQuest(wolf);
    vx::qvcharCheckQuest(wolf); // completed quests are not counted again
    vx::qvcharCheckQuest(0);    // another monster
    EXPECT_EQ(fake_.log,
              (std::vector<std::string>{"\"Arin\" completed his quest!", "\"Bela\" completed her quest!"}));
    // One completed quest adds 1 to statistic 3, and the second call with the same monster must
    // not add another.
    EXPECT_EQ(Member(0).Statistics[3], Cur(1));
    EXPECT_EQ(Member(1).Statistics[3], Cur(1));
    EXPECT_EQ(Member(2).Statistics[3], 0);
    EXPECT_EQ(Member(0).Guilds[0].QuestDone, -1);
    EXPECT_EQ(Member(2).Guilds[0].QuestDone, 0);

    // MakeParty replaces the members, so the quest starts undone again and a lone character is
    // addressed as "You".
    auto& alone = MakeParty(1).Guilds[0];
    alone.QuestKind = 1;
    alone.QuestTarget = 77;
    fake_.log.clear();
    vx::qvcharCheckQuest(wolf);
    EXPECT_EQ(fake_.log, std::vector<std::string>{"You have completed your quest!"});
}

} // namespace
} // namespace rulestest
