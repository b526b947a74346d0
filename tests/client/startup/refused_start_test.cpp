// A start refused after the dungeon view is up ends as a process should: the view, the
// sound and the windows released before the exit handlers run, and the refusal's exit code
// kept.
// The start runs in a child process with the real wiring and the real view library.
#include "client/app/client_wiring.hpp"
#include "client/data/system_list.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/startup/client_startup.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "tests/client/startup/startup_fixture.hpp"

#include <cstdlib>

namespace vxtest {
namespace {

// The dungeon screen's view box, which the renderer starts on.
class ViewHost : public vx::DungeonHooks {
  public:
    ViewHost() {
        form.Move(0, 0, 4800, 3600);
        box.Move(0, 0, 4000, 3000);
        form.Show();
    }
    forms::Form* Form() override { return &form; }
    forms::Visual* MazeWindow() override { return &box; }

  private:
    forms::Form form{"frmDungeonMain"};
    forms::PictureBox box{form, "picMazeWindow"};
};

// The welcome screen comes right after the view's start: it notes whether the view runs.
class NoteViewAtWelcome : public vx::FrontEndHooks {
  public:
    explicit NoteViewAtWelcome(bool& started) : started_(started) {}
    void ShowWelcome(bool) override { started_ = vx::Flags().RendererStarted; }

  private:
    bool& started_;
};

class RefusedStartTest : public StartupTest {};

TEST_F(RefusedStartTest, AGarbledSystemListAfterTheViewStartsEndsCleanlyWithItsExitCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ShipDefaultSystem();
    ASSERT_TRUE(Start()) << "a first start installs the system and writes the list";
    const std::string list = SystemFolder() + vx::kSystemListFile;
    Damage(list);
    vx::WriteSetting("GraphicsMode", "GraphNull");
    vx::WriteSetting("NoFullScreen", "True");
    platform.programFolder = winapi::ProgramFolder();
    EXPECT_EXIT(
        {
            ::setenv("VEXMOR_GRAPH_NULL", "1", 1);
            vx::WireClient();
            vx::InstallService<vx::MessageBoxes>(gameBoxes);
            auto* view = new ViewHost; // lives until the process ends, as the real screen does
            vx::InstallService<vx::DungeonHooks>(view);
            vx::ResetGameState();
            bool viewStarted = false;
            vx::InstallService<vx::FrontEndHooks>(new NoteViewAtWelcome(viewStarted));
            const int code = vx::RunClient(platform);
            // Refused where the test means it to be: at the list, after the view started.
            const auto texts = BoxTexts();
            const bool refusedAtTheList =
                platform.boxes.empty() && viewStarted &&
                std::find(texts.begin(), texts.end(), "Error loading the master system header!  Aborting!") !=
                    texts.end();
            std::exit(refusedAtTheList ? code : 90);
        },
        testing::ExitedWithCode(vx::kRefusedStart), "");
}

} // namespace
} // namespace vxtest
