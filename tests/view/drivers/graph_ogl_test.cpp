// The OpenGL driver headless: a frame of a scene drawn through the whole library and
// presented into a window surface, compared with a stored picture; and the driver's
// own answers (sizes, tests against models).
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace vxv;

namespace {

// SetUp gives this handle to the fake windows and each test gives it to its WindowSurface. The two
// must agree, or the pixels a test reads are not those of its view.
constexpr HWND kWindow = 0x6200;
// The stored picture must have exactly this size, as the comparison asserts width and height
// before it looks at a pixel.
constexpr int kWidth = 160, kHeight = 120;

// A quad of the checker texture facing the camera, two cells ahead, as the room pass.
bool DrawCheckerQuad(DungeonView& view, float, bool) {
    GraphRef<GraphMeshBuffer> mesh = GraphRef<GraphMeshBuffer>::Adopt(view.driver->CreateWorldMeshBuffer());
    // The tests that use this pass must install the checker as texture 1 before they run a frame.
    GraphRef<GraphMaterial> checker = GetTableTexture(1);
    mesh->SetTexture(checker.get());
    // Both counts are set before the buffers are asked for, because the code below writes 4
    // vertices and 6 indices straight through the returned pointers.
    mesh->SetVertexCount(4);
    mesh->SetTriangleCount(2);
    auto* v = static_cast<WorldVertex*>(mesh->GetVertices());
    // Each row is x, y, u, v. The depth of 2 and the normal (0, 0, -1), which points back at the
    // camera, are the same for all four corners and are filled in by the loop.
    const float corners[4][4] = {
        {-0.7f, -0.5f, 0, 0}, {-0.7f, 0.5f, 0, 1}, {0.7f, 0.5f, 1, 1}, {0.7f, -0.5f, 1, 0}};
    for (int i = 0; i < 4; ++i)
        v[i] =
            WorldVertex{corners[i][0], corners[i][1], 2, 0, 0, -1, 0xFFFFFFFF, corners[i][2], corners[i][3]};
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(triangles), std::end(triangles), mesh->GetIndices());
    return mesh->Commit();
}

class HeadlessView : public ::testing::Test {
  protected:
    // State left by an earlier test in the process is cleared first, and the clock and the fake
    // windows are in place before VXVPreInit. An ASSERT that fails here keeps the test body from
    // running.
    void SetUp() override {
        ResetLibraryState();
        Scene() = ScenePasses{};
        FrameLoop() = FrameLoopState{};
        // Time moves by 20 ms per reading, so the first reading gives 1020, and the empty wait
        // function means that no test sleeps. The clock holds this fixture's pointer, so TearDown
        // has to replace it before the fixture is gone.
        Clock().SetMillisecondClock(MillisecondClock{[this] { return now_ += 20; }, [](std::uint32_t) {}});
        vxvtest::UseFakeWindows(kWindow);
        ASSERT_EQ(VXVPreInit(), 1);
        // The checker has squares of 4 texels: texel (0, 0) has an even sum and is blue, texel (4,
        // 0) gives 1 + 0 and is yellow. The picture is a gradient whose largest step, 7 * 32 =
        // 224, still fits a byte.
        std::vector<std::uint32_t> checker(16 * 16), picture(8 * 8);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                checker[static_cast<std::size_t>(y * 16 + x)] =
                    ((x / 4 + y / 4) % 2) ? vxvtest::Rgba(230, 200, 40) : vxvtest::Rgba(40, 60, 200);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture[static_cast<std::size_t>(y * 8 + x)] =
                    vxvtest::Rgba(static_cast<std::uint8_t>(x * 32), static_cast<std::uint8_t>(y * 32), 128);
        vxvtest::WriteTextureFile(dir_.path() / "Checker.vxt", 16, 16, 0x1220, checker);
        vxvtest::WriteTextureFile(dir_.path() / "Picture.vxt", 8, 8, 0x1220, picture);
        vxvtest::WriteFontFile(dir_.path() / "Small.vxt");
        ASSERT_EQ(VXVSetTextureDir(dir_.path().string().c_str()), 1);
        // A driver that cannot be found stops the test here with a clear message, before any view
        // is opened.
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    // The view is closed first, while its window factory and clock are still set. There may be no
    // view if a test or SetUp stopped early, hence the check.
    void TearDown() override {
        if (CurrentView()) VXVDone();
        SetViewWindowFactory({});
        Scene() = ScenePasses{};
        Clock().SetMillisecondClock({});
        ResetLibraryState();
    }

    vxvtest::ErrorBoxCollector errors;

  private:
    vxtest::TempDir dir_;
    // Counted up by the clock's lambda through the fixture, so each test starts again from 1000.
    std::uint32_t now_ = 1000;
};

TEST_F(HeadlessView, AFrameOfAQuadATextAreaAndAnImageAreaMatchesItsPicture) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    // The fake window has no client size the platform layer knows: the mode gives it.
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    // The numbers tie the files to their users: DrawCheckerQuad fetches texture 1, and the image
    // area below is given 2.
    ASSERT_EQ(VXVInstallTextureFile("Checker", nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Picture", nullptr, 2, 0, 0, 0), 1);
    const float ambient[3] = {0.5f, 0.5f, 0.5f};
    VXVSetAmbientLight(ambient);
    Scene().drawRooms = &DrawCheckerQuad;
    const float blue[3] = {0.1f, 0.1f, 0.5f};
    const std::uint32_t text = VXVTextAreaInit(0.05f, 0.72f, 0.95f, 0.97f, 0.75f, blue, "Small");
    ASSERT_NE(text, 0u);
    const float yellow[3] = {1, 1, 0.2f};
    // The text holds a line feed as well as a line meant to wrap, so the stored picture covers
    // both kinds of line break.
    VXVTextAreaPrint(text, yellow, "Hello, view! A line that wraps\nand a second one");
    ASSERT_NE(VXVImageAreaInit(0.72f, 0.04f, 0.96f, 0.36f, 2), 0u);
    // The fixed frame rate and the seed below keep the frame the same from run to run, which a
    // comparison with a stored picture needs.
    VXVSetFpsOverride(50);
    SeedLibraryRandom(1); // the torch flicker
    ASSERT_EQ(VXVIdle(), 1);
    EXPECT_GE(surface.presents, 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();

    // The frame is saved before the reference is read, so a missing reference still leaves a
    // picture to look at. Of the 19200 pixels, 192 may be off by more than 48 in a channel.
    vxvtest::ExpectFrameLikeReference(VEXMOR_TEST_REFERENCE_DIR, "headless_frame.ppm", kWidth, kHeight,
                                      surface.pixels);
}

TEST_F(HeadlessView, TheDriverAnswersForItsFramesFontsAndModels) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    GraphDriver& driver = *CurrentView()->driver;
    std::int32_t size[2] = {0, 0};
    driver.GetViewportSize(size);
    EXPECT_EQ(size[0], 640); // a window the platform layer does not know: the default size
    EXPECT_TRUE(driver.SetFullScreenMode(kWidth, kHeight, 32, 0));
    driver.GetViewportSize(size);
    EXPECT_EQ(size[0], kWidth);

    GraphRef<GraphFont> font = GetFont(driver, "Small");
    EXPECT_EQ(font->GetLineHeight(), 8);
    // Three characters of 6 pixels each.
    EXPECT_EQ(font->GetTextWidth("abc"), 18);

    // A model with one impassable square in the plane z = 0.
    GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(driver.CreateModel());
    GraphRef<GraphMaterial> wall = GraphRef<GraphMaterial>::Adopt(driver.CreateMaterial());
    wall->SetImpassable(true);
    // Each row is a position, a normal and a texture coordinate pair: 3 + 3 + 2 floats.
    const float square[4][8] = {{-1, -1, 0, 0, 0, -1, 0, 0},
                                {-1, 1, 0, 0, 0, -1, 0, 1},
                                {1, 1, 0, 0, 0, -1, 1, 1},
                                {1, -1, 0, 0, 0, -1, 1, 0}};
    for (const auto& v : square)
        model->AddVertex(wall.get(), nullptr, v, 1);
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    model->AddTriangles(wall.get(), triangles, 2);
    // Geometry is closed after the last vertex and triangle and before an instance is made of the
    // model.
    model->EndGeometry();
    GraphRef<GraphObjectInstance> instance =
        GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(model.get()));
    // No rotation, and a shift of 3 along z: the square now stands in the plane z = 3, which the
    // expected values below follow from.
    instance->SetTransform(Placement{0, 0, 0, 1, Vec3{0, 0, 3}});
    // Starts at z = 0 and runs 5 along z, passing well inside the square's -1 to 1. The hit is
    // written back into the record: the vector's z shrinks from 5 to 3.
    SegmentRecord hit{Vec3{0.2f, 0.1f, 0}, Vec3{0, 0, 5}};
    EXPECT_TRUE(instance->IntersectSegment(&hit));
    EXPECT_NEAR(hit.vector.z, 3.0f, 1e-4);
    // The same direction, but at x = 3, beyond the square's edge at 1.
    SegmentRecord miss{Vec3{3, 0, 0}, Vec3{0, 0, 5}};
    EXPECT_FALSE(instance->IntersectSegment(&miss));
    // The sphere reaches to 2.9 + 0.25 = 3.15, through the plane at 3. It is pushed back to the
    // side its centre is on, until it just touches: 3 - 0.25 = 2.75.
    SphereRecord sphere{Vec3{0, 0, 2.9f}, 0.25f};
    EXPECT_TRUE(instance->PushOut(&sphere));
    EXPECT_NEAR(sphere.centre.z, 2.75f, 1e-4);
    // Switching collision off lets segments through but leaves the placement alone, so the centre
    // is still found at z = 3.
    instance->SetCollidable(false);
    EXPECT_FALSE(instance->IntersectSegment(&hit));
    Vec3 centre;
    instance->GetCenter(&centre);
    EXPECT_NEAR(centre.z, 3.0f, 1e-5);

    ASSERT_TRUE(driver.BeginFrame());
    GraphFrame frame;
    // Reading needs a begun frame and also ends it, which is why the second read is refused.
    ASSERT_TRUE(driver.ReadFrame(frame, 1));
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    EXPECT_FALSE(driver.ReadFrame(frame, 1)); // the frame has ended
}

} // namespace

namespace {

// No frame is drawn here: segments shot at the model show where the pose has put its square.
TEST_F(HeadlessView, APoseMovesTheNodesOfAModel) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    GraphDriver& driver = *CurrentView()->driver;
    GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(driver.CreateModel());
    GraphRef<GraphMaterial> solid = GraphRef<GraphMaterial>::Adopt(driver.CreateMaterial());
    solid->SetImpassable(true);
    GraphRef<GraphModelNode> node = GraphRef<GraphModelNode>::Adopt(model->AddNode());
    GraphRef<GraphAnimation> slide = GraphRef<GraphAnimation>::Adopt(model->AddAnimation());
    // Given in thousandths of the unit GetLength answers in: 2000 comes back as 2.0.
    slide->SetValue(2000);
    GraphRef<GraphTrack> track = GraphRef<GraphTrack>::Adopt(model->AddTrack(node.get(), slide.get()));
    // A key holds a rotation of four numbers and then a shift of three. Neither key turns the
    // node; the second moves it 4 along x.
    const float rest[7] = {0, 0, 0, 1, 0, 0, 0}, moved[7] = {0, 0, 0, 1, 4, 0, 0};
    track->AddKey(0, rest);
    track->AddKey(1, moved);
    const float square[4][8] = {{-1, -1, 0, 0, 0, -1, 0, 0},
                                {-1, 1, 0, 0, 0, -1, 0, 1},
                                {1, 1, 0, 0, 0, -1, 1, 1},
                                {1, -1, 0, 0, 0, -1, 1, 0}};
    // The vertices are bound to the node, so they follow its track.
    for (const auto& v : square)
        model->AddVertex(solid.get(), node.get(), v, 1);
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    model->AddTriangles(solid.get(), triangles, 2);
    model->EndGeometry();
    EXPECT_FLOAT_EQ(slide->GetLength(), 2.0f);
    EXPECT_EQ(slide->GetFrameCount(), 2);
    GraphRef<GraphAnimation> first = GraphRef<GraphAnimation>::Adopt(model->GetAnimation(0));
    EXPECT_EQ(first, slide);
    // An index past the last animation gives null.
    EXPECT_EQ(model->GetAnimation(1), nullptr);

    GraphRef<GraphObjectInstance> instance =
        GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(model.get()));
    instance->SetTransform(Placement{0, 0, 0, 1, Vec3{0, 0, 3}});
    // The record is built afresh for each shot, since a hit shortens the one it is given.
    const auto hitsAt = [&](float x) {
        SegmentRecord s{Vec3{x, 0, 0}, Vec3{0, 0, 5}};
        return instance->IntersectSegment(&s);
    };
    instance->SetPose(nullptr, 0); // no animation: the model's first, at its start
    EXPECT_TRUE(hitsAt(0));
    EXPECT_FALSE(hitsAt(4));
    // The position is a share of the animation's length, not a time: 1 is the end of this one of
    // length 2. The square then covers x from 3 to 5, so 4 hits and 0 misses.
    instance->SetPose(slide.get(), 1);
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(4));
    // Halfway the shift is 2 and the square covers x from 1 to 3. A shot at 2.5 would miss at
    // either end of the slide, so hitting it shows that the keys are blended.
    instance->SetPose(slide.get(), 0.5f);
    EXPECT_TRUE(hitsAt(2.5f));
    EXPECT_FALSE(hitsAt(-0.5f));
}

TEST_F(HeadlessView, TheGreyViewStateDrawsWithoutColour) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    ASSERT_EQ(VXVInstallTextureFile("Checker", nullptr, 1, 0, 0, 0), 1);
    const float ambient[3] = {0.8f, 0.8f, 0.8f};
    VXVSetAmbientLight(ambient);
    Scene().drawRooms = &DrawCheckerQuad;
    ASSERT_EQ(VXVIdle(), 1);
    // The middle pixel lies on the quad. Red and blue differ in both checker colours, so the check
    // holds whichever square is there.
    const std::uint32_t coloured =
        surface.pixels[static_cast<std::size_t>(kHeight / 2 * kWidth + kWidth / 2)];
    EXPECT_NE(coloured >> 16 & 0xFF, coloured & 0xFF);
    // The state is changed between two frames of the same scene, and the same pixel is read again.
    CurrentView()->driver->SetActionState4(1);
    ASSERT_EQ(VXVIdle(), 1);
    const std::uint32_t grey = surface.pixels[static_cast<std::size_t>(kHeight / 2 * kWidth + kWidth / 2)];
    // Red and green are each compared with blue; the difference of 1 leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(grey >> 16 & 0xFF), static_cast<int>(grey & 0xFF), 1);
    EXPECT_NEAR(static_cast<int>(grey >> 8 & 0xFF), static_cast<int>(grey & 0xFF), 1);
}

// The library draws an object once a frame, by either pass: one drawn by the solid walk
// alone still shows its see-through parts.
GraphObjectInstance* g_glassPane = nullptr;
// A scene pass here is a plain function without captures, so the pane reaches it through the
// global, which must be set whenever a frame runs.
bool DrawPaneSolidOnly(DungeonView&, float, bool) {
    return g_glassPane->Draw(1.0f);
}

TEST_F(HeadlessView, AnObjectDrawnOnlyByTheSolidWalkShowsItsSeeThroughParts) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    GraphDriver& driver = *CurrentView()->driver;
    GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(driver.CreateModel());
    GraphRef<GraphMaterial> glass = GraphRef<GraphMaterial>::Adopt(driver.CreateMaterial());
    const float red[3] = {1, 0.1f, 0.1f};
    glass->SetColor(red);
    glass->SetFactorA(1); // lit by itself
    // Blending is what makes this a see-through part, the kind the solid walk alone must still
    // bring to the screen.
    glass->SetBlend(1);
    GraphRef<GraphModelNode> node = GraphRef<GraphModelNode>::Adopt(model->AddNode());
    const float square[4][8] = {{-1, -1, 0, 0, 0, -1, 0, 0},
                                {-1, 1, 0, 0, 0, -1, 0, 1},
                                {1, 1, 0, 0, 0, -1, 1, 1},
                                {1, -1, 0, 0, 0, -1, 1, 0}};
    for (const auto& v : square)
        model->AddVertex(glass.get(), node.get(), v, 1);
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    model->AddTriangles(glass.get(), triangles, 2);
    model->EndGeometry();
    GraphRef<GraphObjectInstance> pane =
        GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(model.get()));
    pane->SetTransform(Placement{0, 0, 0, 1, Vec3{0, 0, 3}});
    // The global does not own the pane. It is set just for the one frame and cleared again before
    // the pane's reference goes.
    g_glassPane = pane.get();
    // SetUp left the other passes at their defaults, so the pane is drawn from this pass alone.
    Scene().drawRooms = &DrawPaneSolidOnly;
    ASSERT_EQ(VXVIdle(), 1);
    g_glassPane = nullptr;
    const std::uint32_t centre = surface.pixels[static_cast<std::size_t>(kHeight / 2 * kWidth + kWidth / 2)];
    // The material's red is 1 against a blue of 0.1, about 229 apart in bytes. Asking for more
    // than 100 leaves room for the blend with what lies behind.
    EXPECT_GT(static_cast<int>(centre >> 16 & 0xFF), static_cast<int>(centre & 0xFF) + 100)
        << std::hex << centre;
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

} // namespace
