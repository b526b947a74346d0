// A modal wait of the client (a message box up at the first start, the set-up questions) uses
// no processor time while nothing happens, whether the renderer runs or not: the frames of a
// hidden view are drawn on each turn but do not keep the pump awake. While the dungeon or the
// automap is shown, the wait keeps drawing frames and never sleeps.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "platform/forms/controls.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <algorithm>

namespace {

// A connection with no server messages: a turn of the pump finds nothing to do.
class QuietConnection : public vx::MultiplayerHooks {
  public:
    int turns = 0;
    bool ProcessClientQueue() override {
        ++turns;
        return false;
    }
};

struct WaitCase {
    std::string name;
    bool rendererStarted = false;
    bool soundStarted = false;
    bool dungeonShown = false;
    int itemFrame = 0;
    bool sleeps = false; // whether the wait sleeps between events
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class IdleWaitTest : public vxtest::FoundationTest, public testing::WithParamInterface<WaitCase> {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::InstallService<vx::MultiplayerHooks>(&connection);
        vx::InstallService<vx::MainWindowHooks>(&mainWindow);
        vx::InstallService<vx::DungeonHooks>(&dungeon);
    }
    int Frames() const {
        return static_cast<int>(std::count(renderer.calls.begin(), renderer.calls.end(), "VXVIdle"));
    }

    std::vector<std::string> journal;
    vxtest::RecordingRendererExports renderer{journal};
    vxtest::RecordingSoundServices sound{journal};
    vxtest::ScopedRecordingRenderer rendererSlot{renderer};
    vx::ScopedService<vx::SoundServices> soundSlot{sound};
    QuietConnection connection;
    vxtest::RecordingMainWindow mainWindow{journal};
    vxtest::RecordingDungeon dungeon{journal};
};

TEST_P(IdleWaitTest, AWaitSleepsUnlessAShownViewDrawsFrames) {
    const WaitCase& c = GetParam();
    vx::Flags().RendererStarted = c.rendererStarted;
    vx::Flags().SoundStarted = c.soundStarted;
    dungeon.activated = c.dungeonShown;
    mainWindow.itemFrame = c.itemFrame;

    forms::Form dialog("frmWaiting");
    forms::Timer timer(dialog, "timClose");
    dialog.Show(forms::vbModeless);
    bool fired = false;
    timer.OnTimer = [&] {
        timer.SetEnabled(false);
        fired = true;
        dialog.Hide();
    };
    if (c.sleeps) {
        // The box is answered a while later: a pump that sleeps turns a few times meanwhile,
        // one that polls turns without end.
        timer.SetInterval(40);
        int turns = 0;
        while (dialog.Visible() && turns < 1000) {
            vx::PumpWhileWaiting();
            ++turns;
        }
        EXPECT_TRUE(fired);
        EXPECT_LE(turns, 10) << "the wait polled instead of sleeping";
        // The renderer still gets its turn on every pass, as the pump always gave it.
        EXPECT_EQ(Frames(), c.rendererStarted ? turns : 0);
    } else {
        // Frames come on every turn and nothing else needs to happen: the pump never sleeps
        // (a sleep would last until the far timer fired).
        timer.SetInterval(5000);
        for (int i = 0; i < 50; ++i)
            vx::PumpWhileWaiting();
        EXPECT_FALSE(fired) << "the wait slept while the view was shown";
        EXPECT_EQ(Frames(), 50);
        timer.SetEnabled(false);
    }
    dialog.Unload();
}

// A game dialog run from start to end (the system manager, the files options) waits the same way.
TEST_F(IdleWaitTest, AGameDialogSleepsUntilItIsAnswered) {
    vx::Flags().RendererStarted = true;
    vx::Flags().SoundStarted = true;
    forms::Form dialog("frmSystemManager");
    forms::Timer timer(dialog, "timClose");
    timer.OnTimer = [&] {
        timer.SetEnabled(false);
        dialog.Unload();
    };
    dialog.OnLoad = [&] { timer.SetInterval(40); };
    vx::RunGameDialog(dialog);
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    EXPECT_LE(connection.turns, 10) << "the dialog's wait polled instead of sleeping";
}

INSTANTIATE_TEST_SUITE_P(Views, IdleWaitTest,
                         testing::Values(WaitCase{"NoRenderer", false, false, false, 0, true},
                                         WaitCase{"RendererWithTheViewHidden", true, false, false, 0, true},
                                         WaitCase{"RendererAndSoundWithTheViewHidden", true, true, false, 0,
                                                  true},
                                         WaitCase{"RendererWithAnotherItemFrame", true, true, false, 2, true},
                                         WaitCase{"DungeonShown", true, true, true, 0, false},
                                         WaitCase{"AutomapShown", true, false, false, 1, false}),
                         vxtest::ParamName{});

} // namespace
