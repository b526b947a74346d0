// A headless walk on the OpenGL driver through a small textured maze with a door, at
// a fixed step: scripted steps and turns, the door closed, opening and open, and the
// room beyond. Each frame is saved under the test-shots folder and compared with its
// stored reference.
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

using namespace vxv;

namespace {

// Walks a camera through a hall, a door and the room beyond, checking both the position reached
// and the picture shown. The fixture paints its own textures and door model into a temporary
// folder, points the library at it, and the test then opens the view on a fake window whose pixels
// land in surface_. Moves are only requested by the calls; the frames run after them carry them
// out, so each position check or shot must follow enough frames. Every shot depends on all the
// steps before it, so a changed frame count or move shifts the later pictures too.
constexpr HWND kWindow = 0x6300;
constexpr int kWidth = 160, kHeight = 120;
using vxvtest::kCeiling;
using vxvtest::kDoor;
using vxvtest::kFloor;
using vxvtest::kStone;

// Fills the picture row by row, so pixel (x, y) is at y * size + x. The colour is a plain function
// pointer, so the lambdas passed in cannot capture anything.
std::vector<std::uint32_t> Picture(int size, std::uint32_t (*colour)(int x, int y)) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p[static_cast<std::size_t>(y * size + x)] = colour(x, y);
    return p;
}

class MazeWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        vxvtest::BeginMazeScene(kWindow, now_);
        using vx::generator::Rgba;
        const auto& d = dir_.path();
        // Bricks, flagstones, a dark vault and planks.
        vx::generator::WriteTextureFile(d / "Bricks.vxt", 32, 32, 0x1220, Picture(32, [](int x, int y) {
                                            // Every eighth row is mortar, and odd courses shift
                                            // their upright joints by 8. At y = 9 the course is 1,
                                            // so x = 8 gives (8 + 8) % 16 = 0, a joint, while in
                                            // course 0 the joints are at 0 and 16.
                                            const bool mortar = y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0;
                                            return mortar ? Rgba(70, 70, 70)
                                                          : Rgba(150, static_cast<std::uint8_t>(90 + y), 60);
                                        }));
        vx::generator::WriteTextureFile(d / "Flags.vxt", 32, 32, 0x1220, Picture(32, [](int x, int y) {
                                            return (x / 16 + y / 16) % 2 ? Rgba(120, 120, 110)
                                                                         : Rgba(90, 90, 100);
                                        }));
        vx::generator::WriteTextureFile(d / "Vault.vxt", 16, 16, 0x1220, Picture(16, [](int x, int) {
                                            // The blue runs from 60 to 60 + 15 * 4 = 120, so it
                                            // stays within a byte.
                                            return Rgba(40, 40, static_cast<std::uint8_t>(60 + x * 4));
                                        }));
        vx::generator::WriteTextureFile(d / "Planks.vxt", 32, 32, 0x1220, Picture(32, [](int x, int) {
                                            return x % 8 == 0 ? Rgba(60, 30, 10) : Rgba(170, 110, 50);
                                        }));
        // The model names its texture, so "Planks" must match the Planks.vxt written above.
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Door.VXO", vx::generator::DoorModel("Planks")));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_EQ(VXVSetObjectDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    void TearDown() override { vxvtest::EndScene(); }

    void BuildMaze() { vxvtest::BuildHallAndRoom("Bricks", false); }
    void Frames(int n) { vxvtest::RunFrames(n); }
    // Needs surface_ to be set by the test first. The name becomes part of the reference's file
    // name: "open" is compared with maze_walk_open.ppm.
    void Shot(const std::string& name) {
        vxvtest::ExpectFrameLikeReference(VEXMOR_TEST_REFERENCE_DIR, "maze_walk_" + name + ".ppm", kWidth,
                                          kHeight, surface_->pixels);
    }

    vxvtest::ErrorBoxCollector errors;
    std::unique_ptr<vxvtest::WindowSurface> surface_;

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

TEST_F(MazeWalk, StepsUpToADoorOpensItAndWalksIntoTheRoomBeyond) {
    surface_ = std::make_unique<vxvtest::WindowSurface>(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    BuildMaze();
    const float ambient[3] = {0.45f, 0.45f, 0.45f};
    VXVSetAmbientLight(ambient);
    VXVSetFpsOverride(50);
    // A fixed seed makes the flicker repeat from run to run, which the stored references rely on.
    SeedLibraryRandom(1); // the torch flicker
    const Location start{1, 0, 0, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&start), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    Frames(2);
    Shot("closed_far");

    ASSERT_EQ(VXVMovePlayer(1), 1);
    Frames(30);
    Location at;
    VXVGetCameraPos(&at);
    EXPECT_NEAR(at.z, 1, 1e-3f);
    Shot("closed_near");

    const Point3i doorCell{1, 0, 2};
    ASSERT_EQ(VXVMovePlayer(1), 1); // up to the door
    Frames(30);
    // At 50 frames a second the first 25 frames make half a second, for a shot of the door part
    // way; 30 more bring it to 1.1 seconds, when it is to stand open.
    ASSERT_EQ(VXVOpenDoor(&doorCell, kSidePlusZ, 1.0f), 1);
    Frames(25);
    Shot("opening");
    Frames(30);
    Shot("open");

    // Through the door, a quarter turn left, and a look back at the door from beside it.
    ASSERT_EQ(VXVMovePlayer(1), 1);
    // Two steps are requested before any frame runs, taking the camera from z = 2 to z = 4.
    ASSERT_EQ(VXVMovePlayer(1), 1);
    Frames(40);
    ASSERT_EQ(VXVMovePlayer(6), 1);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    Frames(40);
    VXVGetCameraPos(&at);
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.z, 4, 1e-3f);
    // A second left turn: the camera went from facing +z to facing -x, and now looks back along
    // -z.
    ASSERT_EQ(VXVMovePlayer(6), 1);
    Frames(40);
    Shot("beyond");
    // The walk asks for 237 frames in all, so the bound leaves some slack while still showing that
    // frames reach the window.
    EXPECT_GE(surface_->presents, 200);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

} // namespace
