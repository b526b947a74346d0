/*
 * Drives the frame clock by a fake millisecond counter, where a sleep is recorded and moves the
 * time forward. Each tick paces the frame, works out the step and adds it to the game time. The
 * tests follow that path from pacing through the clamped step to the measured frame rate, and then
 * the timers, which run either from a tick or directly through AdvanceTimers. The clock is one
 * shared object, so timers added by a test are removed or dropped before it ends.
 */
#include "view/engine/frame_clock.hpp"

#include "tests/support/param_name.hpp"
#include "tests/view/engine/clock_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::Clock;

class FrameClockTest : public vxvtest::FakeClockTest {};

// The first tick at 1000 sleeps 5 ms and ends at 1005. The tick at 1006 comes 1 ms later, sleeps
// the missing 4 and ends at 1010, a step of 0.005 s. The tick at 1100 is 90 ms on and needs no
// sleep.
TEST_F(FrameClockTest, FramesAreKeptFiveMillisecondsApart) {
    TickAt(1000);
    ASSERT_EQ(sleeps, std::vector<std::uint32_t>{5}); // the first frame counts from itself
    TickAt(1006);                                     // 1 ms after the paced first frame
    ASSERT_EQ(sleeps, (std::vector<std::uint32_t>{5, 4}));
    EXPECT_FLOAT_EQ(Clock().Step(), 0.005f);
    TickAt(1100);
    EXPECT_EQ(sleeps.size(), 2u);
    EXPECT_FLOAT_EQ(Clock().Step(), 0.09f);
}

struct StepCase {
    std::string name;
    std::uint32_t startMs;
    std::uint32_t gapMs;
    float rate;
    float step;
};

class FrameStepTest : public vxvtest::FakeClockTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FrameStepTest, StepIsClamped) {
    const StepCase& c = GetParam();
    TickAt(c.startMs, c.rate);
    const double before = Clock().GameTime();
    // The gap counts from now and not from startMs, because the pacing sleep of the first tick has
    // already moved the fake time.
    TickAt(now + c.gapMs, c.rate);
    EXPECT_FLOAT_EQ(Clock().Step(), c.step);
    EXPECT_NEAR(Clock().GameTime() - before, c.step, 1e-7);
}

// A negative rate takes the step from wall time, up to 0.25 s; zero gives the small step 0.0001,
// so game time still grows; a positive rate is the step itself. In the wrap case the unsigned
// difference stays right as the counter passes zero: 0x300 is 768 ms, clamped to 0.25.
INSTANTIATE_TEST_SUITE_P(Steps, FrameStepTest,
                         testing::ValuesIn(std::vector<StepCase>{
                             {"WallTime", 0, 40, -1.0f, 0.04f},
                             {"PausedStillAdvances", 0, 40, 0.0f, 0.0001f},
                             {"FixedRateIgnoresWallTime", 0, 333, 0.02f, 0.02f},
                             {"StallGivesAtMostAQuarterSecond", 0, 3000, -1.0f, 0.25f},
                             {"AcrossTheClockWrap", 0xFFFFFF00u, 0x300, -1.0f, 0.25f},
                         }),
                         vxtest::ParamName());

struct RateCase {
    std::string name;
    std::uint32_t firstWindowFrames; // over 500 ms
    float firstRate;
    float secondRate; // after 30 frames over 600 ms
};

class FrameRateTest : public vxvtest::FakeClockTest, public testing::WithParamInterface<RateCase> {};

// A window closes once 500 ms have passed. In the first case 20 frames in 0.5 s give 40, then 30
// in 0.6 s give 50, and the average is 45. In the second case 2 frames give 4, and 50 is more than
// ten times that, so it is taken unsmoothed.
TEST_P(FrameRateTest, ShortWindowsAreSmoothed) {
    const RateCase& c = GetParam();
    TickAt(0);
    // The ticks at 0 and 500 belong to the window too, so 18 ticks between them make 20 frames,
    // and none make 2.
    for (std::uint32_t i = 1; i + 1 < c.firstWindowFrames; ++i)
        TickAt(i * 10);
    TickAt(500);
    EXPECT_FLOAT_EQ(Clock().FrameRate(), c.firstRate);
    // The last of these ticks falls at 993, which is 493 ms into the window and just too early to
    // close it.
    for (std::uint32_t i = 1; i < 30; ++i)
        TickAt(500 + i * 17);
    EXPECT_FLOAT_EQ(Clock().FrameRate(), c.firstRate); // the window is still open
    TickAt(1100);
    EXPECT_FLOAT_EQ(Clock().FrameRate(), c.secondRate);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         testing::ValuesIn(std::vector<RateCase>{
                             {"AveragedWithTheLastMeasurement", 20, 40.0f, 45.0f},
                             {"TenfoldJumpIsTakenAsItIs", 2, 4.0f, 50.0f},
                         }),
                         vxtest::ParamName());

void Count(std::uintptr_t user) {
    ++*reinterpret_cast<int*>(user);
}

// The timer is due at 0.1, 0.2 and 0.3 within the step. The next time, 0.4, lies 0.05 past its
// end, and that is the delay left. RemoveTimer also clears the caller's handle.
TEST_F(FrameClockTest, RepeatingTimerFiresForEveryPeriodOfTheStep) {
    int fired = 0;
    auto timer = Clock().AddTimer(&Count, 0.1f, reinterpret_cast<std::uintptr_t>(&fired));
    Clock().AdvanceTimers(0.35f);
    EXPECT_EQ(fired, 3);
    EXPECT_NEAR(timer->Delay(), 0.05f, 1e-5);
    Clock().RemoveTimer(timer);
    EXPECT_FALSE(timer);
}

TEST_F(FrameClockTest, LaterTimersStayRelativeToTheFirstTimersDueTime) {
    int repeating = 0, once = 0;
    auto a = Clock().AddTimer(&Count, 0.1f, reinterpret_cast<std::uintptr_t>(&repeating));
    // A negative period makes a timer that fires once after that time, even though the caller
    // still holds it.
    auto b = Clock().AddTimer(&Count, -0.15f, reinterpret_cast<std::uintptr_t>(&once));
    Clock().AdvanceTimers(0.35f);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(once, 1); // due at 0.15, inside the step
    Clock().AdvanceTimers(1.0f);
    EXPECT_EQ(once, 1); // fired once and left the list
    Clock().RemoveTimer(a);
    Clock().RemoveTimer(b);
}

// The ticks run the timers themselves here. A period of zero must fire once a tick; treated like
// other periods it would fit into the step without end.
TEST_F(FrameClockTest, PeriodZeroFiresAtEveryTick) {
    int fired = 0;
    auto t = Clock().AddTimer(&Count, 0.0f, reinterpret_cast<std::uintptr_t>(&fired));
    TickAt(10);
    TickAt(50);
    TickAt(90);
    EXPECT_EQ(fired, 3);
    Clock().RemoveTimer(t);
    TickAt(130);
    EXPECT_EQ(fired, 3);
}

TEST_F(FrameClockTest, TimerWithoutOwnerFiresOnceAndLeaves) {
    int fired = 0;
    {
        auto t = Clock().AddTimer(&Count, 0.01f, reinterpret_cast<std::uintptr_t>(&fired));
    } // the caller dropped it: only the list holds it
    // The list may hold timers that are not this test's, so the count is compared with its earlier
    // value and not with zero.
    const std::size_t before = Clock().TimerCount();
    // The step has room for ten periods of 0.01, yet a timer held by the list alone fires once and
    // is dropped.
    Clock().AdvanceTimers(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Clock().TimerCount(), before - 1);
}

// Stopping does not use the timer up: the same handle can be restarted with a new period.
TEST_F(FrameClockTest, StoppedTimerNoLongerFires) {
    int fired = 0;
    auto t = Clock().AddTimer(&Count, 0.05f, reinterpret_cast<std::uintptr_t>(&fired));
    t->Stop();
    Clock().AdvanceTimers(0.2f);
    EXPECT_EQ(fired, 0);
    t->Restart(0.05f);
    Clock().AdvanceTimers(0.06f);
    EXPECT_EQ(fired, 1);
    Clock().RemoveTimer(t);
}

} // namespace
