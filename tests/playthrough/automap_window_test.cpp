// The automap pane and the view's mouse in a real window of an X display (./test runs this
// label under xvfb-run on the xcb platform), as a new player would use them: the party enters
// the dungeon, Tab opens the automap pane, the pointer hovers a square of the map, and clicks
// in the view's zones turn the party and step it forward. With VEXMOR_REAL_POINTER set the
// pointer is the X server's own (moved and clicked by xdotool), else the toolkit's events.
// Screenshots at each stage. Without a display on the xcb platform the test is skipped.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

bool RealPointer() {
    const char* real = std::getenv("VEXMOR_REAL_POINTER");
    return real != nullptr && *real != 0;
}

// The pointer over (x, y) pixels of the control, and a left press there when asked.
void PointAt(vxplay::PlayWorld& world, forms::Control& control, int x, int y, bool press) {
    if (RealPointer()) {
        RECT r{};
        GetWindowRect(control.hWnd(), &r);
        std::string command =
            "xdotool mousemove --sync " + std::to_string(r.left + x) + " " + std::to_string(r.top + y);
        if (press) command += " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    } else {
        // What lies under the point takes the mouse, as the X server would give it: over the
        // map and the view that is the renderer's own window inside the box.
        RECT r{};
        GetWindowRect(control.hWnd(), &r);
        const HWND under = WindowFromPoint(POINT{r.left + x, r.top + y});
        const auto at = static_cast<LPARAM>(x | (y << 16));
        if (under != control.hWnd() && GetParent(under) == control.hWnd()) {
            SendMessageA(under, WM_MOUSEMOVE, 0, at);
            if (press) {
                SendMessageA(under, WM_LBUTTONDOWN, MK_LBUTTON, at);
                SendMessageA(under, WM_LBUTTONUP, 0, at);
            }
        } else {
            const float units = control.EventUnitsPerPixel();
            const float ux = static_cast<float>(x) * units, uy = static_cast<float>(y) * units;
            forms::input::MouseMove(control, 0, 0, ux, uy);
            if (press) {
                forms::input::MouseDown(control, forms::vbLeftButton, 0, ux, uy);
                forms::input::MouseUp(control, forms::vbLeftButton, 0, ux, uy);
            }
        }
    }
    for (int f = 0; f < 4; ++f)
        world.Frame();
}

std::string Shot(vx::screens::FrmMain& main, vxplay::PlayWorld& world, const std::string& name) {
    for (int f = 0; f < 4; ++f)
        world.Frame();
    return forms::input::SaveScreenshot(main, name);
}

TEST(AutomapOnX, HoverTheMapThenTurnAndStepByTheViewsMouse) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    vxplay::PlayWorld world({4321.5f, 77, 640, 480});
    ASSERT_TRUE(world.Start()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.CreateParty()) << testing::PrintToString(world.Errors());
    ASSERT_TRUE(world.EnterDungeon()) << testing::PrintToString(world.Errors());
    auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
    ASSERT_NE(main, nullptr);
    auto* dungeon = dynamic_cast<vx::screens::FrmDungeonMain*>(vx::DungeonScreen().Form());
    ASSERT_NE(dungeon, nullptr);
    auto& pane = main->Panes().automap;

    // Tab opens the automap pane; its texts follow the party.
    world.Press(9);
    world.Frame();
    EXPECT_EQ(main->ActiveItemFrame(), 1);
    ASSERT_TRUE(main->picAutomap.Visible());
    const auto& leader = world.Leader();
    const std::string at = "At " + std::to_string(leader.MazeX) + "," + std::to_string(leader.MazeZ) + "," +
                           std::to_string(leader.MazeLevel);
    EXPECT_EQ(pane.lblAutomapInfo.Caption().rfind(at, 0), 0u) << pane.lblAutomapInfo.Caption();
    EXPECT_EQ(pane.lblLevelInfo.Caption(), "Level " + std::to_string(leader.MazeLevel));
    Shot(*main, world, "xvfb-automap-pane");

    // The pointer over the map's middle: the hovered square's coordinates.
    const int mapWidth =
        static_cast<int>(main->picAutomap.Width() / main->picAutomap.GetContainer().UnitsPerPixel());
    const int mapHeight =
        static_cast<int>(main->picAutomap.Height() / main->picAutomap.GetContainer().UnitsPerPixel());
    PointAt(world, main->picAutomap, mapWidth / 2, mapHeight / 2, false);
    EXPECT_TRUE(pane.lblAutomapCoords.Visible());
    EXPECT_NE(pane.lblAutomapCoords.Caption().find(','), std::string::npos)
        << pane.lblAutomapCoords.Caption();
    Shot(*main, world, "xvfb-automap-hover");

    // The view's zones: the left quarter turns left, the right quarter turns back.
    auto& view = dungeon->picMazeWindow;
    const int viewWidth = static_cast<int>(view.Width() / view.GetContainer().UnitsPerPixel());
    const int viewHeight = static_cast<int>(view.Height() / view.GetContainer().UnitsPerPixel());
    const int facing = leader.Facing;
    PointAt(world, view, viewWidth / 8, viewHeight / 2, false);
    EXPECT_EQ(view.MousePointer(), forms::vbCustom) << "the zone's cursor shows";
    EXPECT_FALSE(view.MouseIcon().IsNothing());
    PointAt(world, view, viewWidth / 8, viewHeight / 2, true);
    EXPECT_EQ(leader.Facing, (facing + 2) % 4 + 1) << "turned left";
    Shot(*main, world, "xvfb-automap-turned");
    PointAt(world, view, viewWidth - viewWidth / 8, viewHeight / 2, true);
    EXPECT_EQ(leader.Facing, facing) << "turned right again";

    // Forward along the way the walk finds open: face an open side, then click the middle.
    const int column = leader.MazeX, row = leader.MazeZ;
    bool stepped = false;
    for (int turn = 0; turn < 4 && !stepped; ++turn) {
        PointAt(world, view, viewWidth / 2, viewHeight / 2, true);
        stepped = leader.MazeX != column || leader.MazeZ != row;
        if (!stepped) PointAt(world, view, viewWidth - viewWidth / 8, viewHeight / 2, true);
    }
    EXPECT_TRUE(stepped) << "a click in the middle stepped the party forward";
    Shot(*main, world, "xvfb-automap-stepped");
    EXPECT_EQ(pane.lblAutomapInfo.Caption().rfind(
                  "At " + std::to_string(leader.MazeX) + "," + std::to_string(leader.MazeZ), 0),
              0u)
        << "the pane followed the step: " << pane.lblAutomapInfo.Caption();
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
