// The sample main window: drawn headless into a screenshot, and closed cleanly by its close
// box through the main loop.
#include "platform/forms/demo_window.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace forms;

class SampleWindowTest : public vxtest::FormsTest {};

TEST_F(SampleWindowTest, DrawsItsFrameAndScreenIntoAScreenshot) {
    demo::SampleWindow w;
    w.Show();
    DoEvents();
    RECT client;
    GetClientRect(w.hWnd(), &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    // The child screen fills the free area right of the stat panel and above the bottom one.
    RECT area;
    GetClientRect(w.ClientArea(), &area);
    EXPECT_EQ(area.right, 800 - 219);
    EXPECT_EQ(area.bottom, 600 - 206);
    EXPECT_EQ(w.ActiveChild(), &w.screen);

    const std::string path = input::SaveScreenshot(w, "sample_window");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    const Picture shot = input::Snapshot(w);
    EXPECT_EQ(shot.Width(), 800);
    // The GDI drawing of the scene: the door in the middle of the scene box.
    POINT door{160, 130};
    ClientToScreen(w.screen.picScene.hWnd(), &door);
    POINT origin{0, 0};
    ClientToScreen(w.hWnd(), &origin);
    EXPECT_EQ(shot.Pixel(door.x - origin.x, door.y - origin.y), 0xE6BE3Cu);
    // The stat panel's background on the left.
    EXPECT_EQ(shot.Pixel(2, 300), 0x282018u);
}

TEST_F(SampleWindowTest, TheCloseBoxEndsTheLoopCleanly) {
    demo::SampleWindow w;
    w.Show();
    PostMessageA(w.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(demo::RunMainLoop(w), 0);
    EXPECT_FALSE(IsFormLoaded(w));
    EXPECT_FALSE(IsFormLoaded(w.screen));
}

} // namespace
