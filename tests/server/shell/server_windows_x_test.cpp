// The server's windows on a real X display (./test runs this label under xvfb-run on the xcb
// platform): the configuration dialog, and the main window with the status window inside it,
// its process log filled. Screenshots of each. Without a display on the xcb platform the tests
// are skipped.
#include "client/foundation/main_window_hooks.hpp"
#include "server/shell/frm_configure.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/frm_splash.hpp"
#include "server/shell/server_activation.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace vx::server;

// Both variables have to be there: QT_QPA_PLATFORM must be exactly "xcb", and an empty DISPLAY
// counts as no display. The null test comes before the std::string is built, since building one
// from a null pointer is undefined.
bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class ServerWindowsOnX : public vxtest::ServerShellTest, protected vxtest::RecordedServerServices {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so the base fixture is not set up and the test's
        // body does not run.
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        ServerShellTest::SetUp();
        StatusState().configureOnBindFailure = false;
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp. The same condition is asked again
        // so that the base is torn down only where it was set up.
        if (!OnAnXDisplay()) return;
        // The window goes first, while the services and the game state that the base's TearDown
        // resets are still in place.
        UnloadMainWindow();
        ServerShellTest::TearDown();
    }
};

TEST_F(ServerWindowsOnX, TheConfigurationDialogShowsItsSettings) {
    ASSERT_TRUE(ReadServerDataFile());
    FrmConfigure dialog;
    dialog.Show();
    forms::DoEvents();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(dialog.txtData[FrmConfigure::kPort].Text().empty());
    // Only the picture's existence is checked, not what it shows.
    const std::string shot = forms::input::SaveScreenshot(dialog, "server_configure");
    EXPECT_TRUE(std::filesystem::exists(shot));
    dialog.Unload();
}

TEST_F(ServerWindowsOnX, TheStatusWindowSitsInsideTheMainWindowWithTheLog) {
    ShowMainWindow();
    AssignFixed(Info().Address, "127.0.0.1", 128);
    AssignFixed(Info().Port, "26000", 5);
    UpdateServerStatus();
    ShowStatusWindow();
    for (const char* line : {"Accepted connection 1 from 127.0.0.1", "Connection 1 closed",
                             "A line long enough to wrap in the list box of the status window, so that the "
                             "following part begins with the marker of a continued line"})
        AddProcess(line);
    std::string message = "The server is up";
    AddServerMessage(message);
    forms::DoEvents();

    FrmMain& main = MainWindow();
    FrmServer& status = StatusWindow();
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(status.Visible());
    EXPECT_EQ(status.MdiParent(), &main);
    // The status window's client area lies inside the main window's free area.
    RECT area{};
    GetWindowRect(main.ClientArea(), &area);
    POINT corner{0, 0};
    // ClientToScreen changes the point in place. From (0, 0) it becomes the client area's top left
    // corner on the screen, in the same coordinates as the rectangle, so the differences are plain
    // offsets.
    ClientToScreen(status.hWnd(), &corner);
    EXPECT_EQ(corner.x - area.left, 3) << "the frame";
    EXPECT_EQ(corner.y - area.top, 22) << "the frame and the title bar";
    // The list is compared with the log's own lines and not with the number of AddProcess calls,
    // because one long text can take up several lines.
    EXPECT_EQ(status.lstMessages.ListCount(), static_cast<int>(Logs().processLog.Lines().size()));
    EXPECT_EQ(main.txtLocalIP.Text(), "SERVER IS ACTIVE\r\nBound port: 127.0.0.1:26000");

    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(main, "server_main_window")));
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(status, "server_status_window")));
}

TEST_F(ServerWindowsOnX, TheSplashShowsItsPictures) {
    ShowSplash();
    SetSplashText("Creating Store File...");
    forms::DoEvents();
    // The splash goes through SplashWindow() here, so it has to be checked and pictured before
    // UnloadSplash.
    EXPECT_TRUE(SplashWindow().Visible());
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(SplashWindow(), "server_splash")));
    UnloadSplash();
}

} // namespace
