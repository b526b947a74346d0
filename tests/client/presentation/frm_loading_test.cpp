/*
 * Tests the loading window first as a bare form with a hand-set clock and a pump counter, then
 * through the bridge that sits in a service slot. SetInfo starts a task with its text and step
 * count, and SetValue moves the bar and shows the window. Pumping and hiding depend on the clock,
 * so those tests move `now` between calls instead of waiting.
 */
#include "client/foundation/game_state.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/presentation/frm_loading.hpp"

#include "client/foundation/program_flags.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LoadingWindow : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        window = std::make_unique<vx::FrmLoading>();
        // Both callbacks use the fixture's members at call time, so assigning `now` is enough to
        // move the window's time.
        window->clock = [this] { return now; };
        window->pump = [this] { ++pumps; };
    }
    void TearDown() override {
        window->Unload();
        window.reset();
    }
    std::unique_ptr<vx::FrmLoading> window;
    float now = 1000.0f;
    int pumps = 0;
};

TEST_F(LoadingWindow, StepsMoveTheBarWithinTheTask) {
    struct Step {
        int value;
        int step;
        int percent;
    };
    window->SetInfo("Loading Maze...", 5);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->lblInfo.Caption(), "Loading Maze...");
    EXPECT_EQ(window->panProgress.FloodPercent(), 0);
    // A value of -1 goes one step on; other values name the step itself. The percentage is step
    // over count, so 4 of 5 gives 80, and a further -1 at step 5 stays at 100.
    for (const Step& s : std::vector<Step>{{-1, 1, 20},
                                           {-1, 2, 40},
                                           {4, 4, 80},
                                           {3, 3, 60}, // back
                                           {7, 3, 60}, // beyond the task: ignored
                                           {5, 5, 100},
                                           {-1, 5, 100}}) {
        EXPECT_TRUE(window->SetValue(s.value));
        EXPECT_EQ(window->CurrentStep(), s.step) << s.value;
        EXPECT_EQ(window->panProgress.FloodPercent(), s.percent) << s.value;
    }
}

TEST_F(LoadingWindow, NoStepsCountsOneAndANewTaskStartsEmpty) {
    window->SetInfo("Saving", 0);
    EXPECT_EQ(window->StepCount(), 1);
    window->SetValue(-1);
    EXPECT_EQ(window->panProgress.FloodPercent(), 100);
    window->SetInfo("Next", 4);
    EXPECT_EQ(window->CurrentStep(), 0);
    EXPECT_EQ(window->panProgress.FloodPercent(), 0);
}

TEST_F(LoadingWindow, NoShowMeKeepsTheWindowAndTheTaskAsTheyAre) {
    window->NoShowMe = true;
    window->SetInfo("Loading System...", 8);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->lblInfo.Caption(), "");
    EXPECT_EQ(window->StepCount(), 1);
    EXPECT_FALSE(window->SetValue(-1));
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->CurrentStep(), 0);

    window->NoShowMe = false;
    // SetValue shows the window itself, although the SetInfo before it was ignored.
    EXPECT_TRUE(window->SetValue(-1));
    EXPECT_TRUE(window->Visible());
}

TEST_F(LoadingWindow, PumpsOnlyWhenMoreThanASecondPassed) {
    window->SetInfo("Task", 100);
    struct Call {
        float at;
        int pumps;
    };
    // The first call pumps (the last pump lies long ago), then only gaps above one second do.
    for (const Call& c :
         std::vector<Call>{{1000.0f, 1}, {1000.5f, 1}, {1001.5f, 1}, {1002.6f, 2}, {1003.6f, 2}}) {
        // The gap runs from the previous call, not from the last pump: 1001.5 lies 1.5 s after the
        // pump at 1000.0 but exactly 1.0 s after the call at 1000.5, so nothing is pumped. 1002.6
        // comes 1.1 s after its predecessor and pumps.
        now = c.at;
        window->SetValue(-1);
        EXPECT_EQ(pumps, c.pumps) << c.at;
    }
}

TEST_F(LoadingWindow, HidesAfterFiveIdleSecondsAndShowsAtTheNextStep) {
    window->SetInfo("Task", 10);
    window->ActivityTick(); // first look: counts as activity
    now += 4.0f;
    window->panCaption.SetCaption("Saving"); // a heading change is activity too
    window->ActivityTick();
    // Idle time counts from the heading change at 1004, so 1009 is exactly five seconds and still
    // visible; 1009.5 is past the limit.
    now += 5.0f;
    window->ActivityTick();
    EXPECT_TRUE(window->Visible());
    now += 0.5f;
    window->ActivityTick();
    EXPECT_FALSE(window->Visible());

    window->SetValue(-1);
    EXPECT_TRUE(window->Visible());
}

TEST(LoadingWindowBridge, TheMazeAndTheFoundationReachTheOneWindow) {
    vx::ResetServiceSlots();
    vx::LoadingWindowBridge bridge;
    vx::InstallService<vx::LoadingWindowHooks>(&bridge);
    vx::FrmLoading& window = vx::LoadingForm();
    window.clock = [] { return 0.0f; };
    window.pump = [] {};

    vx::LoadingWindow().SetCaption("Saving");
    vx::LoadingWindow().SetInfo("Saving Game Object Data...", 6);
    EXPECT_EQ(window.panCaption.Caption(), "Saving");
    EXPECT_EQ(window.lblInfo.Caption(), "Saving Game Object Data...");
    vx::LoadingWindow().AdvanceStep();
    vx::LoadingWindow().AdvanceStep();
    EXPECT_EQ(window.CurrentStep(), 2);
    EXPECT_EQ(vx::LoadingWindow().Form(), &window);
    window.Unload();
    // The slot points at the local bridge, so it is emptied before the bridge goes out of scope.
    vx::ResetServiceSlots();
}

} // namespace
