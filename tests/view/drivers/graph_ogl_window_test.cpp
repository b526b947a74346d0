// The OpenGL driver in a window of the forms layer, as the client hosts it: the view
// makes its child window in a picture box and every frame shows there.
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"

#include <gtest/gtest.h>

namespace {

using namespace forms;

class MazeHost : public Form {
  public:
    MazeHost() : Form("frmDungeonMain") {
        SetBorderStyle(vbBSNone);
        Move(0, 0, 8715, 5910);
        pic.SetScaleMode(vbPixels);
        pic.SetBorderStyle(0);
        pic.Move(0, 0, 200 * TwipsPerPixel, 150 * TwipsPerPixel);
        pic.SetBackColor(vbWhite);
    }
    PictureBox pic{*this, "picMazeWindow"};
};

class WindowedView : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        vxv::ResetLibraryState();
        vxv::Scene() = vxv::ScenePasses{};
        vxv::FrameLoop() = vxv::FrameLoopState{};
        ASSERT_EQ(VXVPreInit(), 1);
    }
    void TearDown() override {
        if (vxv::CurrentView()) VXVDone();
        vxv::ResetLibraryState();
        FormsTest::TearDown();
    }
    vxvtest::ErrorBoxCollector errors;
};

TEST_F(WindowedView, FramesShowInTheChildWindowOfThePictureBox) {
    MazeHost host;
    host.Show();
    ASSERT_EQ(VXVInitHWNDContainer(host.pic.hWnd()), 1);
    const HWND view = VXVGetHWND();
    ASSERT_NE(view, 0u);
    EXPECT_EQ(GetParent(view), host.pic.hWnd());
    RECT client;
    ASSERT_TRUE(GetClientRect(view, &client));
    EXPECT_EQ(client.right, 200);
    std::int32_t size[2] = {0, 0};
    vxv::CurrentView()->driver->GetViewportSize(size);
    EXPECT_EQ(size[0], 200); // frames take the window's client size
    EXPECT_EQ(size[1], 150);
    const float red[3] = {0.8f, 0.1f, 0.1f};
    const std::uint32_t area = VXVTextAreaInit(0.25f, 0.25f, 0.75f, 0.75f, 1.0f, red, "NoSuchFont");
    ASSERT_NE(area, 0u);
    ASSERT_EQ(VXVIdle(), 1);
    DoEvents();
    const Picture shown = input::Snapshot(host.pic);
    EXPECT_EQ(shown.Pixel(5, 5), 0x000000u);    // the clear colour, not the box's white
    EXPECT_EQ(shown.Pixel(100, 75), 0xCC1A1Au); // the text area's background
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Error finding font NoSuchFont.vxt"});
    EXPECT_EQ(VXVDone(), vxv::Library().initCount);
    EXPECT_FALSE(IsWindow(view)); // the view's own window goes with the view
}

} // namespace
