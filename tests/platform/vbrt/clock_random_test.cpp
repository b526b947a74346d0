#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

class ClockRandomTest : public testing::Test {
  protected:
    void SetUp() override { vb::ResetRandom(); }
    void TearDown() override {
        vb::ResetRandom();
        vb::UseSystemClock();
    }

    // The generator's next states as the numbers Rnd gives for them.
    static std::vector<vb::Single> AsNumbers(std::initializer_list<std::uint32_t> states) {
        std::vector<vb::Single> out;
        for (auto s : states)
            out.push_back(static_cast<vb::Single>(s) / 16777216.0f);
        return out;
    }

    static std::vector<vb::Single> Draw(int n) {
        std::vector<vb::Single> out;
        for (int i = 0; i < n; ++i)
            out.push_back(vb::Rnd());
        return out;
    }
};

TEST_F(ClockRandomTest, TheUnseededSequenceIsTheRuntimesOwn) {
    // 0.7055475, 0.533424, 0.5795186, ... as the language gives without Randomize.
    EXPECT_EQ(Draw(10), AsNumbers({11837123, 8949370, 9722709, 4858052, 5065847, 12997982, 235177, 12762824,
                                   13664875, 11895682}));
    EXPECT_FLOAT_EQ(AsNumbers({11837123})[0], 0.7055475f);
}

TEST_F(ClockRandomTest, SeedingFromASingleGivesThePinnedSequence) {
    vb::SeedRandom(1234.5f);
    EXPECT_EQ(Draw(5), AsNumbers({4291633, 6893104, 3986483, 13741610, 1293381}));
}

TEST_F(ClockRandomTest, SeedingResetsTheWholeStateWhateverCameBefore) {
    vb::SeedRandom(77.25f);
    const auto fresh = Draw(8);
    vb::ResetRandom();
    Draw(3);
    vb::Randomize(5);
    vb::Rnd(-3);
    vb::SeedRandom(77.25f);
    EXPECT_EQ(Draw(8), fresh);
    vb::SeedRandom(77.5f);
    EXPECT_NE(Draw(8), fresh);
}

TEST_F(ClockRandomTest, ANegativeArgumentRestartsFromItsBits) {
    EXPECT_FLOAT_EQ(vb::Rnd(-1), 0.224007f); // the well-known first number after Rnd(-1)
    Draw(4);
    const vb::Single again = vb::Rnd(-1);
    EXPECT_FLOAT_EQ(again, 0.224007f);
    EXPECT_NE(vb::Rnd(-2), again);
}

TEST_F(ClockRandomTest, ZeroRepeatsTheLastNumber) {
    EXPECT_EQ(vb::Rnd(0), 327680.0f / 16777216.0f); // the state at start
    const vb::Single a = vb::Rnd();
    EXPECT_EQ(vb::Rnd(0), a);
    EXPECT_EQ(vb::Rnd(0), a);
    EXPECT_NE(vb::Rnd(2.5f), a); // any positive argument draws the next number
}

TEST_F(ClockRandomTest, RandomizeMixesTheSeedIntoTheMiddleOfTheState) {
    Draw(2);
    const std::uint32_t before = vb::RandomState();
    vb::Randomize(1000);
    const std::uint32_t after = vb::RandomState();
    EXPECT_EQ(after & 0xFF, before & 0xFF);
    EXPECT_LT(after, 0x1000000u);
    // The same seed after a different history leads elsewhere: only SeedRandom repeats.
    vb::ResetRandom();
    vb::Randomize(1000);
    EXPECT_NE(vb::RandomState(), after);
}

TEST_F(ClockRandomTest, ScriptedNumbersComeFirstAndLeaveTheGeneratorAlone) {
    vb::ScriptRandom({0.5f, 0.25f});
    EXPECT_EQ(vb::Rnd(), 0.5f);
    EXPECT_EQ(vb::Rnd(0), 0.5f);
    EXPECT_EQ(vb::Rnd(), 0.25f);
    EXPECT_EQ(vb::Rnd(), AsNumbers({11837123})[0]);
    EXPECT_THROW(vb::ScriptRandom({1.0f}), std::invalid_argument);
    EXPECT_THROW(vb::ScriptRandom({-0.1f}), std::invalid_argument);
}

TEST_F(ClockRandomTest, EveryNewNumberCountsAsADrawAndARepeatDoesNot) {
    EXPECT_EQ(vb::RandomDraws(), 0u);
    vb::ScriptRandom({0.5f});
    vb::Rnd();      // scripted
    vb::Rnd(0);     // a repeat
    vb::Rnd(2.0f);  // generated
    vb::Rnd(-3.0f); // restarted, then drawn
    EXPECT_EQ(vb::RandomDraws(), 3u);
    vb::ResetRandom();
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(ClockRandomTest, TheClockCanBeSetAndAdvanced) {
    const vb::Date moment = vb::DateSerial(2024, 5, 6) + vb::TimeSerial(13, 30, 15);
    vb::SetClock(moment);
    EXPECT_EQ(vb::Now(), moment);
    EXPECT_EQ(vb::Today(), vb::DateSerial(2024, 5, 6));
    EXPECT_FLOAT_EQ(vb::Timer(), 48615.0f);
    vb::AdvanceClock(1.5);
    EXPECT_NEAR(vb::Timer(), 48616.5f, 0.01f);
    vb::UseSystemClock();
    EXPECT_GE(vb::Year(vb::Now()), 2024);
    EXPECT_GE(vb::Timer(), 0.0f);
    EXPECT_LT(vb::Timer(), 86400.0f);
}

TEST_F(ClockRandomTest, TheMonotonicClockCountsElapsedTimeAcrossMidnightAndDateChanges) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(23, 59, 58));
    const double start = vb::MonotonicSeconds();
    vb::AdvanceClock(5);
    EXPECT_LT(vb::Timer(), 10.0f); // the day's seconds start again
    EXPECT_DOUBLE_EQ(vb::MonotonicSeconds() - start, 5.0);
    vb::SetClock(vb::DateSerial(2020, 1, 1)); // a jump of the date is no elapsed time
    EXPECT_DOUBLE_EQ(vb::MonotonicSeconds() - start, 5.0);
    vb::UseSystemClock();
    const double a = vb::MonotonicSeconds();
    EXPECT_GE(vb::MonotonicSeconds(), a);
}

// Ages measured on a set clock are exact, whenever the test runs: a limit met exactly is met.
TEST_F(ClockRandomTest, AnAgeOnASetClockIsExactlyTheTimeAdvanced) {
    vb::SetClock(vb::DateSerial(2024, 5, 6));
    for (const double step : {0.5, 119.5, 120.0, 480.0}) {
        const double start = vb::MonotonicSeconds();
        vb::AdvanceClock(step);
        EXPECT_EQ(vb::MonotonicSeconds() - start, step);
    }
}

// A stepped set clock: each read of Timer or of the monotonic clock moves it on first, so a
// wait that only reads the clock ends after a known number of reads; the date alone does not
// step, and the system clock ends the stepping.
TEST_F(ClockRandomTest, ASteppedClockMovesOnAtEveryReadOfAWait) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(8, 0, 0));
    vb::SetClockStep(0.5);
    const vb::Date moment = vb::Now();
    EXPECT_EQ(vb::Now(), moment) << "reading the date moves nothing";
    const double start = vb::MonotonicSeconds();
    int reads = 0;
    while (vb::MonotonicSeconds() - start < 2.0)
        ++reads;
    EXPECT_EQ(reads, 3);
    EXPECT_NEAR(vb::Timer(), 8 * 3600 + 3.0f, 0.01f);
    vb::SetClockStep(0);
    EXPECT_NEAR(vb::Timer(), 8 * 3600 + 3.0f, 0.01f) << "without a step the clock stands";
    vb::SetClockStep(0.5);
    vb::UseSystemClock();
    vb::SetClock(moment);
    EXPECT_EQ(vb::Timer(), vb::Timer()) << "the system clock ended the stepping";
}

// A set clock that keeps pace with real time moves at each read by the real time since the
// read before, never by the step, so it neither runs ahead of real time nor stands still.
TEST_F(ClockRandomTest, APacedClockMovesWithRealTimeAtEachRead) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(8, 0, 0));
    vb::SetClockStep(0.5);
    vb::KeepPaceWithRealTime(true);
    const auto realStart = std::chrono::steady_clock::now();
    const double start = vb::MonotonicSeconds();
    for (int read = 0; read < 3; ++read)
        (void)vb::Timer();
    const double moved = vb::MonotonicSeconds() - start;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    EXPECT_GT(moved, 0.0);
    EXPECT_LE(moved, real) << "no step added: four reads of a stepped clock would move 2 s";
    vb::KeepPaceWithRealTime(false);
    const double stepped = vb::MonotonicSeconds();
    EXPECT_EQ(vb::MonotonicSeconds() - stepped, 0.5) << "the step again once pacing is off";
    vb::KeepPaceWithRealTime(true);
    vb::UseSystemClock();
    vb::SetClock(vb::DateSerial(2024, 5, 6));
    vb::SetClockStep(0);
    EXPECT_EQ(vb::Timer(), vb::Timer()) << "the system clock ended the pacing";
}

TEST_F(ClockRandomTest, RandomizeFromTheClockFollowsTheTimer) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(8, 0, 0));
    vb::RandomizeFromClock();
    const std::uint32_t first = vb::RandomState();
    vb::ResetRandom();
    vb::RandomizeFromClock();
    EXPECT_EQ(vb::RandomState(), first);
    vb::ResetRandom();
    vb::AdvanceClock(3);
    vb::RandomizeFromClock();
    EXPECT_NE(vb::RandomState(), first);
}

} // namespace
