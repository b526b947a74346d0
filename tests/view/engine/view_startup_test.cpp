// View creation, driver start and shutdown, and the frame loop, on the recording driver.
#include "tests/support/param_name.hpp"
#include "tests/view/engine/recorded_view.hpp"

#include "platform/winapi/windows.hpp"
#include "tests/support/temp_dir.hpp"

#include <filesystem>

#include <array>
#include <cstring>

using namespace vxv;
using vxvtest::RecordedView;

namespace {

// The driver's first calls, in order. The loaders and the segment test are handed over before the
// first texture is named, so "LightGlow" is asked for with its loader in place.
const std::vector<std::string> kStartCalls = {
    "MakeGraphDriver 20737",
    "Driver1.SetWindowedMode",
    "Driver1.AttachView",
    "Driver1.SetTextureLoader",
    "Driver1.SetFontLoader",
    "Driver1.SetObjectLoader",
    "Driver1.SetSegmentTest",
    "Driver1.CreateTexture",
    "Texture1.Load \"LightGlow\"",
    "Driver1.SetGlowTexture Texture1",
    "Driver1.CreateLight",
    "Driver1.SetClearColor 0 0 0",
    "Driver1.CreateCamera",
    "Camera1.SetName \"MainCamera\"",
    "Camera1.SetViewAngle 0.266667",
    "Camera1.SetLightSensitivity 1",
};

TEST_F(RecordedView, StartsTheDriverInTheDocumentedOrder) {
    // Called directly, because StartView would clear the very calls that are compared here.
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    std::vector<std::string> calls = Log().calls;
    ASSERT_GE(calls.size(), kStartCalls.size());
    // Cuts the log to the length of the list. The check above keeps this from filling a short log
    // up with empty texts.
    calls.resize(kStartCalls.size());
    EXPECT_EQ(calls, kStartCalls);
    // Then the detail level 2 of a new view: clip range and bias.
    EXPECT_EQ(Log().CallsStartingWith("Camera1.SetClipRange"),
              std::vector<std::string>{"Camera1.SetClipRange 0.045 7.115"});
    EXPECT_EQ(Log().CallsStartingWith("Driver1.SetDetailBias"),
              std::vector<std::string>{"Driver1.SetDetailBias 0"});
    EXPECT_TRUE(View().flags & kDrawingEnabled);
    EXPECT_TRUE(Log().violations.empty());
}

TEST_F(RecordedView, AFullScreenRequestAsksForEightHundredBySixHundredAt32Bits) {
    ASSERT_EQ(VXVSetFullScreen(1), 1); // without a view: only the request
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    // Call 0 makes the driver, so this one stands where the windowed mode would otherwise be set.
    EXPECT_EQ(Log().calls.at(1), "Driver1.SetFullScreenMode 800 600 32 0");
    Log().calls.clear();
    EXPECT_EQ(VXVSetFullScreen(1), 1); // a running view switches at 16 bits
    EXPECT_EQ(VXVSetFullScreen(0), 1);
    EXPECT_EQ(Log().calls, (std::vector<std::string>{"Driver1.SetFullScreenMode 800 600 16 0",
                                                     "Driver1.SetWindowedMode"}));
}

// A failed start must undo itself: no view is left and the count of inits is as before, so the
// same call can succeed later.
TEST_F(RecordedView, AFailingDriverLeavesNoView) {
    Log().makeFails = true;
    const int before = Library().initCount;
    EXPECT_EQ(VXVInitHWNDContainer(0x4000), 0);
    EXPECT_EQ(CurrentView(), nullptr);
    EXPECT_EQ(Library().initCount, before);
    Log().makeFails = false;
    EXPECT_EQ(VXVInitHWNDContainer(0x4000), 1); // the client may try again
}

TEST_F(RecordedView, OneViewAtATimeAndNullContainersAreRefused) {
    EXPECT_EQ(VXVInitHWNDContainer(0), 0);
    StartView();
    // With a view running, both ways of making another return 0 and leave the first view and its
    // window in place.
    EXPECT_EQ(VXVInitCreate(), 0);
    EXPECT_EQ(VXVInitHWNDContainerMap(0x4000, 0), 0);
    EXPECT_EQ(VXVGetHWNDMap(), 0u);
    EXPECT_EQ(VXVGetHWND(), ViewWindow().Window());
}

TEST_F(RecordedView, AContainerMapWithoutAnAutomapContainerMakesNoAutomap) {
    ASSERT_EQ(VXVInitHWNDContainerMap(0x4000, 0), 1);
    EXPECT_EQ(VXVGetHWNDMap(), 0u);
    // One window port was made, the view's own. A container of 0 for the automap is not an error:
    // the call still succeeds.
    EXPECT_EQ(vxvtest::MadePorts().size(), 1u);
}

TEST_F(RecordedView, DoneShutsTheDriverDownAndGivesTheInitCount) {
    // Taken before the view is made, because ending the view has to bring the count back to this
    // value.
    const int before = Library().initCount;
    StartView();
    const int liveWithView = Log().liveObjects;
    // Shows that the recording driver counts objects at all, so that the zero after the end means
    // they were released.
    EXPECT_GT(liveWithView, 0);
    EXPECT_EQ(VXVDone(), before);
    EXPECT_EQ(CurrentView(), nullptr);
    EXPECT_EQ(Log().liveObjects, 0);
    EXPECT_TRUE(Log().violations.empty());
    EXPECT_TRUE(Library().quit);
}

TEST_F(RecordedView, AFrameDrawsInTheDocumentedOrder) {
    StartView();
    ASSERT_EQ(VXVIdle(), 1);
    const std::vector<std::string> expected = {
        "Driver1.SetAmbientLight 0 0 0",
        "Camera1.SetTransform 0 0 0",
        "Camera1.Activate",
        "Driver1.BeginFrame",
    };
    // The first four calls must match exactly. After them just the relative order of the main
    // steps and the last call are checked, so passes may add calls in between.
    std::vector<std::string> start(Log().calls.begin(), Log().calls.begin() + 4);
    EXPECT_EQ(start, expected);
    const auto& c = Log().calls;
    // Gives the position of a call's first appearance, or the length of the log if it is not
    // there.
    const auto at = [&](const std::string& s) { return std::find(c.begin(), c.end(), s) - c.begin(); };
    EXPECT_LT(at("Light1.Update"), at("Driver1.EndWorldPass"));
    EXPECT_LT(at("Driver1.EndWorldPass"), at("Driver1.EndScene"));
    EXPECT_EQ(c.back(), "Driver1.PresentFrame");
    EXPECT_TRUE(Log().violations.empty());
}

TEST_F(RecordedView, NothingIsDrawnWhileDrawingIsDisabledOrTheWindowIsHidden) {
    StartView();
    EXPECT_EQ(VXVRenderPriority(0), 1);
    // A frame that draws nothing still returns 1: the client sees no failure.
    EXPECT_EQ(VXVIdle(), 1);
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.BeginFrame").empty());
    // Drawing is allowed again, so in the second half the hidden window alone holds the frame
    // back.
    VXVRenderPriority(1);
    ViewWindow().shown = false;
    EXPECT_EQ(VXVIdle(), 1);
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.BeginFrame").empty());
}

TEST_F(RecordedView, IdleIsRefusedWithoutAViewAndInsideAFrame) {
    EXPECT_EQ(VXVIdle(), 0);
    StartView();
    // Static, as the function below captures nothing. The -1 shows whether it ran, because a
    // refused call gives 0.
    static int inner = -1;
    Scene().drawRooms = [](DungeonView&, float, bool) {
        inner = VXVIdle(); // a window message pumped inside the frame
        return true;
    };
    EXPECT_EQ(VXVIdle(), 1);
    EXPECT_EQ(inner, 0);
    // The inner call was turned away before it began a frame, so the driver never sees two frames
    // nested.
    EXPECT_EQ(Log().CallsStartingWith("Driver1.BeginFrame").size(), 1u);
}

// A repaint the window system asks for (a busy machine asks for more) runs no frame: the
// window keeps the last presented picture, and neither the clock, the camera, the rooms with
// their client callbacks nor the library's random numbers move. The next frame goes on from
// where the last one left off.
TEST_F(RecordedView, ARepaintRunsNoFrame) {
    StartView();
    VXVSetFpsOverride(4);
    static int steps = 0;
    // Both functions count into the same number, so neither rooms nor camera can move unnoticed.
    Scene().drawRooms = [](DungeonView&, float, bool) {
        ++steps;
        return true;
    };
    Scene().updateCamera = [](DungeonView&, float) { ++steps; };
    ASSERT_EQ(VXVIdle(), 1);
    const std::size_t frames = Log().CallsStartingWith("Driver1.BeginFrame").size();
    const double time = Clock().GameTime();
    // The frame above has already counted, and only the repaints are of interest from here on.
    steps = 0;
    // Seeded twice: the first number after seed 9 is noted, then the sequence is set back to its
    // start. If a repaint drew a number, the later comparison would meet the second one.
    SeedLibraryRandom(9);
    const int firstNumber = LibraryRandom();
    SeedLibraryRandom(9);
    for (int i = 0; i < 5; ++i) {
        // The window handles the message itself, so it is not passed on to the default procedure.
        EXPECT_TRUE(ViewWindow().Send(WM_PAINT, 0, 0));
        EXPECT_EQ(FrameLoop().drawing, false);
    }
    EXPECT_EQ(Log().CallsStartingWith("Driver1.BeginFrame").size(), frames);
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.PresentFrame").size() <= frames);
    EXPECT_EQ(Clock().GameTime(), time);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(LibraryRandom(), firstNumber);
    ASSERT_EQ(VXVIdle(), 1);
    // One step of 1/4 s: the repaints leave no time behind that the next frame would have to catch
    // up on.
    EXPECT_NEAR(Clock().GameTime() - time, 0.25, 1e-9);
    EXPECT_EQ(Log().CallsStartingWith("Driver1.BeginFrame").size(), frames + 1);
}

// Each frame whose rooms report failure counts. After the third no frame is begun, while VXVIdle
// goes on returning 1.
TEST_F(RecordedView, ThreeFailedFramesStopTheDrawing) {
    StartView();
    Scene().drawRooms = [](DungeonView&, float, bool) { return false; };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(VXVIdle(), 1);
    EXPECT_EQ(Log().CallsStartingWith("Driver1.BeginFrame").size(), 3u);
    EXPECT_EQ(FrameLoop().failedDraws, 3);
    Scene().drawRooms = nullptr; // no recovery until the library loads anew
    // The rooms no longer fail, but the count stays at 3 and so does the number of frames begun.
    VXVIdle();
    EXPECT_EQ(Log().CallsStartingWith("Driver1.BeginFrame").size(), 3u);
}

TEST_F(RecordedView, AFailedBeginFrameCountsAsDrawn) {
    StartView();
    Log().beginFrameResult = false;
    // Four rounds, one more than the three failures that stop the drawing. A frame the driver
    // refuses to begin is not presented, but it is not counted either, so drawing can go on once
    // the driver is ready.
    for (int i = 0; i < 4; ++i)
        VXVIdle();
    EXPECT_EQ(FrameLoop().failedDraws, 0);
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.PresentFrame").empty());
}

TEST_F(RecordedView, PausedFramesAdvanceTheSmallestStep) {
    StartView();
    VXVPause(1);
    const double before = Clock().GameTime();
    VXVIdle();
    // The clock does not stand still in a pause: it moves by 0.0001 s, so the step stays above
    // zero.
    EXPECT_NEAR(Clock().GameTime() - before, 0.0001, 1e-9);
    VXVSetFpsOverride(50);
    VXVIdle();
    // A frame rate set by the client wins over the pause: 1 / 50 is 0.02 s.
    EXPECT_NEAR(Clock().Step(), 0.02, 1e-7);
    VXVPause(0); // also ends the override
    // -1 stands for no override. A client that wants its fixed rate after a pause has to set it
    // again.
    EXPECT_EQ(View().frameTimeOverride, -1.0f);
}

TEST_F(RecordedView, AFrameThatClearsTheRoomsMovesNothing) {
    StartView();
    // Starts at -1, so that the 0 checked below must have come from the camera call.
    static float seen = -1;
    Scene().updateCamera = [](DungeonView&, float dt) { seen = dt; };
    // The frame that rebuilds the rooms passes a step of zero, so the camera does not move through
    // rooms that are being replaced.
    View().MarkRoomsForRebuild();
    VXVIdle();
    EXPECT_EQ(seen, 0.0f);
}

// One detail level on one kind of driver, with the distance, the driver calls and the particle
// factor it must lead to.
struct DetailCase {
    std::string name;
    int level;
    bool accelerated;
    float viewDistance;
    std::string clipRange, bias;
    float particles;
};

class DetailLevels : public RecordedView, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailLevels, SetTheViewDistanceClipRangeBiasAndParticleFactor) {
    const DetailCase& c = GetParam();
    // Set before the view is made, so the driver reports it from the start.
    Log().accelerated = c.accelerated;
    StartView();
    ASSERT_EQ(VXVSetDetailLevel(c.level), 1);
    EXPECT_FLOAT_EQ(View().viewDistance, c.viewDistance);
    // StartView cleared the calls for the first level, so the lists hold just what this change
    // sent.
    EXPECT_EQ(Log().CallsStartingWith("Camera1.SetClipRange"), std::vector<std::string>{c.clipRange});
    EXPECT_EQ(Log().CallsStartingWith("Driver1.SetDetailBias"), std::vector<std::string>{c.bias});
    EXPECT_NEAR(FrameLoop().particleDetail, c.particles, 1e-5);
}

// With acceleration the distance is 5 plus the level, and the far clip lies 0.115 beyond it: level
// 4 gives 9 and 9.115. Without acceleration the distance is one less and the particle factor is
// cut to 0.667 of its value.
INSTANTIATE_TEST_SUITE_P(
    Levels, DetailLevels,
    ::testing::Values(DetailCase{"Level0Accelerated", 0, true, 5, "Camera1.SetClipRange 0.045 5.115",
                                 "Driver1.SetDetailBias -1", 0.05f},
                      DetailCase{"Level2Accelerated", 2, true, 7, "Camera1.SetClipRange 0.045 7.115",
                                 "Driver1.SetDetailBias 0", 0.35f},
                      DetailCase{"Level4Accelerated", 4, true, 9, "Camera1.SetClipRange 0.045 9.115",
                                 "Driver1.SetDetailBias 1", 1.0f},
                      DetailCase{"Level2Software", 2, false, 6, "Camera1.SetClipRange 0.045 6.115",
                                 "Driver1.SetDetailBias 0", 0.35f * 0.667f}),
    vxtest::ParamName());

TEST_F(RecordedView, AnInvalidDetailLevelIsReportedAndChangesNothing) {
    StartView();
    EXPECT_EQ(VXVSetDetailLevel(5), 0);
    EXPECT_EQ(errors.texts, std::vector<std::string>{"VXVSetDetailLevel: Invalid Parameter 5"});
    EXPECT_EQ(View().detailLevel, 2);
    // The level is checked before the driver is touched, so a refused one leaves no half-made
    // change.
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.SetDetailBias").empty());
}

TEST_F(RecordedView, ANewViewWithoutADriverUsesLevelTwo) {
    DungeonView view;
    // Without a driver the distance is that of level 2 without acceleration, 7 - 1, but the
    // particle factor keeps its full 0.35.
    EXPECT_EQ(view.viewDistance, 6.0f);
    EXPECT_NEAR(FrameLoop().particleDetail, 0.35f, 1e-6);
}

TEST_F(RecordedView, DriverInfoTextsAreAlwaysTerminated) {
    StartView();
    char info[324];
    // Filled with other characters, so that an end of text found below must have been written by
    // the export.
    std::memset(info, 'x', sizeof info);
    ASSERT_EQ(VXVGetVideoDriverInfo(info), 1);
    // The record's fields in order: API, driver, device name, details, version.
    EXPECT_STREQ(info, "Recording");
    EXPECT_STREQ(info + 64, "GraphNull");
    // Each text has 64 bytes. A longer one is cut to 63 characters, so the last byte can end it
    // and the next field is not overrun.
    EXPECT_EQ(info[128 + 63], '\0'); // the device name is longer than 63 characters
    EXPECT_EQ(std::strlen(info + 128), 63u);
    EXPECT_STREQ(info + 192, "none");
    EXPECT_STREQ(info + 256, "1.0");
    std::int32_t accelerated = 0;
    // The number follows the five texts at 5 x 64 = 320. It is copied out because a character
    // buffer need not be aligned for it.
    std::memcpy(&accelerated, info + 320, 4);
    EXPECT_EQ(accelerated, 1);
}

TEST_F(RecordedView, RenderStatisticsFollowTheirLayout) {
    StartView();
    std::int32_t s[18];
    ASSERT_EQ(VXVGetRenderStatistics(s), 1);
    // The first two numbers are left out of the comparison, which begins at the third.
    EXPECT_EQ(std::vector<std::int32_t>(s + 2, s + 18),
              (std::vector<std::int32_t>{11, 12, 0, 0, 0, 0, 11, 0, 11, 14, 0, 14, 13, 0, 0, 15}));
}

TEST_F(RecordedView, TheBorderIsFourBandsOfEightTriangles) {
    StartView();
    ASSERT_EQ(VXVInstallTextureFile("Pane", nullptr, 3, 0, 0, 0), 1);
    ASSERT_EQ(VXVSetBorderTexture(3), 1);
    Log().calls.clear();
    VXVIdle();
    const auto draws = Log().CallsStartingWith("ScreenMesh1.Draw");
    ASSERT_EQ(draws.size(), 1u);
    // Four corners for each band, 16 in all, go out in one draw. The top and bottom bands take the
    // full width, and the side bands run only from 0.043 to 0.982, so the corners are not covered
    // twice.
    EXPECT_EQ(draws[0],
              "ScreenMesh1.Draw (0,0) (0,0.043) (1,0.043) (1,0) (0,0.982) (0,1) (1,1) (1,0.982) "
              "(0,0.043) (0,0.982) (0.025,0.982) (0.025,0.043) (0.968,0.043) (0.968,0.982) (1,0.982) "
              "(1,0.043) [0,1,2,0,2,3,4,5,6,4,6,7,8,9,10,8,10,11,12,13,14,12,14,15]");
    VXVSetBorderTexture(0);
    Log().calls.clear();
    VXVIdle();
    // Texture 0 turns the border off, and then not even a mesh is made for it.
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.CreateScreenMeshBuffer").empty());
}

TEST_F(RecordedView, AScreenShotReadsTheFrameBackAndPresentsNothing) {
    StartView();
    Log().viewport[0] = 8;
    Log().viewport[1] = 4;
    const HBITMAP bitmap = VXVScreenShotBitmap();
    EXPECT_NE(bitmap, 0u);
    EXPECT_EQ(Log().CallsStartingWith("Driver1.ReadFrame"), std::vector<std::string>{"Driver1.ReadFrame 1"});
    // The drawn frame goes into the bitmap and not to the window, so taking a picture does not
    // show on the screen.
    EXPECT_TRUE(Log().CallsStartingWith("Driver1.PresentFrame").empty());
    BITMAP info;
    ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 8);
    // The bitmap belongs to the caller, who has to delete it.
    DeleteObject(bitmap);
}

// A window message with its key flags, the kind of window it came to, and the two button records
// expected from it.
struct MouseCase {
    std::string name;
    UINT message;
    WPARAM keys;
    bool automap;
    MouseButtonState left, right;
};

class MouseButtons : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseButtons, FillTheButtonRecords) {
    const MouseCase& c = GetParam();
    MouseButtonState left, right;
    ASSERT_TRUE(FillMouseButtons(c.message, c.keys, c.automap, left, right));
    // Compares the whole record in one go. The texts after it print the fields, since a byte
    // comparison says nothing about which one differs.
    EXPECT_EQ(std::memcmp(&left, &c.left, sizeof left), 0)
        << left.held << left.pressed << left.doubleClicked << left.released;
    EXPECT_EQ(std::memcmp(&right, &c.right, sizeof right), 0)
        << right.held << right.pressed << right.doubleClicked << right.released;
}

// In a button message the button itself comes from the message and the other one from the key
// flags: LeftDown with MK_RBUTTON gives left held and pressed, right just held. A release sets
// only `released`, and a double click counts as held and pressed too. The moves of the view window
// do not report the button that is really down.
INSTANTIATE_TEST_SUITE_P(
    Messages, MouseButtons,
    ::testing::Values(
        // The view window keeps the states the client's drag look relies on.
        MouseCase{"ViewRightDrag", WM_MOUSEMOVE, MK_RBUTTON, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
        MouseCase{"ViewLeftDrag", WM_MOUSEMOVE, MK_LBUTTON, false, {0, 0, 0, 0}, {1, 0, 0, 0}},
        MouseCase{"ViewMiddleDrag", WM_MOUSEMOVE, MK_MBUTTON, false, {1, 0, 0, 0}, {0, 0, 0, 0}},
        // The automap window reports what is held.
        MouseCase{"AutomapLeftDrag", WM_MOUSEMOVE, MK_LBUTTON, true, {1, 0, 0, 0}, {0, 0, 0, 0}},
        MouseCase{"AutomapRightDrag", WM_MOUSEMOVE, MK_RBUTTON, true, {0, 0, 0, 0}, {1, 0, 0, 0}},
        MouseCase{"LeftDown", WM_LBUTTONDOWN, MK_RBUTTON, false, {1, 1, 0, 0}, {1, 0, 0, 0}},
        MouseCase{"LeftUp", WM_LBUTTONUP, 0, false, {0, 0, 0, 1}, {0, 0, 0, 0}},
        MouseCase{"LeftDouble", WM_LBUTTONDBLCLK, 0, true, {1, 1, 1, 0}, {0, 0, 0, 0}},
        MouseCase{"RightDown", WM_RBUTTONDOWN, MK_LBUTTON, false, {1, 0, 0, 0}, {1, 1, 0, 0}},
        MouseCase{"RightUp", WM_RBUTTONUP, 0, false, {0, 0, 0, 0}, {0, 0, 0, 1}},
        MouseCase{"RightDouble", WM_RBUTTONDBLCLK, 0, false, {0, 0, 0, 0}, {1, 1, 1, 0}}),
    vxtest::ParamName());

TEST_F(RecordedView, MouseMessagesReachTheClientWithMovesSinceTheLastOne) {
    StartView();
    static std::vector<std::array<int, 5>> seen;
    seen.clear();
    VXVSetDungeonMouseCallback([](const Vec3* p, int x, int y, int dx, int dy, std::uint32_t picked,
                                  const MouseButtonState*, const MouseButtonState* right) {
        seen.push_back({x, y, dx, dy, right->held});
        EXPECT_EQ(picked, 0u);
        EXPECT_EQ(p->x, -1.0f);
    });
    // The position is packed with x in the low and y in the high 16 bits.
    EXPECT_TRUE(ViewWindow().Send(WM_RBUTTONDOWN, MK_RBUTTON, 10 | (20 << 16)));
    // The press captures the mouse and the release lets it go, so a drag that leaves the window
    // still gets its end.
    EXPECT_TRUE(ViewWindow().captured);
    EXPECT_TRUE(ViewWindow().Send(WM_MOUSEMOVE, MK_RBUTTON, 15 | (18 << 16)));
    EXPECT_TRUE(ViewWindow().Send(WM_RBUTTONUP, 0, 15 | (18 << 16)));
    EXPECT_FALSE(ViewWindow().captured);
    ASSERT_EQ(seen.size(), 3u);
    // There is no earlier position, so the first move is counted from 0,0.
    EXPECT_EQ(seen[0], (std::array<int, 5>{10, 20, 10, 20, 1}));
    // 15 - 10 and 18 - 20. The right button is down, but a move in the view window reports it as
    // not held.
    EXPECT_EQ(seen[1], (std::array<int, 5>{15, 18, 5, -2, 0}));
    EXPECT_EQ(seen[2], (std::array<int, 5>{15, 18, 0, 0, 0}));
}

// The client's window the view's own window was made in records its mouse messages.
std::vector<UINT>& ContainerMessages() {
    static std::vector<UINT> seen;
    return seen;
}
LRESULT ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The range takes in moves and the left and right buttons with their double clicks. Other
    // messages are not noted but are still handled below.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ContainerMessages().push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(RecordedView, TheViewsMouseGoesOnToTheWindowItWasMadeIn) {
    WNDCLASSEXA wc{};
    wc.cbSize = 48;
    wc.lpfnWndProc = &ContainerProc;
    wc.lpszClassName = "Vexmor Test Mouse Container";
    // A class can be registered once in a process, so a repeated run has to find the present one
    // instead of failing.
    if (!GetClassInfoExA(0, wc.lpszClassName, nullptr)) {
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    const HWND container = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(container, HWND{});
    // The child stands for the view's own window. It shares the container's procedure, so a
    // message that reached both would be listed twice and fail the comparison.
    const HWND own =
        CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD, 0, 0, 100, 100, container, 0, 0, nullptr);
    ASSERT_NE(own, HWND{});
    // Replaces the windows set up by the fixture. It must come before StartView, which makes the
    // view on them.
    vxvtest::UseFakeWindows(own);
    StartView();
    ContainerMessages().clear();
    // An empty callback is enough: the messages go on to the container although the client has
    // taken them.
    VXVSetDungeonMouseCallback([](const Vec3*, int, int, int, int, std::uint32_t, const MouseButtonState*,
                                  const MouseButtonState*) {});
    EXPECT_TRUE(ViewWindow().Send(WM_MOUSEMOVE, 0, 10 | (20 << 16)));
    EXPECT_TRUE(ViewWindow().Send(WM_LBUTTONDOWN, MK_LBUTTON, 10 | (20 << 16)));
    EXPECT_EQ(ContainerMessages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN}));
    // The view must end before its window does. TearDown then finds no view and does not end it
    // again.
    VXVDone();
    // The child goes first, because destroying the container would destroy it as well and leave
    // this handle invalid.
    DestroyWindow(own);
    DestroyWindow(container);
}

TEST_F(RecordedView, CloseIsSwallowedAndOtherMessagesPass) {
    StartView();
    // Starts at a value neither answer uses, so both results below are known to have been written.
    LRESULT result = -1;
    // Handled with 0, so the default procedure, which would destroy the window, does not get to
    // see it.
    EXPECT_TRUE(ViewWindow().Send(WM_CLOSE, 0, 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(ViewWindow().Send(WM_SETCURSOR, 0, 0));
    EXPECT_TRUE(ViewWindow().Send(0x030F, 0, 0, &result));
    EXPECT_EQ(result, 1);
}

} // namespace

namespace {

// Runs in a directory of its own, because screen shots without a name are written to the current
// one.
class ScreenShots : public RecordedView {
  protected:
    void SetUp() override {
        RecordedView::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override {
        // Goes back before `dir_` is destroyed, so the process is not left in a directory that has
        // been removed.
        std::filesystem::current_path(previous_);
        RecordedView::TearDown();
    }
    vxtest::TempDir dir_;

  private:
    std::filesystem::path previous_;
};

TEST_F(ScreenShots, AreNumberedOnePastTheLargestPresent) {
    Log().viewport[0] = 16;
    Log().viewport[1] = 8;
    StartView();
    ASSERT_EQ(VXVScreenShot(nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "mss00000.bmp"));
    // These are not pictures: the number comes from the file names and not from the contents.
    vxvtest::WriteFileText(dir_.path() / "mss00007.bmp", "x");
    vxvtest::WriteFileText(dir_.path() / "mss00012.bmp", "x");
    ASSERT_EQ(VXVScreenShot(nullptr), 1);
    // 12 + 1. The gaps between 0, 7 and 12 are not filled, so a new picture sorts after the older
    // ones.
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "mss00013.bmp"));
    ASSERT_EQ(VXVScreenShot("named.bmp"), 1);
    const auto bytes = vxvtest::ReadFileBytes(dir_.path() / "named.bmp");
    // A bitmap file starts with 14 bytes of file header and 40 of picture header. More than 54
    // bytes means that pixels follow, and the width lies at offset 18.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    std::int32_t width = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    EXPECT_EQ(width, 16); // the frame's size
}

TEST_F(RecordedView, AnObjectPreviewLightsDrawsAndReadsTheInstanceBack) {
    StartView();
    static GraphObjectInstance* instance = nullptr;
    GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(View().driver->CreateModel());
    // Keeps the instance alive for the whole test, since the scene function hands out a plain
    // pointer.
    GraphRef<GraphObjectInstance> held =
        GraphRef<GraphObjectInstance>::Adopt(View().driver->CreateObjectInstance(model.get()));
    instance = held.get();
    Scene().objectDriverInstance = [](std::uint32_t handle) { return handle == 77 ? instance : nullptr; };
    Log().calls.clear();
    // An unknown handle gives no bitmap and touches nothing: the list below, which starts with the
    // next call, has no trace of it.
    EXPECT_EQ(VXVRenderObject(78, 0, 1.0f), 0u);
    const float z = 1.5f;
    std::uint32_t zBits;
    // The export takes the distance as the bits of a float in an integer. A plain conversion would
    // turn 1.5 into 1, while the copied bits arrive as the last number of the instance's
    // transform.
    std::memcpy(&zBits, &z, 4);
    const HBITMAP bitmap = VXVRenderObject(77, zBits, 0.25f);
    ASSERT_NE(bitmap, 0u);
    // The preview uses a camera of its own and reads the frame back without presenting it, so the
    // main camera's settings and the visible picture stay as they are.
    EXPECT_EQ(
        Log().calls,
        (std::vector<std::string>{
            "Driver1.SetAmbientLight 1 1 1", "Driver1.CreateCamera", "Camera2.SetName \"Objectcam\"",
            "Instance1.SetTransform 0 0.2588 0 0.9659 0 0.25 1.5", "Camera2.SetTransform 0 0 0",
            "Camera2.Activate", "Driver1.BeginFrame",
            "Driver1.SetPreviewLights 0.015625 0.03125 0.125 / 0.25 0.21875 0.0625", "Instance1.DrawBlended",
            "Instance1.SetMatrix", "Driver1.EndWorldPass", "Driver1.ReadFrame 1"}));
    BITMAP info;
    ASSERT_GT(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 128); // a dim preview is made small
    DeleteObject(bitmap);
    EXPECT_TRUE(Log().violations.empty());
}

} // namespace
