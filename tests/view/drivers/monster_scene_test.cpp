// Headless scenes on the OpenGL driver: a red pillar, walking as a monster, comes from the room
// beyond an open door through the door toward the camera. It must be drawn, grow as it comes
// near, and end in the cell it was sent to. A flat monster figure keeps facing the camera
// whichever way it turns and from whichever side it is seen. The frames are saved under the
// test-shots folder.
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
#include "view/objects/object_instance.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace vxv;

namespace {

constexpr HWND kWindow = 0x6400;
constexpr int kWidth = 160, kHeight = 120;
using vxvtest::kCeiling;
using vxvtest::kDoor;
using vxvtest::kFloor;
using vxvtest::kStone;

bool IsRed(std::uint32_t p) {
    const int r = static_cast<int>(p >> 16 & 255), g = static_cast<int>(p >> 8 & 255),
              b = static_cast<int>(p & 255);
    return r > 60 && r > 2 * g && r > 2 * b;
}

// The share of the picture taken by its most common colour, binned coarsely so that one
// texture's grain counts as one colour: near 1 when a single face covers the whole view.
double LargestColourShare(const std::vector<std::uint32_t>& pixels) {
    std::map<std::uint32_t, int> bins;
    int most = 0;
    for (std::uint32_t p : pixels)
        most = std::max(most, ++bins[(p >> 21 & 7) << 6 | (p >> 13 & 7) << 3 | (p >> 5 & 7)]);
    return pixels.empty() ? 1.0 : static_cast<double>(most) / static_cast<double>(pixels.size());
}

bool IsPlank(std::uint32_t p) {
    const int r = static_cast<int>(p >> 16 & 255), g = static_cast<int>(p >> 8 & 255),
              b = static_cast<int>(p & 255);
    return r > 40 && r > g + g / 5 && g > b + b / 5;
}

int RedPixels(const std::vector<std::uint32_t>& pixels) {
    int n = 0;
    for (std::uint32_t p : pixels)
        n += IsRed(p);
    return n;
}

// The number of picture columns that hold a red pixel.
int RedColumns(const std::vector<std::uint32_t>& pixels) {
    int n = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            if (IsRed(pixels[static_cast<std::size_t>(y * kWidth + x)])) {
                ++n;
                break;
            }
    return n;
}

class MonsterScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetLibraryState();
        Scene() = ScenePasses{};
        InstallMazeScene();
        InstallObjectScene();
        ResetMazeState();
        ResetCamera();
        ObjectDefTable().clear();
        FrameLoop() = FrameLoopState{};
        Clock().SetMillisecondClock(MillisecondClock{[this] { return now_ += 20; }, [](std::uint32_t) {}});
        vxvtest::UseFakeWindows(kWindow);
        ASSERT_EQ(VXVPreInit(), 1);
        using vx::generator::Rgba;
        const auto& d = dir_.path();
        vx::generator::WriteTextureFile(d / "Stone.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(110, 110, 100)));
        vx::generator::WriteTextureFile(d / "Flags.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(80, 80, 90)));
        vx::generator::WriteTextureFile(d / "Vault.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(40, 40, 60)));
        vx::generator::WriteTextureFile(d / "Planks.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(170, 110, 50)));
        vx::generator::WriteTextureFile(d / "Ogre.vxt", 16, 16, 0x1220,
                                        vxvtest::PlainPicture(16, Rgba(240, 20, 20)));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Door.VXO", vx::generator::DoorModel("Planks")));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Ogre.VXO", vx::generator::PillarModel("Ogre")));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Imp.VXO", vx::generator::FigureModel("Ogre")));
        ASSERT_TRUE(vx::generator::WriteObjectFile(d / "Stairs.VXO", vx::generator::StairsModel("Planks")));
        ASSERT_EQ(VXVSetTextureDir(d.string().c_str()), 1);
        ASSERT_EQ(VXVSetObjectDir(d.string().c_str()), 1);
        ASSERT_FALSE(DriverPath("GraphOGL").empty()) << "libGraphOGL.so beside the test";
    }
    void TearDown() override { vxvtest::EndScene(); }

    void BuildMaze() { vxvtest::BuildHallAndRoom("Stone", true); }
    // The view opened on the hall in full light, and one object of the model named standing in
    // the middle of the hall (1, 0, 1) facing +z; its handle.
    std::uint32_t PlaceInLitHall(const char* model) {
        surface_ = std::make_unique<vxvtest::WindowSurface>(kWindow, kWidth, kHeight);
        EXPECT_EQ(VXVInitHWNDContainer(0x4000), 1);
        EXPECT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
        BuildMaze();
        const float ambient[3] = {1, 1, 1};
        VXVSetAmbientLight(ambient);
        VXVSetFpsOverride(50);
        const std::uint32_t kind = VXVInstallObjectDefFile(0, 0, 0, 0, kRestsOnFloor, -1, model);
        EXPECT_NE(kind, 0u);
        const Location middle{1, 0, 1, 0, 0, 0};
        const std::uint32_t object = VXVAddObject(&middle, kind, 0);
        EXPECT_NE(object, 0u);
        return object;
    }
    void Frames(int n) { vxvtest::RunFrames(n); }
    void Shot(const std::string& name) {
        vxvtest::WritePpm(vxvtest::ShotsFolder() / ("monster_scene_" + name + ".ppm"), kWidth, kHeight,
                          surface_->pixels);
    }

    vxvtest::ErrorBoxCollector errors;
    std::unique_ptr<vxvtest::WindowSurface> surface_;

  private:
    vxtest::TempDir dir_;
    std::uint32_t now_ = 1000;
};

TEST_F(MonsterScene, ARedMonsterWalksThroughTheDoorTowardTheCamera) {
    surface_ = std::make_unique<vxvtest::WindowSurface>(kWindow, kWidth, kHeight);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    ASSERT_TRUE(CurrentView()->driver->SetFullScreenMode(kWidth, kHeight, 32, 0));
    BuildMaze();
    const float ambient[3] = {0.6f, 0.6f, 0.6f};
    VXVSetAmbientLight(ambient);
    VXVSetFpsOverride(50);
    SeedLibraryRandom(3);
    const Location start{1, 0, 0, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&start), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    Frames(2); // the rooms and their doors are built
    const Point3i doorCell{1, 0, 2};
    ASSERT_EQ(VXVOpenDoor(&doorCell, kSidePlusZ, 0.5f), 1);
    Frames(40);

    const std::uint32_t kind = VXVInstallObjectDefFile(0, 0, 0, 0, kRestsOnFloor, -1, "Ogre");
    ASSERT_NE(kind, 0u);
    const Location there{1, 0, 4, 0, 0.5f, 0};
    const std::uint32_t ogre = VXVAddObject(&there, kind, 0);
    ASSERT_NE(ogre, 0u);
    ASSERT_EQ(VXVSetMonsterMode(ogre, 4), 1);
    Frames(2);
    Shot("far");
    const int far = RedPixels(surface_->pixels);
    EXPECT_GT(far, 0) << "the monster beyond the open door is drawn";

    const Location here{1, 0, 1, 0, 0.5f, 0};
    ASSERT_EQ(VXVMonsterWalk(ogre, &here), 1);
    Frames(25);
    Shot("walking");
    Frames(200);
    Shot("near");
    Location at;
    ASSERT_EQ(VXVGetObjectLocation(ogre, &at), 1);
    EXPECT_NEAR(at.x, 1, 0.05f);
    EXPECT_NEAR(at.z, 1, 0.05f);
    const int near = RedPixels(surface_->pixels);
    EXPECT_GT(near, 3 * far) << "the monster comes nearer";
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

// A figure in the middle of the hall, seen from one cell away on each of its four sides while
// it faces each of four ways: it is never seen narrower than a set share of its width seen from
// the front, so a turned figure never shows its edge.
TEST_F(MonsterScene, AFigureFacesTheCameraFromEverySideWhateverWayItTurns) {
    const std::uint32_t imp = PlaceInLitHall("Imp");
    ASSERT_NE(imp, 0u);

    struct Side {
        const char* name;
        Location camera;
    };
    const Side sides[] = {{"south", {1, 0, 0, 0, 0, 0}},
                          {"north", {1, 0, 2, 0, 0.5f, 0}},
                          {"west", {0, 0, 1, 0, 0.25f, 0}},
                          {"east", {2, 0, 1, 0, -0.25f, 0}}};
    const float turns[] = {0, 0.125f, 0.25f, 0.375f};
    int front = 0;
    for (const Side& side : sides)
        for (const float turn : turns) {
            SCOPED_TRACE(std::string(side.name) + ", the figure turned " + std::to_string(turn));
            const Location placed{1, 0, 1, 0, turn, 0};
            ASSERT_EQ(VXVSetObjectLocation(imp, &placed), 1);
            ASSERT_EQ(VXVSetCameraPos(&side.camera), 1);
            ASSERT_EQ(VXVInstantaneous(), 1);
            Frames(3);
            const int width = RedColumns(surface_->pixels);
            if (front == 0) {
                front = width;
                Shot("figure_front");
                ASSERT_GT(front, kWidth / 8) << "the figure is seen from the front";
            }
            if (turn == 0.25f && side.name == std::string("west")) Shot("figure_turned_west");
            EXPECT_GE(width, front * 4 / 5) << "the figure shows its edge";
        }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

// Stairs in the middle of the hall, rising toward +z: from the stair cell itself the eye stands
// in front of the steps, not inside them, and every way it looks shows more than one face; from
// the cell before, the steps are seen ahead.
// Another player's figure (the mode in which only the client moves it) on the cell where the
// eye stands is not drawn: seen from inside it would cover the whole view. One cell away it is
// drawn, and a monster on the eye's cell is drawn as before.
TEST_F(MonsterScene, AnotherPlayersFigureOnTheEyesCellIsNotSeenFromInside) {
    const std::uint32_t other = PlaceInLitHall("Imp");
    ASSERT_NE(other, 0u);
    struct Case {
        const char* name;
        int mode;
        Location camera;
        bool seen;
    };
    const Case cases[] = {
        {"a player's figure, the eye on its cell", 4, {1, 0, 1, 0, 0, 0}, false},
        {"a player's figure, the eye on its cell facing back", 4, {1, 0, 1, 0, 0.5f, 0}, false},
        {"a player's figure, the eye just behind it on its cell", 4, {1, 0, 0.75f, 0, 0, 0}, false},
        {"a player's figure, the eye just beside it on its cell", 4, {0.7f, 0, 1, 0, 0.25f, 0}, false},
        {"a player's figure a cell away", 4, {1, 0, 0, 0, 0, 0}, true},
        {"a monster a cell away", 0, {1, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(VXVSetMonsterMode(other, c.mode), 1);
        const Location middle{1, 0, 1, 0, 0, 0};
        ASSERT_EQ(VXVSetObjectLocation(other, &middle), 1);
        ASSERT_EQ(VXVSetCameraPos(&c.camera), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
        Frames(3);
        const int red = RedPixels(surface_->pixels);
        if (c.seen)
            EXPECT_GT(red, kWidth * kHeight / 100);
        else
            EXPECT_EQ(red, 0);
    }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

TEST_F(MonsterScene, TheStairsAreSeenFromTheCellBeforeAndDoNotSwallowTheEye) {
    ASSERT_NE(PlaceInLitHall("Stairs"), 0u);

    const Location before{1, 0, 0, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&before), 1);
    ASSERT_EQ(VXVInstantaneous(), 1);
    Frames(3);
    Shot("stairs_from_before");
    int planks = 0;
    for (std::uint32_t p : surface_->pixels)
        planks += IsPlank(p);
    EXPECT_GT(planks, kWidth * kHeight / 20) << "the steps are seen from the cell before";

    for (const float yaw : {0.0f, 0.25f, 0.5f, -0.25f}) {
        SCOPED_TRACE("looking " + std::to_string(yaw));
        const Location on{1, 0, 1, 0, yaw, 0};
        ASSERT_EQ(VXVSetCameraPos(&on), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
        Frames(3);
        if (yaw == 0) Shot("stairs_on_the_stair_cell");
        // Two flat faces before the eye read up to about 0.68; the eye inside the steps sees one
        // face over the whole view, 0.93 and more.
        EXPECT_LT(LargestColourShare(surface_->pixels), 0.75) << "one face covers the view";
    }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

} // namespace
