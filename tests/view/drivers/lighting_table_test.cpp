// The lighting of the world on the OpenGL driver, case by case on a small hall seen from its
// end: the torch, a light spell, ambient light alone, the fog under water, and darkness. Each
// frame is saved under the test-shots folder and measured by region (the near side walls, the
// floor ahead, the far end) against the mean colours the lighting gives there.
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/drivers/gl_scene.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/assets/object_defs.hpp"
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

#include <array>
#include <ostream>

using namespace vxv;

namespace {

constexpr HWND kWindow = 0x6400;
constexpr int kWidth = 160, kHeight = 120;

struct Region {
    const char* name;
    int left, top, right, bottom;
};
constexpr Region kRegions[] = {
    {"near left wall", 0, 30, 24, 90}, {"floor ahead", 50, 100, 110, 120}, {"far end", 64, 44, 96, 76}};

using Rgb = std::array<double, 3>;

struct LightingCase {
    const char* name;
    float ambient;
    std::array<float, 3> torch;
    int torchRange;
    int detail;
    bool underWater;
    // Mean red, green and blue of each region of kRegions, 0..255.
    std::array<Rgb, 3> expected;
};

std::ostream& operator<<(std::ostream& out, const LightingCase& c) {
    return out << c.name;
}

Rgb Mean(const std::vector<std::uint32_t>& pixels, const Region& r) {
    Rgb sum{0, 0, 0};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * kWidth + x)];
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
        }
    const double n = static_cast<double>((r.right - r.left) * (r.bottom - r.top));
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

class LightingTable : public ::testing::TestWithParam<LightingCase> {
  protected:
    void SetUp() override {
        vxvtest::BeginMazeScene(kWindow, now_);
        using vx::generator::Rgba;
        using vxvtest::PlainPicture;
        // Plain walls, floor and vault, so a region's colour is its lighting.
        const auto& d = dir_.path();
        vx::generator::WriteTextureFile(d / "Plaster.vxt", 16, 16, 0x1220,
                                        PlainPicture(16, Rgba(200, 200, 200)));
        vx::generator::WriteTextureFile(d / "Flags.vxt", 16, 16, 0x1220,
                                        PlainPicture(16, Rgba(160, 160, 160)));
        vx::generator::WriteTextureFile(d / "Vault.vxt", 16, 16, 0x1220,
                                        PlainPicture(16, Rgba(120, 120, 120)));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Door.VXO", vx::generator::DoorModel("Plaster")));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_EQ(VXVSetObjectDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    void TearDown() override { vxvtest::EndScene(); }

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

TEST_P(LightingTable, EachRegionTakesTheColourOfItsLight) {
    const LightingCase& c = GetParam();
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    vxvtest::BuildHallAndRoom("Plaster", false);
    const float ambient[3] = {c.ambient, c.ambient, c.ambient};
    VXVSetAmbientLight(ambient);
    VXVSetTorchColor(c.torch.data());
    VXVSetTorchRange(c.torchRange);
    VXVSetDetailLevel(c.detail);
    CurrentView()->driver->SetActionState3(c.underWater ? 1 : 0);
    VXVSetFpsOverride(50);
    SeedLibraryRandom(1); // the torch flicker
    const Location start{1, 0, 0, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&start), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    vxvtest::RunFrames(2);
    vxvtest::WritePpm(vxvtest::ShotsFolder() / (std::string("lighting_") + c.name + ".ppm"), kWidth, kHeight,
                      surface.pixels);
    for (std::size_t r = 0; r < std::size(kRegions); ++r) {
        const Rgb mean = Mean(surface.pixels, kRegions[r]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mean[static_cast<std::size_t>(k)], c.expected[r][static_cast<std::size_t>(k)], 6.0)
                << kRegions[r].name << ", channel " << k << " (red, green, blue)";
    }
}

// Ambient light alone gives the walls (200) and the floor (160) that share of their colour; the
// torch adds its warm colour fading with distance and with the angle to each face; water fogs
// toward its blue-green the further a face lies; a light spell saturates what is near.
const LightingCase kCases[] = {
    {"torch",
     0.2f,
     {1.5f, 1.25f, 1.15f},
     6,
     4,
     false,
     {{{105.5, 94.1, 89.5}, {125.2, 109.7, 103.5}, {131.2, 115.8, 109.7}}}},
    {"light_spell",
     0.2f,
     {3.0f, 3.0f, 3.0f},
     12,
     4,
     false,
     {{{220.5, 220.5, 220.5}, {244.7, 244.7, 244.7}, {243.3, 243.3, 243.3}}}},
    {"ambient_only",
     0.6f,
     {0, 0, 0},
     0,
     4,
     false,
     {{{111.4, 111.4, 111.4}, {96, 96, 96}, {116.4, 116.4, 116.4}}}},
    {"under_water_fog",
     0.6f,
     {0, 0, 0},
     0,
     4,
     true,
     {{{50.4, 77.0, 89.5}, {74.5, 85.7, 90.9}, {43.4, 74.0, 88.5}}}},
    {"darkness", 0.0f, {0, 0, 0}, 0, 4, false, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
};

INSTANTIATE_TEST_SUITE_P(Lights, LightingTable, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
