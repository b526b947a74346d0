// The client as a new user starts it: the real wiring and main window, a fresh machine with
// the default packed system beside the programs; the shot shows what the main menu takes over.
#include "client/app/client_wiring.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/startup/client_startup.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/recording_renderer_bridge.hpp"

#include <cmath>

namespace vxtest {
namespace {

class FreshMachine : public vx::DesktopStartupPlatform {
  public:
    explicit FreshMachine(std::string folder) : vx::DesktopStartupPlatform(""), folder_(std::move(folder)) {}
    bool TakeInstanceLock() override { return true; }
    std::string ProgramFolder() override { return folder_; }
    void RunAndWait(const std::string&) override {}

  private:
    std::string folder_;
};

class ClientRunTest : public LifecycleTest {
  protected:
    // What WireClient installed.
    void TearDown() override {
        vx::ResetServiceSlots();
        LifecycleTest::TearDown();
    }
};

TEST_F(ClientRunTest, AFreshStartReachesTheMainMenuHandOver) {
    vx::WireClient();
    vx::InstallService<vx::ErrorReporter>(&errorReporter);
    // The game's boxes answered by the script instead of a player.
    vx::ScopedService<vx::MessageBoxes> scripted(*gameBoxes);
    // The recording renderer and sound over the wired ones, and no view.
    vxtest::ScopedRecordingRenderer recorded(renderer);
    vx::ScopedService<vx::SoundServices> quiet(sound);
    RecordingRendererBridge noView;
    vx::ScopedService<vx::RendererBridge> bridge(noView);
    const std::string program = dir.folder() + "bin/";
    fs::create_directories(program);
    PackSystem("VEXMOR.VXI");
    fs::rename(SystemFolder() + "VEXMOR.VXI", program + "VEXMOR.VXI");
    vx::WriteSetting("WorkingDirectory", dir.folder());
    vx::WriteSetting("GraphicsMode", "GraphOGL");

    FreshMachine machine(program);
    ASSERT_TRUE(vx::StartClient(machine));
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    // The install's first-run notice, the word that backups are off, then the main menu's
    // welcome on its first showing.
    ASSERT_EQ(gameBoxes->boxes.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& box : gameBoxes->boxes)
        texts.push_back(box.text);
    EXPECT_NE(texts[0].find("the first time it has been run"), std::string::npos);
    EXPECT_EQ(texts[1], vx::kBackupsOffText);
    EXPECT_EQ(texts[2].rfind("Welcome to VEXMOR", 0), 0u) << texts[2];
    auto* main = vx::MainWindow().MainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(forms::IsFormLoaded(*main));
    EXPECT_TRUE(main->Visible());
    // The real main window: the version, the loaded system and the build in its caption
    // (none on a screen exactly the game's width).
    const auto& screen = forms::Screen();
    if (std::lround(screen.Width() / screen.TwipsPerPixelX()) != 800) {
        EXPECT_EQ(main->Caption().rfind("VEXMOR (1.00v3) System '", 0), 0u) << main->Caption();
    }
    EXPECT_EQ(main->Name(), "frmMain");
    forms::DoEvents();
    const std::string shot = forms::input::SaveScreenshot(*main, "client-start-main-window");
    EXPECT_TRUE(fs::exists(shot)) << shot;
    vx::Flags().ShuttingDown = true; // the program ends: the window closes without asking
    main->Unload();
}

// What the maze rules ask of the renderer (the dungeon handed over, a particle by its id) is
// answered by the renderer bridge once the client is wired, not by the hooks' defaults.
TEST_F(ClientRunTest, TheWiringHandsTheMazeRulesToTheRendererBridge) {
    vx::WireClient();
    vx::ResetViewBridge();
    EXPECT_FALSE(vx::Service<vx::RendererBridge>().DungeonRegistered());
    vx::ViewBridge().DungeonRegistered = true;
    EXPECT_TRUE(vx::Service<vx::RendererBridge>().DungeonRegistered());
    vx::MasterParticleRecord spark;
    spark.Id = "SPARKS";
    vx::Tables().data.MasterParticleTable = {vx::MasterParticleRecord{}, spark};
    EXPECT_EQ(vx::Service<vx::RendererBridge>().GetParticleDefIndex("SPARK"), 1);
    vx::ResetViewBridge();
}

} // namespace
} // namespace vxtest
