// Starting and stopping the renderer, installing the view data and handing the maze over,
// checked on the recording renderer.
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/rules/game_users.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"

#include <bit>
#include <cmath>

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

class RendererStartup : public ViewBridgeTest {};

// The movement rules reach the camera, the torch and the doors through the renderer's exports
// (the speeds in the export's order: turn, move).
TEST_F(RendererStartup, TheExportsMoveTheCameraAndTheDoors) {
    vx::RendererMazeExports& exports = vx::Service<vx::RendererMazeExports>();
    // Each hook below reaches the recording renderer as one export call in the order made, so the
    // full list at the end also shows that nothing extra was sent.
    exports.VXVMovePlayer(7);
    vx::SetCameraMoveAndTurnSpeed(3.0f, 5.0f);
    exports.VXVSetTorchRange(2);
    EXPECT_EQ(exports.VXVOpenDoor(vx::RendererCell(vx::Point3i{1, 0, 2}), 5, 0.5f), 1);
    EXPECT_EQ(exports.VXVCloseDoor(vx::RendererCell(vx::Point3i{1, 0, 2}), 5, 0.5f), 1);
    exports.VXVInstantaneous();
    EXPECT_EQ(view.calls,
              (Strings{"VXVMovePlayer 7", "VXVSetCameraSpeed 5 3", "VXVSetTorchRange 2",
                       "VXVOpenDoor (1,0,2) 5 0.5", "VXVCloseDoor (1,0,2) 5 0.5", "VXVInstantaneous"}));
}

TEST_F(RendererStartup, StartCallsTheExportsInOrderWithTheSettings) {
    vx::Settings().GraphicsMode = "GraphOGL";
    vx::Settings().NoAutomapEdges = true;
    // A level of -1 is replaced by 4 during the start. The 4 goes to the renderer and is also
    // written back into the settings, so both places are checked below.
    vx::Settings().GraphicsDetailLevel = -1;
    // The first part ends in a slash and the second is the system's folder name. Joined with
    // "/Resource" they give the path expected below, and the graphics, textures and objects
    // folders hang beneath it.
    vx::Folders() = vx::DataFolders{"/games/System/", "Vexmor"};
    ASSERT_TRUE(vx::InitializeVXVEngine(11, 12));
    // The game system's resource folders first, each list emptied and then filled.
    const std::string resource = "/games/System/Vexmor/Resource";
    // Comparing the whole list pins the order as well as the arguments: folders first, then screen
    // mode and driver, then the window, and only then the settings sent after the window exists.
    // Settings phrased as "No..." are turned round, so NoAutomapEdges true is sent as 0, while
    // flares left on go out as -1.
    EXPECT_EQ(
        view.calls,
        (Strings{"VXVPreInit", "VXVSetBitmapDir ", "VXVSetBitmapDir " + resource,
                 "VXVSetBitmapDir " + resource + "/VEXMORGraphics", "VXVSetTextureDir ",
                 "VXVSetTextureDir " + resource, "VXVSetTextureDir " + resource + "/VEXMORTextures",
                 "VXVSetObjectDir ", "VXVSetObjectDir " + resource,
                 "VXVSetObjectDir " + resource + "/VEXMORObjects", "VXVSetFullScreen -1",
                 "VXVSetGraphicsDriver GraphOGL", "VXVInitHWNDContainerMap 11 12", "VXVSetAutomapEdges 0",
                 "VXVRenderPriority 0", "VXVSetDetailLevel 4", "VXVSetLightFlares -1"}));
    EXPECT_EQ(vx::Settings().GraphicsDetailLevel, 4);
    EXPECT_TRUE(vx::Flags().RendererStarted);
    EXPECT_TRUE(vx::Flags().FullScreenActive);
    EXPECT_TRUE(vx::Lifecycle().ResourcesRegistered);
    EXPECT_EQ(services.calls, (Strings{"LoadDungeonForm"}));

    // A second start is refused and touches nothing.
    view.calls.clear();
    EXPECT_FALSE(vx::InitializeVXVEngine(11, 12));
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(RendererStartup, WindowedStartLeavesFullScreenAlone) {
    // Both reasons for staying windowed are set here: the setting and a second window argument of
    // 0. The test does not tell which of the two decides.
    vx::Settings().NoFullScreen = true;
    vx::Settings().NoLightFlares = true;
    vx::Settings().GraphicsDetailLevel = 2;
    ASSERT_TRUE(vx::InitializeVXVEngine(11, 0));
    EXPECT_TRUE(view.Calls("VXVSetFullScreen").empty());
    EXPECT_FALSE(vx::Flags().FullScreenActive);
    // A level that is already chosen passes through unchanged, unlike the -1 that becomes 4 in the
    // test above.
    EXPECT_EQ(view.Calls("VXVSetDetailLevel"), Strings{"VXVSetDetailLevel 2"});
    EXPECT_EQ(view.Calls("VXVSetLightFlares"), Strings{"VXVSetLightFlares 0"});
    EXPECT_EQ(view.Calls("VXVSetAutomapEdges"), Strings{"VXVSetAutomapEdges -1"});
}

TEST_F(RendererStartup, FailuresSayWhyAndLeaveTheRendererStopped) {
    vx::Settings().GraphicsMode = "GraphNone";
    // A result of 0 from the renderer's initialization counts as failure. The start then returns
    // false before the later settings are sent, which is why no detail level is recorded.
    view.initResult = 0;
    EXPECT_FALSE(vx::InitializeVXVEngine(11, 12));
    EXPECT_FALSE(vx::Flags().RendererStarted);
    EXPECT_EQ(services.calls.back(), "box Error Initializaing VXV with the driver GraphNone!|0|");
    EXPECT_TRUE(view.Calls("VXVSetDetailLevel").empty());

    // A renderer that refuses the resource folders with a raised error.
    struct RefusingFolders : RecordingViewExports {
        using RecordingViewExports::RecordingViewExports;
        // Raises instead of returning a value, so the start has to catch a VB error here and
        // cannot rely on testing a result.
        int VXVSetBitmapDir(const std::string&) override { vb::Raise(vb::ErrInvalidCall); }
    } refusing{view};
    // The next start finds the refusing renderer through the service slot. The start before it
    // failed and left RendererStarted false, so this one is tried and not turned away as a second
    // start.
    vx::ScopedService<vx::RendererViewExports> refusingSlot{refusing};
    view.calls.clear();
    services.calls.clear();
    EXPECT_FALSE(vx::InitializeVXVEngine(11, 12));
    ASSERT_FALSE(reports.empty());
    // An error caught this way goes to the error reports with the procedure's name in brackets,
    // while a failed initialization is shown to the player in a box.
    EXPECT_EQ(reports.back(), "Error Registering system resources! (InitializeVXVEngine)");
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(services.Calls("LoadDungeonForm").empty());
}

TEST_F(RendererStartup, TheFourFlagsThroughStartPreparationAndBothShutDowns) {
    MakeDungeon({{2, 2}});
    // The defaulted comparison lets one EXPECT_EQ check all four flags together, so a step that
    // sets or clears the wrong one is noticed at every stage.
    struct Flags {
        bool started, installed, initialized, registered;
        bool operator==(const Flags&) const = default;
    };
    // Reads the flags afresh at each call. They live in different places: the program flags, the
    // install state and the view bridge.
    const auto flags = [] {
        return Flags{vx::Flags().RendererStarted, vx::RendererDataInstalled(),
                     vx::ViewBridge().DungeonInitialized, vx::ViewBridge().DungeonRegistered};
    };
    // "True" means the first-load notice has been shown, so no box about it interrupts the
    // preparation.
    services.firstLoad = "True";

    // One call from a cold start does all the work: it starts the renderer, installs the view data
    // and hands the maze over.
    ASSERT_TRUE(vx::QVInitializeDungeon());
    EXPECT_EQ(flags(), (Flags{true, true, true, true}));
    // Only a loose lower bound, because the start and the hand-over send many setters. The four
    // that matter are picked out by name next.
    EXPECT_EQ(view.Calls("VXVSet").size() >= 4, true);
    // Keeps the recorded order, so the comparison also fixes the order in which the callbacks are
    // installed.
    const Strings callbacks = [&] {
        Strings out;
        for (const auto& c : view.calls)
            if (c.find("Callback") != std::string::npos) out.push_back(c);
        return out;
    }();
    EXPECT_EQ(callbacks, (Strings{"VXVSetSoundObjectCallback", "VXVSetGroupIDCallback",
                                  "VXVSetAutomapMouseCallback", "VXVSetDungeonMouseCallback"}));

    // Already prepared: nothing is installed or handed over again.
    view.calls.clear();
    EXPECT_TRUE(vx::QVInitializeDungeon());
    EXPECT_TRUE(view.calls.empty());

    // Leaving the dungeon drops the view with its maze: every flag goes.
    EXPECT_TRUE(vx::QVDeInitializeDungeon());
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    // Leaving the dungeon sends the closing call alone. Shutting down the viewport, further below,
    // first sets the render priority to 0.
    EXPECT_EQ(view.calls, Strings{"VXVDone"});
    // Leaving also saves the game, exactly once, which is why a failed save has a test of its own
    // below.
    EXPECT_EQ(services.Calls("SaveGameData").size(), 1u);

    // ... so the next preparation starts, installs and hands over again.
    view.calls.clear();
    ASSERT_TRUE(vx::QVInitializeDungeon());
    EXPECT_EQ(flags(), (Flags{true, true, true, true}));
    // No window is passed to this call, yet the renderer is attached to the same pair of handles
    // as in the starts above.
    EXPECT_EQ(view.Calls("VXVInitHWNDContainerMap"), Strings{"VXVInitHWNDContainerMap 11 12"});
    EXPECT_FALSE(view.Calls("VXVSetCellWalls").empty());

    view.calls.clear();
    EXPECT_TRUE(vx::DeInitializeViewport());
    EXPECT_EQ(view.calls, (Strings{"VXVRenderPriority 0", "VXVDone"}));
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    // Without a renderer both shut-downs do nothing more.
    view.calls.clear();
    // With nothing left to stop, both calls still answer true, so a caller may shut down twice
    // without treating the second as an error.
    EXPECT_TRUE(vx::DeInitializeViewport());
    EXPECT_TRUE(vx::QVDeInitializeDungeon());
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(RendererStartup, AFailedSaveOnLeavingIsShownAndMarked) {
    // Set by hand to get past the early exit taken when no renderer runs; the test needs no real
    // start.
    vx::Flags().RendererStarted = true;
    services.saveResult = -3;
    // A failed save does not keep the party in the dungeon: the answer stays true, and the failure
    // shows only in the flag and in one box.
    EXPECT_TRUE(vx::QVDeInitializeDungeon());
    EXPECT_TRUE(vx::Flags().SaveFailed);
    EXPECT_EQ(services.Calls("box").size(), 1u);
    // The pointer is changed before anything else and set back as the last step, so it returns to
    // normal on the failing path too.
    EXPECT_EQ(services.calls.front(), "pointer 11");
    EXPECT_EQ(services.calls.back(), "pointer 0");

    services.calls.clear();
    // The first leave cleared the flag, and without it the second call would return early and
    // prove nothing about the save.
    vx::Flags().RendererStarted = true;
    // Passing true leaves without saving.
    EXPECT_TRUE(vx::QVDeInitializeDungeon(true));
    EXPECT_TRUE(services.Calls("SaveGameData").empty());
}

TEST_F(RendererStartup, DriverListWaitsTwoSecondsOnTheSettableClock) {
    view.enumDrivers = {"GraphNull", "GraphOGL"};
    // The clock moves half a second at each reading, so the test does not really wait. After the
    // starting time come readings at 0.5, 1.0 and 1.5 seconds, each followed by a message pump,
    // and the one at 2.0 ends the wait, hence three pumps.
    vb::SetClockStep(0.5f);
    EXPECT_TRUE(vx::VXVGetGraphicsDrivers());
    EXPECT_EQ(vx::ViewBridge().GraphicsDriverList, (Strings{"GraphNull", "GraphOGL"}));
    EXPECT_EQ(services.pumps, 3);

    // No drivers found makes the answer false and shows a box.
    view.enumDrivers.clear();
    EXPECT_FALSE(vx::VXVGetGraphicsDrivers());
    // The list then holds one blank entry and is not empty, so code that tests its size alone
    // would take it for a driver.
    EXPECT_EQ(vx::ViewBridge().GraphicsDriverList, Strings{""});
    EXPECT_EQ(services.calls.back(), "box VXVEnumGraphicsDrivers returned FALSE|48|ERROR");
}

TEST(RemoveSubString, RemovesEveryOccurrence) {
    // Two neighbouring spaces both go. In "aaa" the first "aa" is removed and the single "a" left
    // is too short to match again. An empty part matches nothing and must neither change the text
    // nor keep the search running.
    const struct {
        const char *text, *part, *result;
    } cases[] = {{"Long  Sword of Fire", " ", "LongSwordofFire"},
                 {"Dagger", " ", "Dagger"},
                 {"aaa", "aa", "a"},
                 {"keep", "", "keep"}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::RemoveSubString(c.text, c.part), c.result) << c.text;
}

// ---- installing the view data ----------------------------------------------------------

class ViewDataInstall : public ViewBridgeTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, since the dungeon and the tables filled below are built on
        // the state it prepares.
        ViewBridgeTest::SetUp();
        // Two levels of different size. The dimensions sent at the end take the greatest of each,
        // 4 wide and 5 deep, with the number of levels between them: (4,2,5).
        MakeDungeon({{3, 2}, {4, 5}});
        auto& textures = vx::Maze().textures.textures;
        // Entry 0 is a blank placeholder and the records count from 1, here and in the two tables
        // below. The upper bound is therefore one less than the size.
        textures.assign(4, vx::Texture{});
        vx::Texture& stone = textures[1];
        stone.number = 1;
        // Both names carry padding, in front as well as behind, and must reach the renderer
        // trimmed to "stone.bmp" and "Stone".
        stone.firstFile = "stone.bmp  ";
        stone.secondFile = "  Stone   ";
        stone.installArg4 = 7;
        stone.installArg5 = 8;
        stone.installArg6 = 9;
        // One slide value other than 0 is enough for the slide call; the other goes along as 0.
        stone.slide2 = 0.5f;
        // Used twice: as the first of the texture's effects, and as the effect of wall kind 1,
        // which is covered with this texture.
        stone.effects1 = 5;
        stone.effects3 = 3;
        stone.sky = 0;
        stone.skyValue1 = 4; // the second sky value: above 0 makes a sky
        stone.skyValue2 = 6;
        // Goes out as 2, not as the stored 1.
        stone.blend = 1;
        textures[2].number = 2;
        textures[2].secondFile = "   "; // not installed
        textures[3].number = 3;
        textures[3].firstFile = "plain";
        textures[3].secondFile = "Plain";
        textures[3].effects1 = 2; // a wall effect only

        auto& walls = vx::Maze().textures.wallKinds;
        walls.assign(3, vx::WallKind{});
        walls[1].number = 1;
        walls[1].texture = 1;
        // The zero character is built separately because a literal starting with one would end
        // there as a C string and lose the text behind it. The junk after the zero must not reach
        // the renderer; the recorder shows the name as <0>.
        walls[1].name = std::string(1, '\0') + "junk";
        walls[2].number = 2;
        // Points at the texture that is not installed. The wall kind is installed all the same, so
        // a missing texture does not hold back its walls.
        walls[2].texture = 2;
        walls[2].name = "Arch  ";
        // The numbers 1 to 10 run through the fields in the order of the renderer's arguments, so
        // two swapped fields would show at once in the recorded call.
        walls[2].door = 1;
        walls[2].installArg5 = 2;
        walls[2].walkThrough = 3;
        walls[2].installArg7 = 4;
        walls[2].installArg8 = 5;
        walls[2].installArg9 = 6;
        walls[2].installArg10 = 7;
        walls[2].secretValue1 = 8;
        walls[2].secretValue2 = 9;
        walls[2].installArg13 = 10;

        auto& kinds = vx::Maze().objectKinds.kinds;
        kinds.assign(4, vx::ObjectKind{});
        kinds[1].number = 1;
        kinds[1].definitionFile = "torch";
        kinds[1].ambientSound = 2;
        kinds[1].blocking = 1;
        kinds[1].defArg4 = 40;
        kinds[1].defArg5 = 50;
        kinds[1].defArg6 = 60;
        // A scale of 1 needs no call. Only the statue's 2 is sent on, which is why the scale
        // export appears once below.
        kinds[1].scale = 1.0f;
        kinds[1].animation = 0.5f;
        kinds[2].number = 5; // numbered apart from its place
        kinds[2].definitionFile = "statue";
        kinds[2].scale = 2.0f;
        kinds[3].number = 0; // no number: reported and skipped
        kinds[3].definitionFile = "broken";
    }
};

TEST_F(ViewDataInstall, EachRecordFieldGoesToItsArgument) {
    // Scripts the random draw, so that the numbers in the recorded calls are the same on every
    // run.
    services.ScriptRnd({0.25f});
    ASSERT_TRUE(vx::InitializeVXVData());
    // The old textures and wall kinds are removed before the new ones go in. Two fixed textures,
    // 25000 and 25001, follow the maze's own, and the dimensions come last. The recorder hands out
    // object handles from 100 upwards in the order of installation.
    const Strings expected = {
        "VXVRemoveTexture -1",
        "VXVInstallTextureFile stone.bmp|Stone|1|7|8|9",
        "VXVSetTextureSlide 1 0 0.5",
        "VXVSetTextureEffects 1 5 0 3 0",
        "VXVSetTextureSky 1 4 6",
        "VXVSetTextureBlend 1 2",
        "VXVInstallTextureFile plain|Plain|3|0|0|0",
        "VXVInstallTextureFile PaneMazeMain|PaneMazeMain|25000|0|0|0",
        "VXVInstallTextureFile FullScreenBorder|FullScreenBorder|25001|0|0|0",
        "VXVRemoveWallKind 0",
        "VXVInstallWallKind 1 1 <0> 0 0 0 0 0 0 0 0 0 0",
        "VXVSetWallEffects 1 5",
        "VXVInstallWallKind 2 2 Arch 1 2 3 4 5 6 7 8 9 10",
        "VXVInstallObjectDefFile 1 1 1 40 50 60 torch",
        "VXVSetObjectDefAnimation 100 0.5 0.5",
        "VXVSetObjectDefMonsterSpeed 100 1",
        "VXVInstallObjectDefFile 0 0 0 0 0 0 statue",
        "VXVSetObjectDefScale 101 2",
        "VXVSetObjectDefMonsterSpeed 101 1",
        "VXVSetMazeDimensions (4,2,5)",
    };
    EXPECT_EQ(view.calls, expected);
    // Handles by the kind's Number.
    EXPECT_EQ(vx::ObjectDefHandle(1), 100u);
    EXPECT_EQ(vx::ObjectDefHandle(5), 101u);
    // 2 is the statue's place in the table, not its number, so no handle is found and the answer
    // is 0.
    EXPECT_EQ(vx::ObjectDefHandle(2), 0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("has the number 0"), std::string::npos);
    // The loading window: the three upper bounds, one step each, then gone.
    EXPECT_EQ(loading.calls.front(), "info Loading VXV Data... 8");
    // Records that are passed over take their step as well: 3 textures, 2 wall kinds and 3 object
    // kinds make 8, although one texture and one object are not installed.
    EXPECT_EQ(std::count(loading.calls.begin(), loading.calls.end(), "step"), 8);
    EXPECT_EQ(loading.calls.back(), "hide");
    EXPECT_TRUE(vx::RendererDataInstalled());

    view.calls.clear();
    // The install flag turns the second call into a plain true with no work done.
    EXPECT_TRUE(vx::InitializeVXVData());
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(ViewDataInstall, FailedInstallsAreShownAndThePassGoesOn) {
    // Makes each install report failure, yet the pass as a whole still answers true.
    view.installResult = 0;
    ASSERT_TRUE(vx::InitializeVXVData());
    const Strings shown = services.Calls("box");
    // The two fixed textures fail without a box. The statue gets two, because its scale is still
    // set after its install has failed; the torch needs no scale call and gets one.
    EXPECT_EQ(shown,
              (Strings{"box Error Installing Texture Stone!|0|", "box Error Installing Texture Plain!|0|",
                       "box Error Installing Wall Kind 1!|0|", "box Error Installing Wall Kind 2!|0|",
                       "box Error Installing Object torch!|0|", "box Error Installing Object statue!|0|",
                       "box Error Setting object Default Scale statue!|0|"}));
    EXPECT_EQ(vx::ObjectDefHandle(1), 0u);
}

vx::ParticleDefRecord ParticleOfKind(int kind) {
    vx::ParticleDefRecord r;
    r.Kind = static_cast<std::int16_t>(kind);
    r.StartValue = 0.5f;
    r.InstallValue = 1.5f;
    // Every parameter holds its own index plus a quarter, so a checked number tells which one was
    // taken. Value 25 in the notes below is Param[0], so value 45 is Param[20], or 20.25.
    for (std::size_t k = 0; k < r.Param.size(); ++k)
        r.Param[k] = static_cast<float>(k) + 0.25f;
    r.TargetParam = {70.0f, 71.0f, 72.0f};
    // The tens give the block and the units the place in it: block 3, fourth value, is 33.5. The
    // halves are there to test the rounding.
    for (std::size_t b = 0; b < 6; ++b)
        for (std::size_t k = 0; k < 4; ++k)
            r.Curve[b][k] = static_cast<float>(b * 10 + k) + 0.5f;
    return r;
}

TEST_F(ViewDataInstall, ParticleKindsGetTheirValuesAndBlocks) {
    auto& table = vx::Tables().data.ParticleDefTable;
    // Kinds 0, 1 and 2 each have an export of their own. Kind 3 has none, so nothing is installed
    // for it and its handle stays 0.
    table = {ParticleOfKind(0), ParticleOfKind(1), ParticleOfKind(2), ParticleOfKind(3)};
    vx::Tables().data.ParticleHandleTable.assign(4, 0);
    ASSERT_TRUE(vx::VXVinitializeParticles());
    // The number after each call agrees with the count of values passed: the last places checked
    // below are 21, 15 and 10, counted from 0.
    EXPECT_EQ(view.calls, (Strings{"VXVInstallRadialParticleDef 22", "VXVInstallTargetParticleDef 16",
                                   "VXVInstallBloodParticleDef 11"}));
    EXPECT_EQ(vx::Tables().data.ParticleHandleTable, (std::vector<std::int32_t>{100, 101, 102, 0}));
    // The values are recorded as raw 32-bit words because floats and whole numbers share one
    // array. A float is therefore compared by its bit pattern, while the rounded blood values are
    // compared as plain integers.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const auto& radial = view.particleDefs[0].values;
    EXPECT_EQ(radial[0], bits(1.5f));    // value 23
    EXPECT_EQ(radial[1], bits(0.25f));   // value 25
    EXPECT_EQ(radial[21], bits(20.25f)); // value 45: the texture
    const auto& target = view.particleDefs[1].values;
    EXPECT_EQ(target[0], bits(70.0f)); // value 50
    EXPECT_EQ(target[3], bits(2.25f)); // value 27
    EXPECT_EQ(target[15], bits(20.25f));
    const auto& blood = view.particleDefs[2].values;
    EXPECT_EQ(blood[0], bits(1.5f));
    EXPECT_EQ(blood[3], bits(13.25f)); // value 38
    EXPECT_EQ(blood[6], 18u);          // value 43 rounded
    EXPECT_EQ(blood[7], 17u);          // value 42
    EXPECT_EQ(blood[9], 34u);          // value 70: block 3, fourth value 33.5 to even
    EXPECT_EQ(blood[10], 32u);         // value 69: 32.5 to even
    EXPECT_EQ(view.particleBlocks[0].size(), 24u);
    // The curve blocks are laid end to end, six times four values, so place 4 is the first value
    // of block 1. The blood kind passes a single block of four.
    EXPECT_EQ(view.particleBlocks[0][4], 10.5f);
    EXPECT_EQ(view.particleBlocks[2].size(), 4u);
}

TEST_F(ViewDataInstall, ParticleDefIndexMatchesTheStartOfTheIdentifier) {
    auto& table = vx::Tables().data.MasterParticleTable;
    table.assign(2, vx::MasterParticleRecord{});
    table[0].Id = "FIRE1   ";
    table[1].Id = "BLOOD1  ";
    // Upper and lower case are treated alike, and the given text only has to match the beginning,
    // so the closing "1" and the padding do not matter.
    EXPECT_EQ(vx::GetParticleDefIndex("blood"), 1);
    EXPECT_EQ(vx::GetParticleDefIndex("Fire1"), 0);
    // An empty text is the start of every identifier, so the first record answers.
    EXPECT_EQ(vx::GetParticleDefIndex(""), 0);
    // No match gives -1, since 0 is a valid index.
    EXPECT_EQ(vx::GetParticleDefIndex("ICE"), -1);
}

// ---- handing the maze over --------------------------------------------------------------

class MazeHandOver : public ViewBridgeTest {
  protected:
    void SetUp() override {
        ViewBridgeTest::SetUp();
        // The second level has no cells. It still counts in the loading steps and in the messages
        // to the server.
        MakeDungeon({{2, 1}, {0, 0}});
        vx::Maze().objectKinds.kinds.assign(3, vx::ObjectKind{});
        vx::Maze().objectKinds.kinds[1].number = 1;
        vx::Maze().objectKinds.kinds[2].number = 2;
        // Handles set by hand, as an install would have left them, so that objects can be added
        // without installing the view data first.
        vx::Maze().objectKinds.defHandles = {0, 501, 502};
        services.firstLoad = "True";
    }
};

TEST_F(MazeHandOver, CellsInOrderWithTheirObjects) {
    vx::MazeObject fixed;
    fixed.kind = 1;
    fixed.offsetX = 0.25f;
    fixed.offsetY = 0.5f;
    fixed.offsetZ = 0.75f;
    fixed.location5 = 0.5f; // heading
    fixed.location4 = 0.1f; // pitch
    fixed.location6 = 0.2f;
    // -1 means no override and sends nothing. The 0 given to the second object is a real texture
    // number and is sent.
    fixed.textureOverride = -1;
    // The place counts from 1 and the renderer's cells from 0, so column 2, row 1, level 1 becomes
    // (1,0,0). The offsets are added to that, giving (1.25,0.5,0.75). The last argument chooses
    // the set: true for the base set, false for the play set.
    const std::int32_t fixedId = PutObject(2, 1, 1, fixed, true);
    vx::MazeObject added;
    added.kind = 2;
    added.animate = 1;
    added.textureOverride = 0;
    added.scale = 2.0f;
    const std::int32_t addedId = PutObject(2, 1, 1, added, false);
    vx::MazeObject particle;
    particle.kind = -1;
    particle.scale = 0.5f; // not permanent: nothing at the hand-over
    PutObject(1, 1, 1, particle, false);

    ASSERT_TRUE(vx::RegisterVXVData());
    // The wall words are not sent in stored order: for the first cell, 10 to 17 come out as 12 13
    // 10 11 14 15 and then 17 16. The first two pairs change places and the last two words are
    // reversed. A cell's walls and misc values go before its objects.
    const Strings expected = {
        "VXVRemoveObject 0",
        "VXVSetCellWalls (0,0,0) 12 13 10 11 14 15",
        "VXVSetCellMisc (0,0,0) 17 16",
        "VXVSetCellWalls (1,0,0) 22 23 20 21 24 25",
        "VXVSetCellMisc (1,0,0) 27 26",
        "VXVAddObject (1.25,0.5,0.75,0.1,0.5,0.2) 501 0",
        "VXVAddObject (1,0,0,0,0,0) 502 0",
        "VXVAnimate 101 0.1",
        "VXVSetObjectTextureOverride 101 0",
        "VXVSetObjectScale 101 2",
    };
    EXPECT_EQ(view.calls, expected);
    // The handle returned by the renderer is stored in the object's own record, in whichever set
    // holds it, so that later calls can find the object.
    EXPECT_EQ(vx::Maze().baseSet.objects[static_cast<std::size_t>(fixedId)].handle, 100);
    EXPECT_EQ(vx::Maze().playSet.objects[static_cast<std::size_t>(addedId)].handle, 101);
    EXPECT_EQ(services.calls.front(), "message Please wait while the Dungeon is Initialized...");
    // Two passes of the loading window: one step for clearing, then one for each level, the empty
    // one included.
    EXPECT_EQ(loading.calls, (Strings{"info Clearing previous Dungeon Data... 1",
                                      "info Loading Dungeon Data... 2", "step", "step", "hide"}));
    EXPECT_TRUE(vx::ViewBridge().DungeonRegistered);
    EXPECT_FALSE(vx::ViewBridge().DungeonRegistering);
    EXPECT_TRUE(services.Calls("box").empty());
}

// The view drops every object at the hand-over: the users' figures and their companions'
// are forgotten, to be made anew, and the companions themselves stay.
TEST_F(MazeHandOver, TheUsersFiguresAreForgotten) {
    // Held by reference across the hand-over, so the checks below see the user's own record
    // changed in place.
    vx::clsUserInfo& user = vx::GameUsersData().users["5"];
    user.PlayerObjectID = 900;
    user.Companions["0"].ObjectID = 950;
    user.Companions["0"].Index = 0;
    ASSERT_TRUE(vx::RegisterVXVData());
    EXPECT_EQ(user.PlayerObjectID, 0);
    EXPECT_EQ(user.Companions.at("0").ObjectID, 0);
    EXPECT_EQ(user.Companions.size(), 1u);
}

// While the loading window still shows, the view draws ahead the frame the party will first see:
// from the leader's place, facing the leader's way, after every cell and object is handed over.
TEST_F(MazeHandOver, TheFirstFrameIsDrawnAheadFromTheLeadersPlace) {
    PlaceLeader(2, 1, 1, 3);
    ASSERT_TRUE(vx::RegisterVXVData());
    // The leader's place (2,1,1) becomes cell (1,0,0), and the facing is converted to the
    // renderer's direction before it goes into the fifth field.
    vxv::Location place{1, 0, 0, 0, vx::QVGetVXVDirectionFromQV(3), 0};
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.back(), "VXVPrepareFirstFrame " + vxtest::L(place));
    EXPECT_EQ(loading.calls.back(), "hide");

    // A party in the city has no place in the maze to draw from.
    vx::ResetViewBridge();
    view.calls.clear();
    // Level 0 is the city. The maze is still handed over, only without a first frame.
    PlaceLeader(2, 1, 0, 3);
    ASSERT_TRUE(vx::RegisterVXVData());
    EXPECT_TRUE(view.Calls("VXVPrepareFirstFrame").empty());
}

TEST_F(MazeHandOver, StandingParticleObjectsStartWithTheMaze) {
    vx::SetRendererDataInstalled(true);
    auto& d = vx::Tables().data;
    d.ParticleDefTable.assign(1, vx::ParticleDefRecord{});
    d.ParticleDefTable[0].StartCount = 4.0f;
    // Stands where VXVinitializeParticles would have stored the handle, and comes back as the
    // first number of the particle call.
    d.ParticleHandleTable = {33};
    d.ParticleLinkTable.assign(1, vx::ParticleLinkRecord{});
    d.ParticleLinkTable[0].SourceKind = 1;
    d.ParticleLinkTable[0].NextLink = -1;
    d.MasterParticleTable.assign(1, vx::MasterParticleRecord{});
    vx::MazeObject standing;
    // A negative kind marks a particle object. It starts an effect and adds no object to the view.
    standing.kind = -1;
    // The negative scale makes the effect a standing one, unlike the 0.5 in the test above, and is
    // passed on as -1.
    standing.scale = -1.0f;
    standing.offsetX = 0.5f;   // the effect starts at the cell itself
    standing.location5 = 1.0f; // the direction it points
    PutObject(2, 1, 1, standing, true);
    // Connected on purpose: a broadcast of the effect would then show among the sent messages.
    vx::Flags().Connected = true;
    ASSERT_TRUE(vx::RegisterVXVData());
    EXPECT_EQ(view.Calls("VXVAddRadialParticles"),
              Strings{"VXVAddRadialParticles 33 4 -1 0 (1,0,0) (1,0,0)"});
    EXPECT_TRUE(view.Calls("VXVAddObject").empty());
    // Never broadcast: every client starts the maze's own effects itself.
    for (const auto& message : services.sent)
        EXPECT_EQ(message.first, 45);
}

TEST_F(MazeHandOver, ConnectedClientEchoesEachLevelAndStopsOnALostLink) {
    vx::Flags().Connected = true;
    ASSERT_TRUE(vx::RegisterVXVData());
    ASSERT_EQ(services.sent.size(), 2u); // the empty level too
    EXPECT_EQ(services.sent[0].first, 45);
    EXPECT_TRUE(services.sent[0].second.empty());
    // One pump follows each level's message, which gives a lost link the chance to be noticed
    // between levels.
    EXPECT_EQ(services.pumps, 2);

    vx::ResetViewBridge();
    services.sent.clear();
    services.pumps = 0;
    // The link drops in the pump after the first level, so the second level's message is never
    // sent.
    services.dropAfterPumps = 1;
    EXPECT_FALSE(vx::RegisterVXVData());
    EXPECT_EQ(services.sent.size(), 1u);
    // A hand-over that is broken off does not count as registered, and the registering mark stays
    // set.
    EXPECT_FALSE(vx::ViewBridge().DungeonRegistered);
    EXPECT_TRUE(vx::ViewBridge().DungeonRegistering);
}

TEST_F(MazeHandOver, FirstLoadNoticeShowsOnce) {
    services.firstLoad = "";
    ASSERT_TRUE(vx::RegisterVXVData());
    const Strings shown = services.Calls("box");
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 finds the text only at the very start, so this tests the
    // beginning of the box without repeating all of it.
    EXPECT_EQ(shown[0].rfind("box This is the first time that VEXMOR will load and display the dungeon. ", 0),
              0u);
    // Headed like every other box of the game, not a bare frame.
    EXPECT_NE(shown[0].find(
                  "3D/Graphical FAQ.\r\n\r\nThis message will not appear again.|0|The First Dungeon Load"),
              std::string::npos);
    EXPECT_EQ(services.firstLoad, "True");

    // Only this one flag is cleared, to let the hand-over run again while the stored "True" keeps
    // the notice away.
    vx::ViewBridge().DungeonRegistered = false;
    services.calls.clear();
    ASSERT_TRUE(vx::RegisterVXVData());
    EXPECT_TRUE(services.Calls("box").empty());
    // Already registered: refused at once, still marked as registering.
    EXPECT_FALSE(vx::RegisterVXVData());
}

TEST_F(MazeHandOver, SingleCellsKeepInStep) {
    // The renderer's present values for the cell, which both updates below must read before they
    // write.
    view.cellMisc["(1,0,0)"] = {27, 1};
    // The export writes both misc values at once, so the first is read and sent back unchanged: 27
    // stays and only the group goes from 1 to 3.
    EXPECT_TRUE(vx::UpdateCellGroup(vxv::Point3i{1, 0, 0}, 3));
    EXPECT_EQ(view.calls, (Strings{"VXVGetCellMisc (1,0,0)", "VXVSetCellMisc (1,0,0) 27 3"}));
    view.calls.clear();
    vx::DungeonCell cell;
    // The walls go out as 3 4 1 2 5 6, the same exchange of pairs as at the hand-over. The last
    // two words, both 0, are not used: the misc values written are the 27 and 1 just read.
    cell.words = {1, 2, 3, 4, 5, 6, 0, 0};
    EXPECT_TRUE(vx::UpdateAutomapCell(vxv::Point3i{1, 0, 0}, cell));
    EXPECT_EQ(view.calls,
              (Strings{"VXVGetCellWalls (1,0,0)", "VXVGetCellMisc (1,0,0)",
                       "VXVSetCellWallsFast (1,0,0) 3 4 1 2 5 6", "VXVSetCellMisc (1,0,0) 27 1"}));
}

} // namespace
} // namespace vxtest
