// Particles on the OpenGL driver, headless: a red fountain in a small hall is drawn
// in front of the walls, and nothing red is there once it is removed.
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/drivers/gl_scene.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/effects/particle_defs.hpp"
#include "view/effects/particle_systems.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_scene.hpp"
#include "view/maze/maze_state.hpp"

#include <gtest/gtest.h>

using namespace vxv;

namespace {

// Checks by counting red pixels that particles appear on the screen and vanish on removal. The
// hall is grey and the particle texture white, so red can come only from the colours in the
// particle definition. The test counts once before the fountain is added, once after ten frames of
// it and once after it is removed. The fixture has to prepare the library, clock and texture
// folder before the view is opened.
constexpr HWND kWindow = 0x6400;
constexpr int kWidth = 160, kHeight = 120;

// Counts pixels, packed as 0xRRGGBB, whose red is bright and more than twice the green and the
// blue with 20 to spare. White fails, as 255 is not above 530, and so does (130, 60, 50), as 130
// is not above 140.
int RedPixels(const std::vector<std::uint32_t>& pixels) {
    int red = 0;
    for (std::uint32_t p : pixels) {
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        red += r > 120 && r > 2 * g + 20 && r > 2 * b + 20;
    }
    return red;
}

class ParticleScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetLibraryState();
        // The passes are emptied before the install calls; emptying them afterwards would discard
        // what those calls put there.
        Scene() = ScenePasses{};
        InstallMazeScene();
        InstallParticleDefScene();
        ResetMazeState();
        ResetCamera();
        FrameLoop() = FrameLoopState{};
        // Each reading moves the time on by 20 ms, the length of a frame at 50 a second, starting
        // with 1020. Waiting does nothing, so the test runs without real delays. The lambda holds
        // this fixture's address and must not be called once the fixture is gone.
        Clock().SetMillisecondClock(MillisecondClock{[this] { return now_ += 20; }, [](std::uint32_t) {}});
        vxvtest::UseFakeWindows(kWindow);
        ASSERT_EQ(VXVPreInit(), 1);
        using vx::generator::Rgba;
        const auto& d = dir_.path();
        vx::generator::WriteTextureFile(d / "Grey.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(90, 90, 100)));
        vx::generator::WriteTextureFile(d / "Spark.vxt", 8, 8, 0x1220,
                                        vxvtest::PlainPicture(8, Rgba(255, 255, 255)));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    void TearDown() override { vxvtest::EndScene(); }

    vxvtest::ErrorBoxCollector errors;

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

TEST_F(ParticleScene, AFountainIsDrawnInFrontOfTheWallsAndGoesWhenRemoved) {
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    // The wall kind below refers to number 1, and the particle definition gives 2 just before its
    // colours, so these numbers must stay in step.
    ASSERT_EQ(VXVInstallTextureFile("Grey", nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Spark", nullptr, 2, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallWallKind(1, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    const Point3i size{1, 1, 3};
    ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
    for (int z = 0; z < 3; ++z) {
        const Point3i c{0, 0, z};
        // Closes the hall at its two ends and leaves the cells open to each other: the first value
        // is 1 only at z = 2 and the second only at z = 0. The other four sides are closed in each
        // cell.
        ASSERT_EQ(VXVSetCellWalls(&c, z == 2 ? 1 : 0, z == 0 ? 1 : 0, 1, 1, 1, 1), 1);
    }
    const float ambient[3] = {0.6f, 0.6f, 0.6f};
    VXVSetAmbientLight(ambient);
    VXVSetFpsOverride(50);
    VXVSetDetailLevel(4);
    SeedLibraryRandom(7);
    const Location start{0, 0, 0, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&start), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    ASSERT_EQ(VXVIdle(), 1);
    // The empty hall must count no red, or the later counts would prove nothing about the
    // fountain.
    EXPECT_EQ(RedPixels(surface.pixels), 0);

    const float red[4]{1, 0, 0, 1}, none[4]{0, 0, 0, 0};
    const std::uint32_t def =
        VXVInstallRadialParticleDef(0.1f, 0, 0, 0, 0.05f, 0.2f, 5, 5, 0, 0, 0.5f, 0.06f, 0.06f, 0.06f, 0, 0,
                                    0, 0, 0, 0, 0, 2, red, red, red, none, none, none);
    ASSERT_NE(def, 0u);
    // The camera stands at z = 0 looking toward +z, so the fountain is straight ahead, before the
    // end wall.
    const Vec3 at{0, 0, 1.5f};
    const std::uint32_t fountain = VXVAddRadialParticles(def, 200, -1, -1, &at, nullptr);
    ASSERT_NE(fountain, 0u);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(VXVIdle(), 1);
    const int red1 = RedPixels(surface.pixels);
    vxvtest::WritePpm(vxvtest::ShotsFolder() / "particle_fountain.ppm", kWidth, kHeight, surface.pixels);
    // A low bound among 19200 pixels: it shows that the fountain is drawn without fixing its exact
    // shape.
    EXPECT_GT(red1, 30);

    ASSERT_EQ(VXVRemoveParticles(fountain), 1);
    // One frame after removal must already be free of red, so particles in flight have to go at
    // once and not live out their time.
    ASSERT_EQ(VXVIdle(), 1);
    EXPECT_EQ(RedPixels(surface.pixels), 0);
    // The message is evaluated only when the check fails, so front() is not reached with an empty
    // list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

} // namespace
