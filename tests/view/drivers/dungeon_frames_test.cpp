// What the dungeon frame shows and costs on the OpenGL driver, headless: each surface drawn once
// (the fragments the world pass keeps, counted by the driver's occlusion query, per pixel of a
// walk), no streaks of the face across a wall or floor (faces in one plane told apart by colour),
// and a see-through kind still seen from both of its sides.
#include "platform/winapi/modules.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/drivers/gl_scene.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/maze/rooms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vxv;

namespace {

constexpr HWND kWindow = 0x6480;
constexpr int kWidth = 160, kHeight = 120;

// The counting exports of the driver library, loaded once more beside the view's own load.
class FragmentCounter {
  public:
    FragmentCounter() : module_(LoadLibraryA(DriverPath("GraphOGL").c_str())) {
        if (!module_) return;
        count_ = reinterpret_cast<void (*)(int)>(GetProcAddress(module_, "GraphOGLCountFragments"));
        counted_ =
            reinterpret_cast<unsigned long long (*)()>(GetProcAddress(module_, "GraphOGLCountedFragments"));
        if (count_) count_(1);
    }
    ~FragmentCounter() {
        if (count_) count_(0);
        if (module_) FreeLibrary(module_);
    }
    bool Ready() const { return count_ && counted_; }
    double PerPixel() const { return static_cast<double>(counted_()) / (kWidth * kHeight); }

  private:
    HMODULE module_;
    void (*count_)(int) = nullptr;
    unsigned long long (*counted_)() = nullptr;
};

// Colours far apart, so a pixel tells which face it came from whatever the light.
enum class Hue { Red, Green, Blue, Other };

Hue HueOf(std::uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (r > g + 24 && r > b + 24) return Hue::Red;
    if (g > r + 24 && g > b + 24) return Hue::Green;
    if (b > r + 24 && b > g + 24) return Hue::Blue;
    return Hue::Other;
}

int CountHue(const std::vector<std::uint32_t>& pixels, Hue hue) {
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return HueOf(p) == hue; }));
}

class DungeonFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        vxvtest::BeginMazeScene(kWindow, now_);
        using vx::generator::Rgba;
        using vxvtest::PlainPicture;
        const auto& d = dir_.path();
        vx::generator::WriteTextureFile(d / "Bricks.vxt", 32, 32, 0x1220, Bricks());
        vx::generator::WriteTextureFile(d / "Flags.vxt", 16, 16, 0x1220,
                                        PlainPicture(16, Rgba(120, 120, 110)));
        vx::generator::WriteTextureFile(d / "Vault.vxt", 16, 16, 0x1220, PlainPicture(16, Rgba(40, 40, 70)));
        vx::generator::WriteTextureFile(d / "Planks.vxt", 16, 16, 0x1220,
                                        PlainPicture(16, Rgba(170, 110, 50)));
        vx::generator::WriteTextureFile(d / "Red.vxt", 16, 16, 0x1220, PlainPicture(16, Rgba(220, 40, 40)));
        vx::generator::WriteTextureFile(d / "Green.vxt", 16, 16, 0x1220, PlainPicture(16, Rgba(40, 220, 40)));
        vx::generator::WriteTextureFile(d / "Blue.vxt", 16, 16, 0x1220, PlainPicture(16, Rgba(40, 40, 220)));
        // Blue bars, a hole between each two.
        std::vector<std::uint32_t> grate(16 * 16);
        for (int i = 0; i < 16 * 16; ++i)
            grate[static_cast<std::size_t>(i)] = i % 16 / 4 % 2 ? Rgba(40, 40, 220) : Rgba(0, 0, 0, 0);
        vx::generator::WriteTextureFile(d / "Grate.vxt", 16, 16, 0x1220, grate);
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Door.VXO", vx::generator::DoorModel("Planks")));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_EQ(VXVSetObjectDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
        surface_ = std::make_unique<vxvtest::WindowSurface>(kWindow, kWidth, kHeight);
        ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
        ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
        const float ambient[3] = {0.6f, 0.6f, 0.6f};
        VXVSetAmbientLight(ambient);
        VXVSetFpsOverride(50);
        SeedLibraryRandom(1); // the torch flicker
    }
    void TearDown() override {
        vxvtest::EndScene();
        surface_.reset();
    }

    static std::vector<std::uint32_t> Bricks() {
        using vx::generator::Rgba;
        std::vector<std::uint32_t> p(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                p[static_cast<std::size_t>(y * 32 + x)] =
                    y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0
                        ? Rgba(70, 70, 70)
                        : Rgba(150, static_cast<std::uint8_t>(90 + y), 60);
        return p;
    }
    // The camera at a cell facing a way (turns), after two frames.
    void LookFrom(float x, float level, float z, float yaw) {
        const Location at{x, level, z, 0, yaw, 0};
        ASSERT_EQ(VXVSetCameraPos(&at), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
        vxvtest::RunFrames(2);
    }
    void Shot(const std::string& name) {
        vxvtest::WritePpm(vxvtest::ShotsFolder() / ("dungeon_" + name + ".ppm"), kWidth, kHeight,
                          surface_->pixels);
    }

    vxvtest::ErrorBoxCollector errors;
    std::unique_ptr<vxvtest::WindowSurface> surface_;

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

// Along the walk of the hall and the room beyond its door, nearest first and each face once, the
// world pass keeps at most 1.2 fragments a pixel: more means surfaces drawn over each other.
TEST_F(DungeonFrames, TheWalkShadesEachPixelAboutOnce) {
    FragmentCounter counter;
    ASSERT_TRUE(counter.Ready()) << "the driver exports its fragment count";
    vxvtest::BuildHallAndRoom("Bricks", false);
    struct Place {
        const char* name;
        float x, z, yaw;
    };
    const Place walk[] = {{"hall_start", 1, 0, 0},   {"hall_near_door", 1, 1, 0}, {"hall_aside", 1, 1, 0.25f},
                          {"hall_back", 1, 2, 0.5f}, {"corner", 0, 0, 0.125f},    {"room", 1, 3, 0},
                          {"room_back", 1, 4, 0.5f}, {"room_aside", 0, 4, -0.25f}};
    for (const Place& p : walk) {
        SCOPED_TRACE(p.name);
        LookFrom(p.x, 0, p.z, p.yaw);
        const double perPixel = counter.PerPixel();
        EXPECT_GT(perPixel, 0.5);
        EXPECT_LE(perPixel, 1.2);
        Shot(std::string("walk_") + p.name);
    }
    // The door open, the room seen through it.
    const Point3i door{1, 0, 2};
    LookFrom(1, 0, 1, 0);
    ASSERT_EQ(VXVOpenDoor(&door, kSidePlusZ, 0.0f), 1);
    vxvtest::RunFrames(3);
    EXPECT_LE(counter.PerPixel(), 1.2);
    Shot("walk_door_open");
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

// A hall of red faces with an area beyond its far wall and a level below, all one room through an
// opening in the wall and a hole in the floor beyond. Where a face of the hall shares its plane with
// a face of a cell across, that face is green; every other face there is blue. From anywhere in the
// hall a green face is seen from behind only, so no green pixel may show: one would be the back of
// a face across winning where depth rounds its way.
TEST_F(DungeonFrames, NoFaceAcrossShowsThroughAWallOrFloor) {
    ASSERT_EQ(VXVInstallTextureFile("Red", nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Green", nullptr, 2, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Blue", nullptr, 3, 0, 0, 0), 1);
    constexpr int kRed = 1, kGreen = 2, kBlue = 3;
    ASSERT_EQ(VXVInstallWallKind(kRed, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kGreen, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kBlue, 3, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    const Point3i size{3, 2, 5};
    ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
    for (int level = 0; level < 2; ++level)
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 3; ++x) {
                const Point3i c{x, level, z};
                const bool hall = level == 0 && z < 3, hole = x == 2 && z == 4;
                const int own = hall ? kRed : kBlue;
                int w[6] = {z == 4 ? own : 0, z == 0 ? own : 0, own, own, x == 2 ? own : 0, x == 0 ? own : 0};
                // The wall between the hall and the area beyond, open at x 2.
                if (level == 0 && z == 2 && x < 2) w[kSidePlusZ] = kRed;
                if (level == 0 && z == 3 && x < 2) w[kSideMinusZ] = kGreen;
                // The hall's floor over the level below; the hole beyond.
                if (level == 1 && z < 3) w[kSideCeiling] = kGreen;
                if (hole) w[level == 0 ? kSideFloor : kSideCeiling] = 0;
                ASSERT_EQ(VXVSetCellWalls(&c, w[kSidePlusZ], w[kSideMinusZ], w[kSidePlusX], w[kSideMinusX],
                                          w[kSideFloor], w[kSideCeiling]),
                          1);
            }
    EnsureRooms();
    ASSERT_EQ(Maze().rooms.size(), 1u);
    struct Place {
        const char* name;
        float x, z, yaw;
    };
    const Place places[] = {{"toward_wall", 0, 0, 0},  {"close_to_wall", 0, 2, 0.0625f},
                            {"along", 0, 1, 0.25f},    {"back", 2, 2, 0.5f},
                            {"corner", 2, 0, -0.125f}, {"along_back", 2, 1, -0.25f}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        LookFrom(p.x, 0, p.z, p.yaw);
        Shot(std::string("faces_") + p.name);
        EXPECT_GT(CountHue(surface_->pixels, Hue::Red), kWidth * kHeight / 2);
        EXPECT_EQ(CountHue(surface_->pixels, Hue::Green), 0);
    }
}

// A grate between two cells, stored by one cell or by both: seen from either cell, its bars show
// over the cell beyond.
TEST_F(DungeonFrames, AGrateIsSeenFromBothSides) {
    ASSERT_EQ(VXVInstallTextureFile("Red", nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Grate", nullptr, 2, 0, 0, 0), 1);
    constexpr int kRed = 1, kGrate = 2;
    ASSERT_EQ(VXVInstallWallKind(kRed, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kGrate, 2, nullptr, 0, 1, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    struct Case {
        const char* name;
        bool nearStores, farStores;
    };
    const Case cases[] = {{"near_only", true, false}, {"far_only", false, true}, {"both", true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Point3i size{1, 1, 2};
        ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
        for (int z = 0; z < 2; ++z) {
            const Point3i c{0, 0, z};
            const int plusZ = z == 1 ? kRed : k.nearStores ? kGrate : 0;
            const int minusZ = z == 0 ? kRed : k.farStores ? kGrate : 0;
            ASSERT_EQ(VXVSetCellWalls(&c, plusZ, minusZ, kRed, kRed, kRed, kRed), 1);
        }
        for (const float z : {0.0f, 1.0f}) {
            LookFrom(0, 0, z, z == 0 ? 0.0f : 0.5f);
            Shot(std::string("grate_") + k.name + (z == 0 ? "_near" : "_far"));
            EXPECT_GT(CountHue(surface_->pixels, Hue::Blue), kWidth * kHeight / 20) << "from z " << z;
        }
    }
}

} // namespace
