// The hub and the users window on a real X display (run under xvfb-run on the xcb platform):
// opened through "&Manage" and the hub's toolbar inside the main window, with connections,
// users and bans listed. A screenshot of the main window with both. Without a display on the
// xcb platform the test is skipped.
#include "server/console/frm_management.hpp"
#include "server/console/frm_users.hpp"
#include "tests/server/console/hub_fixture.hpp"

#include "platform/forms/input.hpp"

#include <cstdlib>

namespace console_hub_x_test {

using namespace vx::server;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class ConsoleOnX : public vxtest::ConsoleTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        ConsoleTest::SetUp();
    }
    void TearDown() override {
        if (!OnAnXDisplay()) return;
        ConsoleTest::TearDown();
    }
};

TEST_F(ConsoleOnX, TheHubAndTheUsersWindowOpenInsideTheMainWindow) {
    Join(1, "Ann", "ID-ANN");
    Connect(2);
    UserRecords().RegisteredUsers.Add(RegisteredUser{"127.0.0.1:40001", "", "", "ID-ANN", "Ann", "3/14/2026"},
                                      "ID-ANN");
    AddBan(BannedUser{"Zed", "spam", "ID-ZED", "10.1.1.1:7"});
    MainWindow().mnuManage.RaiseClick();
    ASSERT_TRUE(ManagementWindowLoaded());
    FrmManagement& hub = ManagementWindow();
    hub.tbrMain.ClickButton(FrmManagement::kUsers);
    ASSERT_TRUE(UsersWindowLoaded());
    // Side by side, so the picture shows both.
    UsersWindow().SetLeft(hub.Width());
    forms::DoEvents();
    forms::DoEvents();
    EXPECT_TRUE(hub.Visible());
    EXPECT_TRUE(UsersWindow().Visible());
    EXPECT_EQ(hub.MdiParent(), &MainWindow());
    EXPECT_EQ(UsersWindow().MdiParent(), &MainWindow());
    EXPECT_EQ(hub.lstUsers.ListCount(), 2);
    EXPECT_EQ(UsersWindow().lstBannedUsers.List(0), "Zed -- 10.1.1.1:7");
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(MainWindow(), "server_console_hub")));
}

} // namespace console_hub_x_test
