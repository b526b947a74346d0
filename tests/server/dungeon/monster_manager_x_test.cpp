// The Monster Manager on a real X display (./test runs this label under xvfb-run on the xcb
// platform): opened inside the main window as it loads, its groups listed, its buttons in
// sight however short the main window. Screenshots of it. Without a display on the xcb
// platform the test is skipped.
#include "server/dungeon/frm_monster_manager.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/shell/frm_main.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "client/maze/maze_state.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"

#include <cstdlib>
#include <filesystem>

namespace monster_manager_x_test {

using namespace vx::server;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class MonsterManagerOnX : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        ServerShellTest::SetUp();
    }
    void TearDown() override {
        if (!OnAnXDisplay()) return;
        UnloadMainWindow();
        ServerShellTest::TearDown();
    }
    ServerDungeonService dungeon;
    vx::ScopedService<vx::server::ServerDungeon> dungeonSlot{dungeon};
};

TEST_F(MonsterManagerOnX, OpensInsideTheMainWindowWithItsGroups) {
    vx::Maze().dungeon.header.groupCount = 3;
    SizeServerDungeon();
    ShowMainWindow();
    ASSERT_TRUE(MonsterManagerLoaded());
    FrmMonsterManager& manager = MonsterManager();
    manager.cmdCommand[FrmMonsterManager::kUpdate].RaiseClick();
    manager.lblInfo.SetCaption("Check Group 1");
    forms::DoEvents();
    EXPECT_TRUE(manager.Visible());
    EXPECT_EQ(manager.MdiParent(), &MainWindow());
    EXPECT_EQ(manager.lstGroups.ListCount(), 3);
    const std::string shot = forms::input::SaveScreenshot(MainWindow(), "server_monster_manager");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// Whether the window's whole rectangle lies inside the main window's free area, on screen.
bool InSight(HWND window) {
    RECT area{}, shown{};
    if (!GetWindowRect(MainWindow().ClientArea(), &area) || !GetWindowRect(window, &shown)) return false;
    return shown.top >= area.top && shown.bottom <= area.bottom && shown.left >= area.left &&
           shown.right <= area.right;
}

TEST_F(MonsterManagerOnX, ItsButtonsStayInSightWhenTheMainWindowIsShortAndItGrowsBackWithIt) {
    vx::Maze().dungeon.header.groupCount = 3;
    SizeServerDungeon();
    ShowMainWindow();
    ASSERT_TRUE(MonsterManagerLoaded());
    FrmMonsterManager& manager = MonsterManager();
    MainWindow().SetWindowState(forms::vbNormal);
    for (const float height : {5400.0f, 7155.0f, 9000.0f}) {
        MainWindow().SetHeight(height);
        forms::DoEvents();
        for (const int button : {FrmMonsterManager::kUpdate, FrmMonsterManager::kRegen})
            EXPECT_TRUE(InSight(manager.cmdCommand[button].hWnd())) << height << " " << button;
        EXPECT_TRUE(InSight(manager.lblMiscInfo.hWnd())) << height;
        EXPECT_GT(manager.lstGroups.Height(), 0.0f);
        const std::string shot = forms::input::SaveScreenshot(
            MainWindow(), "server_monster_manager_" + std::to_string(static_cast<int>(height)));
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
    EXPECT_EQ(manager.Height(), FrmMonsterManager::kFullHeight) << "room enough again";
}

} // namespace monster_manager_x_test
