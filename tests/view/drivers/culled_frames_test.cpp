// Frames of the four-room maze on the OpenGL driver from a table of places and facings:
// the rooms the camera cannot see are left out and the opaque geometry is drawn nearest
// first, and each frame must still match its stored reference, taken (but for one case) with
// every reached room drawn in walk order.
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/drivers/gl_scene.hpp"
#include "tests/view/four_rooms.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/engine/driver_selection.hpp"

#include <gtest/gtest.h>

using namespace vxv;

namespace {

constexpr HWND kWindow = 0x6340;
constexpr int kWidth = 160, kHeight = 120;

struct Place {
    const char* name;
    float x, z, yaw;
    int detail;
};

const Place kPlaces[] = {
    {"hall_toward_door", 1, 1, 0, 2},     // the hall and the room beyond the open door
    {"hall_toward_wall", 1, 1, 0.5f, 2},  // the rooms beyond the doors are behind the camera
    {"hall_along", 0, 2, 0.25f, 2},       // along the hall past both doors
    {"hall_along_near", 0, 1, 0.25f, 0},  // the same at the shortest view distance
    {"east_door", 6, 2, 0, 2},            // through the east door
    {"back_into_hall", 5, 5, 0.5f, 2},    // from the east room back through its door
    {"west_room_aside", 2, 6, -0.25f, 2}, // the hall's door to the right, behind the camera
    // A closed door between the two rooms. Its reference is the culled frame: drawn without
    // culling, the east room, reached through the hall but out of sight behind this wall, showed
    // its own faces of the wall through it.
    {"west_toward_closed", 2, 5, 0.25f, 2},
};

class CulledFrames : public ::testing::TestWithParam<Place> {
  protected:
    void SetUp() override {
        vxvtest::BeginMazeScene(kWindow, now_);
        const auto& d = dir_.path();
        using vx::generator::Rgba;
        vx::generator::WriteTextureFile(d / "Bricks.vxt", 16, 16, 0x1220, Checker(Rgba(150, 100, 60)));
        vx::generator::WriteTextureFile(d / "Flags.vxt", 16, 16, 0x1220, Checker(Rgba(110, 110, 120)));
        vx::generator::WriteTextureFile(d / "Vault.vxt", 16, 16, 0x1220, Checker(Rgba(50, 50, 90)));
        vx::generator::WriteTextureFile(d / "Planks.vxt", 16, 16, 0x1220, Checker(Rgba(170, 110, 50)));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Door.VXO", vx::generator::DoorModel("Planks")));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_EQ(VXVSetObjectDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    void TearDown() override { vxvtest::EndScene(); }

    static std::vector<std::uint32_t> Checker(std::uint32_t colour) {
        std::vector<std::uint32_t> p(16 * 16);
        for (int i = 0; i < 16 * 16; ++i)
            p[static_cast<std::size_t>(i)] = (i % 16 / 4 + i / 16 / 4) % 2 ? colour : colour / 2 & 0xFF7F7F7F;
        return p;
    }

    vxvtest::ErrorBoxCollector errors;

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

TEST_P(CulledFrames, MatchTheFrameWithEveryReachedRoomDrawn) {
    const Place& place = GetParam();
    vxvtest::WindowSurface surface(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    ASSERT_EQ(VXVInstallTextureFile("Bricks", nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Flags", nullptr, 2, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Vault", nullptr, 3, 0, 0, 0), 1);
    using namespace vxvtest;
    ASSERT_EQ(VXVInstallWallKind(kStone, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kFloor, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kCeiling, 3, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kDoor, 0, "Door", 1, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    BuildFourRooms(FourRoomKinds{kStone, kFloor, kCeiling, kDoor});
    const float ambient[3] = {0.6f, 0.6f, 0.6f};
    VXVSetAmbientLight(ambient);
    VXVSetFpsOverride(50);
    VXVSetDetailLevel(place.detail);
    // The hall's rooms are built from inside it, so that its doors can be opened.
    const Location inHall{1, 0, 1, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&inHall), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    RunFrames(1);
    OpenHallDoors();
    const Location at{place.x, 0, place.z, 0, place.yaw, 0};
    ASSERT_EQ(VXVSetCameraPos(&at), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    RunFrames(2);
    SeedLibraryRandom(1); // the torch flicker
    RunFrames(1);
    ExpectFrameLikeReference(VEXMOR_TEST_REFERENCE_DIR, std::string("culled_") + place.name + ".ppm", kWidth,
                             kHeight, surface.pixels);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

INSTANTIATE_TEST_SUITE_P(Places, CulledFrames, ::testing::ValuesIn(kPlaces), vxtest::ParamName());

} // namespace
