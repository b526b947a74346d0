/*
 * Checks how passing time ages the characters and how rest turns missing hits and spell points
 * into days. The clock is set by hand through At, and qvcharUpdateTime charges the time between
 * the stored mark and the new time, so a test calls it once to set the mark and again to measure.
 * qvcharAddAge adds days directly or, for a rest, works them out, heals the character and may log
 * a message.
 */
#include "client/foundation/program_flags.hpp"
#include "client/rules/game_time.hpp"

#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

constexpr double kMidnight = 45000.0; // a date serial at 0:00
// The time statistic has four decimals in fixed point, so one second is 10000.
constexpr std::int64_t kSecond = 10000;

class GameTimeTest : public PartyRulesTest {
  protected:
    // The marks start at 0, which the first update treats as no mark yet. The clock starts at
    // 10:00, which is 36000 seconds after midnight.
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(1);
        vx::Party().PartyTimeMarks.assign(4, 0.0f);
        Member(0).AgeDays = 5840;
        At(10 * 3600);
    }
    static void At(double seconds) { vb::SetClock(kMidnight + seconds / 86400.0); }
};

// With no mark there is nothing to measure from, so only the marks are set; otherwise the
// character would be charged all the time since midnight.
TEST_F(GameTimeTest, TheFirstCallOnlyMarks) {
    vx::qvcharUpdateTime();
    EXPECT_EQ(vx::Party().PartyTimeMarks[0], 36000.0f);
    EXPECT_EQ(vx::WorldClock().WorldTimeMark, 36000.0f);
    EXPECT_EQ(Member(0).AgeDays, 5840.0f);
    EXPECT_EQ(Member(0).Statistics[5], 0);
}

// 300 seconds of play make one day of age, so 600 make two, and the mark moves on to 36600.
TEST_F(GameTimeTest, SixHundredSecondsAreTwoDays) {
    vx::qvcharUpdateTime();
    At(10 * 3600 + 600);
    vx::qvcharUpdateTime();
    EXPECT_EQ(Member(0).AgeDays, 5842.0f);
    EXPECT_EQ(Member(0).Statistics[5], 600 * kSecond);
    EXPECT_EQ(vx::Party().PartyTimeMarks[0], 36600.0f);
}

// The clock goes from 86300 back to 200. The difference of -86100 has to gain a day's 86400
// seconds, which gives 300 seconds and one day of age.
TEST_F(GameTimeTest, MidnightBetweenTwoCalls) {
    At(86400 - 100);
    vx::qvcharUpdateTime();
    At(200);
    vx::qvcharUpdateTime();
    EXPECT_EQ(Member(0).Statistics[5], 300 * kSecond);
    EXPECT_EQ(Member(0).AgeDays, 5841.0f);
}

// While the game is minimized the mark still moves to 36900, so those 900 seconds are not charged
// later. In the second half a negative statistic stops the count: 300 more seconds change neither
// it nor the age.
TEST_F(GameTimeTest, MinimizedAndStoppedTimeIsNotCounted) {
    vx::qvcharUpdateTime();
    vx::Flags().GameMinimized = true;
    At(10 * 3600 + 900);
    vx::qvcharUpdateTime();
    EXPECT_EQ(Member(0).Statistics[5], 0);
    EXPECT_EQ(vx::Party().PartyTimeMarks[0], 36900.0f);

    vx::Flags().GameMinimized = false;
    Member(0).Statistics[5] = -kSecond;
    At(10 * 3600 + 1200);
    vx::qvcharUpdateTime();
    EXPECT_EQ(Member(0).Statistics[5], -kSecond);
    EXPECT_EQ(Member(0).AgeDays, 5840.0f);
}

// An empty list of marks makes the update fail. The failure is reported once and the world's
// update seconds are set from 99 to 0.
TEST_F(GameTimeTest, AnErrorStopsTheWorldClock) {
    vx::WorldClock().WorldUpdateSeconds = 99;
    vx::Party().PartyTimeMarks.clear(); // no marks dimensioned
    vx::qvcharUpdateTime();
    EXPECT_EQ(vx::WorldClock().WorldUpdateSeconds, 0);
    EXPECT_EQ(reports_.size(), 1u);
}

struct AgeCase {
    std::string name;
    int members;
    int days;
    int kind;
    std::string message; // empty: none
};

class AddingAge : public GameTimeTest, public testing::WithParamInterface<AgeCase> {};

// The age changes by the given days in all cases, also downwards: 100 with -5 becomes 95, but with
// no message and no refresh. Periods are split by seven and a part that is zero is left out, so 14
// days read as 2 weeks.
TEST_P(AddingAge, TellsThePeriodInDaysAndWeeks) {
    const auto& p = GetParam();
    MakeUsableParty(p.members);
    Member(0).AgeDays = 100;
    vx::qvcharAddAge(true, 0, p.days, p.kind);
    EXPECT_EQ(Member(0).AgeDays, 100.0f + static_cast<float>(p.days));
    if (p.message.empty()) {
        EXPECT_TRUE(party_.log.empty());
        EXPECT_TRUE(party_.calls.empty());
    } else {
        EXPECT_EQ(party_.log, std::vector<std::string>{p.message});
        EXPECT_EQ(party_.calls, std::vector<std::string>{"RefreshStats 0 4"});
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, AddingAge,
                         testing::ValuesIn(std::vector<AgeCase>{
                             {"SevenDays", 1, 7, 0, "You are now 7 day(s) older."},
                             {"TwoWeeks", 1, 14, 0, "You are now 2 week(s) older."},
                             {"WeekAndDay", 1, 8, 0, "You are now 1 week(s) and 1 day(s) older."},
                             {"InAParty", 2, 3, 0, "\"Arin\" is now 3 day(s) older."},
                             {"RestKindWithDaysIsPlain", 1, 9, -1,
                              "Rest && healing added 1 week(s) and 2 day(s) of age."},
                             {"YoungerSaysNothing", 1, -5, 0, ""},
                         }),
                         vxtest::ParamName());

struct RestCase {
    std::string name;
    std::int16_t hits, maxHits, spellPoints;
    float days;
};

class Resting : public GameTimeTest, public testing::WithParamInterface<RestCase> {};

// Missing hits cost up to 16 days and missing spell points up to 4, each by the share that is
// missing: 10 of 20 hits cost 8 days. Both end at their maximum afterwards.
TEST_P(Resting, HealsFullyAndChargesDaysWithHalvesToEven) {
    const auto& p = GetParam();
    auto& c = Member(0);
    c.Attributes[1] = 5;
    c.Attributes[2] = 5; // 50 spell points at most
    c.Hits = p.hits;
    c.MaxHits = p.maxHits;
    c.SpellPoints = p.spellPoints;
    c.AgeDays = 0;
    vx::qvcharAddAge(false, 0, 0, -1);
    EXPECT_EQ(c.AgeDays, p.days);
    EXPECT_EQ(c.Hits, c.MaxHits);
    EXPECT_EQ(c.SpellPoints, 50);
}

INSTANTIATE_TEST_SUITE_P(Values, Resting,
                         testing::ValuesIn(std::vector<RestCase>{
                             {"NoHits", 0, 20, 50, 16},
                             {"HalfHits", 10, 20, 50, 8},
                             {"NoSpellPoints", 20, 20, 0, 4},
                             {"Rested", 20, 20, 50, 0},
                         }),
                         vxtest::ParamName());

// Rest with nothing to restore comes to 0 days, and then neither a message nor a refresh is due.
TEST_F(GameTimeTest, ARestedCharacterShowsNothing) {
    auto& c = Member(0);
    c.Hits = c.MaxHits = 20;
    c.Attributes[1] = c.Attributes[2] = 5;
    c.SpellPoints = 50;
    vx::qvcharAddAge(true, 0, 0, -1);
    EXPECT_TRUE(party_.log.empty());
    EXPECT_TRUE(party_.calls.empty());
}

// All 20 hits are missing, which costs 16 days, told as 2 weeks and 2 days. With both attributes
// at 0 the spell points add no days.
TEST_F(GameTimeTest, RestInAPartyNamesTheCharacter) {
    MakeUsableParty(2);
    auto& c = Member(0);
    c.Hits = 0;
    c.MaxHits = 20;
    c.Attributes[1] = c.Attributes[2] = 0;
    vx::qvcharAddAge(true, 0, 0, -1);
    EXPECT_EQ(party_.log,
              std::vector<std::string>{"\"Arin's\" rest && healing added 2 week(s) and 2 day(s) of age."});
}

} // namespace
} // namespace rulestest
