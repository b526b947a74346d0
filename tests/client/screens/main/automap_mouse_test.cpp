// The automap pane (location texts, the level bar and its guard, the renderer window kept the
// box's size, the hovered cell and the cell menu from the renderer's automap mouse) and the
// dungeon window's mouse (the view's cursor zones and the keys they type, the portraits'
// clicks and drags).
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/screens/dungeon/dungeon_mouse.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/automap_pane.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_renderer_exports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vxtest {
namespace {

using vx::screens::AutomapPane;
using vx::screens::DungeonMouse;

// The renderer: the automap's moves recorded, its window a box of the test's (with the
// screen's pointer at each asking), and a hook run inside VXVSetAutomapPos (as a renderer
// callback would run there).
class AutomapExports : public BitmapRenderer, public vx::RendererWindowExports {
  public:
    // Records the cell as x, level, z, counted from 0 as the renderer receives it. The call is
    // recorded before the hook runs, so a move caused from inside the hook would appear as a
    // further entry.
    void VXVSetAutomapPos(const vxv::Point3i* cell) override {
        calls.push_back("VXVSetAutomapPos " + std::to_string(cell->x) + "," + std::to_string(cell->level) +
                        "," + std::to_string(cell->z));
        if (onSetPos) onSetPos();
    }
    // Noting the pointer at each asking lets the size tests prove that the hourglass is up while
    // the map window is being sized. The window is null until a test sets one.
    HWND VXVGetHWNDMap() override {
        pointersAsked.push_back(forms::Screen().MousePointer());
        return mapWindow;
    }
    std::vector<std::string> calls;
    std::vector<int> pointersAsked;
    std::function<void()> onSetPos;
    HWND mapWindow{};
};

class KeyRecordingSeams : public RecordingSeams {
  public:
    // Reports each key as handled and records it as "code shift", so the tests see what reached
    // the key commands without any command running.
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.push_back(std::to_string(keyCode) + " " + std::to_string(shift));
        return true;
    }
    std::vector<std::string> keys;
};

// The automap file with record 2 (the deepest level reached) holding `levels`.
void WriteAutomapFile(std::int16_t levels) {
    const std::string path = vx::MazeFilePath(vx::kAutomapFileName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Three records of zeros, counted from 1, so record 2 starts one record length in. Its first
    // two bytes hold the level count, low byte first.
    std::string bytes(3 * vx::kAutomapRecordLength, '\0');
    bytes[vx::kAutomapRecordLength] = static_cast<char>(levels & 0xFF);
    bytes[vx::kAutomapRecordLength + 1] = static_cast<char>((levels >> 8) & 0xFF);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class AutomapPaneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The dungeon has 5 levels but the file records 3, so a test can tell which of the two
        // limits the bar.
        vx::Maze().dungeon.header.levelCount = 5;
        WriteAutomapFile(3);
        // Closed before opening, so that the open call below reads the file just written and not
        // one left open earlier.
        vx::CloseAutomapFile();
        ASSERT_EQ(vx::mazOpenAutomapFile(), -1);
        Place(2, 3, 1, 2);
    }
    void TearDown() override {
        vx::CloseAutomapFile();
        // The pointer belongs to the whole screen and would carry over into the next test.
        forms::Screen().SetMousePointer(forms::vbDefault);
        MainWindowTest::TearDown();
    }
    AutomapPane& Pane() { return Panes().automap; }
    // The bottom panel with the automap pane showing (hidden widgets take no keys and resize
    // only when shown).
    void ShowPane() {
        main->picCharData[1].SetVisible(true);
        main->picItemPane[1].SetVisible(true);
        forms::DoEvents();
    }
    // Sets the first member's record, which the pane reads for the party. Squares and levels count
    // from 1, level 0 is the city, and facing runs 1 North, 2 East, 3 South, 4 West.
    static void Place(int x, int z, int level, int facing) {
        auto& first = Member(0);
        first.MazeX = static_cast<std::int16_t>(x);
        first.MazeZ = static_cast<std::int16_t>(z);
        first.MazeLevel = static_cast<std::int16_t>(level);
        first.Facing = static_cast<std::int16_t>(facing);
    }

    AutomapExports exports;
    // One object serves as both renderer services. The slots come after it and are destroyed
    // first.
    vx::ScopedService<vx::RendererViewExports> bitmapSlot{exports};
    vx::ScopedService<vx::RendererWindowExports> exportsSlot{exports};
    KeyRecordingSeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};
};

// ---- the location text

struct LocationCase {
    std::string name;
    int level;
    // This flag and the next go into Disoriented[0] and Disoriented[1], with -1 for lost and 0 for
    // not.
    int levelLost;
    int positionLost;
    int facing;
    std::string text;
};

// The rows fix the order of the tests: the city comes before being lost, and a lost level before a
// lost position. A party with both lost is "completely lost", and one in the city is never called
// lost.
const std::vector<LocationCase> kLocations = {
    {"in_the_city", 0, 0, 0, 1, "You are in the city."},
    {"in_the_city_even_when_lost", 0, -1, -1, 1, "You are in the city."},
    {"level_lost", 3, -1, 0, 1, "You are completely lost."},
    {"level_and_position_lost", 3, -1, -1, 1, "You are completely lost."},
    {"position_lost", 3, 0, -1, 1, "Lost on Level 3."},
    {"facing_north", 2, 0, 0, 1, "At 7,9,2 (North)"},
    {"facing_west", 12, 0, 0, 4, "At 7,9,12 (West)"},
};

class LocationTexts : public testing::TestWithParam<LocationCase> {};

TEST_P(LocationTexts, TheTextSaysWhereThePartyIs) {
    const auto& c = GetParam();
    // The text depends on the record alone, so these cases need neither window nor maze.
    vx::CharacterRecord first;
    first.MazeX = 7;
    first.MazeZ = 9;
    first.MazeLevel = static_cast<std::int16_t>(c.level);
    first.Facing = static_cast<std::int16_t>(c.facing);
    first.Disoriented[0] = static_cast<std::int16_t>(c.levelLost);
    first.Disoriented[1] = static_cast<std::int16_t>(c.positionLost);
    EXPECT_EQ(vx::screens::AutomapLocationText(first), c.text);
}

INSTANTIATE_TEST_SUITE_P(Party, LocationTexts, testing::ValuesIn(kLocations), ParamName());

// ---- modUpdateInfo and the level bar

TEST_F(AutomapPaneTest, InTheCityTheLevelTextStillShowsTheBar) {
    Place(0, 0, 0, 1);
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "You are in the city.");
    // The party is on level 0, but the bar's levels start at 1, so the label shows the bar's level
    // and not the party's.
    EXPECT_EQ(Pane().lblLevelInfo.Caption(), "Level 1");
    EXPECT_EQ(Pane().hsbLevel.MaxValue(), 3) << "the bar's maximum is the file's level count";
    EXPECT_TRUE(exports.calls.empty());
}

TEST_F(AutomapPaneTest, CentringMovesTheBarAndTheMapToThePartysLevel) {
    vx::ViewBridge().DungeonInitialized = true;
    Place(4, 6, 2, 3);
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_EQ(Pane().hsbLevel.Value(), 2);
    EXPECT_EQ(Pane().AutomapLevel(), 2);
    // The party's 4,6 on level 2 becomes x 3, level 1, z 5: the renderer counts from 0 and takes
    // the level in the middle.
    EXPECT_EQ(exports.calls, (std::vector<std::string>{"VXVSetAutomapPos 3,1,5"}));
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "At 4,6,2 (South)");
    EXPECT_EQ(Pane().lblLevelInfo.Caption(), "Level 2");
}

TEST_F(AutomapPaneTest, WithoutCentringTheBarStays) {
    vx::ViewBridge().DungeonInitialized = true;
    Place(4, 6, 2, 3);
    // Without centring the texts are refreshed and the bar's maximum set, but the party's level 2
    // must not pull the bar along.
    EXPECT_TRUE(Pane().modUpdateInfo(false));
    EXPECT_EQ(Pane().hsbLevel.Value(), 1);
    EXPECT_TRUE(exports.calls.empty());
    EXPECT_EQ(Pane().lblLevelInfo.Caption(), "Level 1");
}

TEST_F(AutomapPaneTest, ALevelDeeperThanTheFileRecordsLeavesTheBarWhereItIs) {
    vx::ViewBridge().DungeonInitialized = true;
    // Level 4 exists in the dungeon of 5 but lies past the 3 in the file. The location text still
    // names the true level.
    Place(2, 2, 4, 1);
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_EQ(Pane().hsbLevel.Value(), 1);
    EXPECT_TRUE(exports.calls.empty());
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "At 2,2,4 (North)");
}

TEST_F(AutomapPaneTest, ABarAlreadyOnThePartysLevelSendsNothingToTheRenderer) {
    vx::ViewBridge().DungeonInitialized = true;
    // The bar stands at 1 already, so centring changes no value, and the map is moved only by the
    // bar's change.
    Place(2, 2, 1, 1);
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_TRUE(exports.calls.empty());
}

TEST_F(AutomapPaneTest, ALostPartyIsNotCentred) {
    vx::ViewBridge().DungeonInitialized = true;
    Place(2, 2, 3, 1);
    // Level 3 is within the bar's range, so the lost position alone is what keeps the bar at 1.
    // Centring would give away where the party stands.
    Member(0).Disoriented[1] = -1;
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "Lost on Level 3.");
    EXPECT_EQ(Pane().hsbLevel.Value(), 1);
    EXPECT_TRUE(exports.calls.empty());
}

TEST_F(AutomapPaneTest, MovingTheBarWithoutTheViewChangesOnlyTheLevelAndTexts) {
    ASSERT_TRUE(Pane().modUpdateInfo(false));
    // Setting the value runs the bar's handler. DungeonInitialized is left unset in this test, so
    // the handler updates the level and the label but does not call the renderer.
    Pane().hsbLevel.SetValue(3);
    EXPECT_EQ(Pane().AutomapLevel(), 3);
    EXPECT_EQ(Pane().lblLevelInfo.Caption(), "Level 3");
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "At 2,3,1 (East)");
    EXPECT_TRUE(exports.calls.empty());
    EXPECT_FALSE(Pane().LevelBarBusy());
}

TEST_F(AutomapPaneTest, MovingTheBarWithTheViewCentresTheMapOnThePartysCellOfThatLevel) {
    vx::ViewBridge().DungeonInitialized = true;
    ASSERT_TRUE(Pane().modUpdateInfo(false));
    Pane().hsbLevel.SetValue(3);
    // The level comes from the bar and the square from the party: 2,3 becomes x 1 and z 2, and the
    // bar's level 3 becomes 2.
    EXPECT_EQ(exports.calls, (std::vector<std::string>{"VXVSetAutomapPos 1,2,2"}));
}

TEST_F(AutomapPaneTest, AChangeRaisedWhileTheBarsHandlerRunsIsIgnored) {
    vx::ViewBridge().DungeonInitialized = true;
    // The renderer may call back while the handler is still inside VXVSetAutomapPos. This hook
    // plays such a callback and moves the bar again, which would re-enter the handler if the guard
    // did not hold.
    exports.onSetPos = [this] {
        exports.onSetPos = nullptr;
        Pane().hsbLevel.SetValue(1);
    };
    ASSERT_TRUE(Pane().modUpdateInfo(false));
    Pane().hsbLevel.SetValue(3);
    EXPECT_EQ(Pane().AutomapLevel(), 3) << "the nested change did not take the level";
    EXPECT_EQ(exports.calls.size(), 1u) << "nor move the map again";
    EXPECT_FALSE(Pane().LevelBarBusy());
    // The guard is released: the next change is handled.
    Pane().hsbLevel.SetValue(2);
    // A guard left set would make the bar dead from here on, so one more change must get through.
    EXPECT_EQ(Pane().AutomapLevel(), 2);
}

TEST_F(AutomapPaneTest, AFailingMapMoveReleasesTheGuard) {
    vx::ViewBridge().DungeonInitialized = true;
    // The error passes out of the handler, and the guard has to be released on that path too, or
    // one failed move would block the bar for the rest of the play.
    exports.onSetPos = [] { vb::Raise(vb::ErrOverflow); };
    EXPECT_THROW(Pane().hsbLevel_Scroll(), vb::RuntimeError);
    EXPECT_FALSE(Pane().LevelBarBusy());
}

TEST_F(AutomapPaneTest, AnUnopenedAutomapFileIsAReportedError) {
    vx::CloseAutomapFile();
    // The missing file must not escape as an exception: the function returns false and leaves one
    // report with its name.
    EXPECT_FALSE(Pane().modUpdateInfo(false));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("modUpdateInfo"), std::string::npos) << reports[0];
}

TEST_F(AutomapPaneTest, ARecordOfNoLevelsStillGivesTheBarOneLevel) {
    vx::CloseAutomapFile();
    // A new file can record no levels at all. The bar must still have one, or its maximum would
    // fall below the level it shows.
    WriteAutomapFile(0);
    ASSERT_EQ(vx::mazOpenAutomapFile(), -1);
    EXPECT_TRUE(Pane().modUpdateInfo(true));
    EXPECT_EQ(Pane().AutomapLevelCount(), 1);
    EXPECT_EQ(Pane().hsbLevel.MaxValue(), 1);
    EXPECT_EQ(Pane().lblLevelInfo.Caption(), "Level 1");
}

TEST_F(AutomapPaneTest, KeysOnTheBarGoToTheKeyCommands) {
    ShowPane();
    // The bar would use the arrow keys itself; the key and its shift state have to reach the
    // game's key commands instead. The pane is shown first because a hidden widget takes no keys.
    forms::input::KeyDown(Pane().hsbLevel, 40, 1);
    EXPECT_EQ(keySeams.keys, (std::vector<std::string>{"40 1"}));
}

// ---- play start

struct PrepareCase {
    std::string name;
    // The inputs are what the file records, the level shown in an earlier play (0 for none) and
    // whether the level is lost; maximum and level are the expected results.
    std::int16_t recordedLevels;
    int previousLevel;
    int levelLost;
    int maximum;
    int level;
};

// An earlier level is kept only while it is still valid: 3 of 4 stays, but 6 lies past both the
// file's 4 and the header's 5 and falls back to 1, as does a lost level.
const std::vector<PrepareCase> kPrepares = {
    {"record_of_zero_gives_a_maximum_of_one", 0, 0, 0, 1, 1},
    {"no_previous_level_counts_as_one", 4, 0, 0, 4, 1},
    {"the_previous_level_is_kept", 4, 3, 0, 4, 3},
    {"a_lost_level_starts_at_one", 4, 3, -1, 4, 1},
    {"a_level_beyond_the_dungeon_starts_at_one", 4, 6, 0, 4, 1},
};

class PaneSetUp : public AutomapPaneTest, public testing::WithParamInterface<PrepareCase> {};

TEST_P(PaneSetUp, TheBarAndLevelAreSetFromTheAutomapFile) {
    const auto& c = GetParam();
    // The pane showed a level in the play before.
    if (c.previousLevel > 0) {
        // The earlier play gets a file of 9 levels, so that the bar can reach previousLevel even
        // where that is past the file used next. The file is closed afterwards because
        // PrepareForPlay opens it itself.
        WriteAutomapFile(9);
        vx::CloseAutomapFile();
        Pane().PrepareForPlay();
        Pane().hsbLevel.SetValue(c.previousLevel);
        ASSERT_EQ(Pane().AutomapLevel(), c.previousLevel);
    }
    WriteAutomapFile(c.recordedLevels);
    Place(0, 0, 0, 1);
    // Set only now, after the earlier play, so that being lost affects just the preparation under
    // test.
    Member(0).Disoriented[0] = static_cast<std::int16_t>(c.levelLost);
    Pane().PrepareForPlay();
    EXPECT_EQ(Pane().AutomapLevelCount(), c.maximum);
    EXPECT_EQ(Pane().hsbLevel.MaxValue(), c.maximum);
    EXPECT_EQ(Pane().AutomapLevel(), c.level);
    EXPECT_NE(vx::Movement().AutomapFileNumber, 0) << "the file stays open for the maze rules";
}

INSTANTIATE_TEST_SUITE_P(Files, PaneSetUp, testing::ValuesIn(kPrepares), ParamName());

TEST_F(AutomapPaneTest, PlayStartReopensTheOneAutomapHandleAndCentres) {
    const int before = vx::Movement().AutomapFileNumber;
    vx::ViewBridge().DungeonInitialized = true;
    Place(5, 5, 2, 1);
    forms::Screen().SetMousePointer(forms::vbHourglass);
    main->QVInitializeCharPane(1);
    EXPECT_NE(vx::Movement().AutomapFileNumber, 0);
    EXPECT_TRUE(vb::IsFileOpen(vx::Movement().AutomapFileNumber));
    // The earlier file number must be closed or be the very one in use now; an old number left
    // open beside a new one would be a leaked handle.
    EXPECT_FALSE(vb::IsFileOpen(before) && before != vx::Movement().AutomapFileNumber);
    EXPECT_EQ(Pane().hsbLevel.Value(), 2);
    EXPECT_EQ(Pane().lblAutomapInfo.Caption(), "At 5,5,2 (North)");
    // The hourglass set above is replaced by the default pointer and not put back, so play begins
    // with a normal pointer even if loading had changed it.
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault) << "the pointer is back to the default";
}

// ---- the box's size

TEST_F(AutomapPaneTest, TheRenderersMapWindowTakesTheBoxsSizeUnderAnHourglass) {
    forms::Form other("frmMapHost");
    forms::PictureBox map(other, "picMap");
    map.Move(0, 0, 300, 300);
    other.Load();
    exports.mapWindow = map.hWnd();
    ShowPane();
    // Showing the pane may size the box already, so the askings up to here are dropped and one
    // resize leaves exactly one entry.
    exports.pointersAsked.clear();
    // Given at 15 units to the pixel, while GetWindowRect measures in pixels, hence the 150 and 90
    // expected below.
    main->picAutomap.Move(main->picAutomap.Left(), main->picAutomap.Top(), 150 * 15, 90 * 15);
    RECT r{};
    GetWindowRect(map.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 90);
    EXPECT_EQ(exports.pointersAsked, std::vector<int>{forms::vbHourglass}) << "sized under an hourglass";
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    other.Unload();
}

TEST_F(AutomapPaneTest, WithoutAMapWindowTheResizeStillRestoresThePointer) {
    ShowPane();
    exports.pointersAsked.clear();
    main->picAutomap.Move(main->picAutomap.Left(), main->picAutomap.Top(), 100 * 15, 80 * 15);
    // The renderer is still asked once and answers null. The resize must then skip the window but
    // not the step that puts the pointer back.
    EXPECT_EQ(exports.pointersAsked, std::vector<int>{forms::vbHourglass});
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

// ---- the renderer's automap mouse

class AutomapMouseTest : public AutomapPaneTest {
  protected:
    void SetUp() override {
        AutomapPaneTest::SetUp();
        forms::DoEvents(); // the main window's own activation, before any menu opens
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        mainHooksSlot = std::make_unique<vx::ScopedService<vx::MainWindowHooks>>(*mainHooks);
        auto& maze = vx::Maze().dungeon;
        // The header's 10 by 10 is made larger than each level's 8 by 6, so the hover test can
        // tell which of the two limits the coordinates.
        maze.header.largestColumns = 10;
        maze.header.largestRows = 10;
        maze.header.levelCount = 3;
        maze.levels.assign(4, vx::DungeonLevel{});
        for (auto& level : maze.levels) {
            level.columns = 8;
            level.rows = 6;
        }
    }
    void TearDown() override {
        // The popup is marked as having lost focus and unloaded while its main window is still
        // there. The hooks are taken out of their slot before the base class closes that window.
        Panes().popup.SetLostFocusX(true);
        if (Panes().popup.Loaded()) Panes().popup.Unload();
        mainHooksSlot.reset();
        AutomapPaneTest::TearDown();
    }
    // Calls the renderer's callback as the renderer would, with a cell counted from 0. Only the
    // held state of the buttons is varied.
    int Mouse(vxv::Point3i cell, bool leftHeld, bool rightHeld) {
        vxv::MouseButtonState left, right;
        left.held = leftHeld ? 1 : 0;
        right.held = rightHeld ? 1 : 0;
        return vx::VXVAutomapMouseCallback(&cell, 0, 0, 0, 0, &left, &right);
    }
    std::vector<bool> Hidden() {
        std::vector<bool> hidden;
        for (int i = 0; i < 4; ++i)
            hidden.push_back(Panes().popup.MenuItemInvisible(i));
        return hidden;
    }

    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    std::unique_ptr<vx::ScopedService<vx::MainWindowHooks>> mainHooksSlot;
};

TEST_F(AutomapMouseTest, HoveringACellShowsItsCoordinatesAndAHeldButtonHidesThem) {
    Mouse({2, 0, 4}, false, false);
    // The cell arrives as x 2, level 0, z 4 and is shown as x, z, level, each one higher: 3,5,1.
    EXPECT_EQ(Panes().automap.lblAutomapCoords.Caption(), "3,5,1");
    EXPECT_TRUE(Panes().automap.lblAutomapCoords.Visible());
    // Column 9 would be shown as 10, but the level has 8 columns, so the text stops at 8. Row 5 is
    // within the 6 rows and stays.
    Mouse({9, 1, 4}, false, false);
    EXPECT_EQ(Panes().automap.lblAutomapCoords.Caption(), "8,5,2") << "held to the level's columns";
    Mouse({2, 0, 4}, true, false);
    EXPECT_FALSE(Panes().automap.lblAutomapCoords.Visible());
}

TEST_F(AutomapMouseTest, TheCellMenuOpensWithTheItemsTheCallbackAsked) {
    mainHooks->ActivateAutomapMenu(true, false);
    EXPECT_TRUE(Panes().popup.Visible());
    EXPECT_EQ(Panes().popup.MenuType(), vx::screens::kPopupAutomapMenu);
    // The two arguments control separate parts of the menu: the first shows item 0, the second
    // items 1 to 3. The list holds true for a hidden item.
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(Panes().popup.panMenu[0].Visible());
    EXPECT_FALSE(Panes().popup.panMenu[1].Visible());
    Panes().popup.SetLostFocusX(true);
    mainHooks->ActivateAutomapMenu(false, true);
    EXPECT_EQ(Hidden(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(Panes().popup.panMenu[0].Visible());
    EXPECT_TRUE(Panes().popup.panMenu[3].Visible());
}

TEST_F(AutomapMouseTest, WithoutTheMainWindowTheBridgeDoesNothing) {
    // The base class is used directly, as when no main window has installed its own hooks. Its
    // calls must do nothing and must not load the popup.
    vx::MainWindowHooks bare;
    bare.ShowAutomapCoords("1,1,1");
    bare.HideAutomapCoords();
    bare.ActivateAutomapMenu(true, true);
    EXPECT_FALSE(Panes().automap.lblAutomapCoords.Visible());
    EXPECT_FALSE(Panes().popup.Loaded() && Panes().popup.Visible());
}

// Expects nothing of the pictures it saves; it fails only if a step on the way throws. The pane is
// brought to the front and a cell hovered so that the coordinates are in the image.
TEST_F(AutomapMouseTest, Screenshot) {
    Place(4, 6, 2, 2);
    main->picCharData[1].SetVisible(true);
    main->picItemPane[1].SetVisible(true);
    main->picItemPane[1].ZOrder(0);
    main->picItemPane[5].SetVisible(true);
    Pane().modUpdateInfo(true);
    Mouse({6, 1, 2}, false, false);
    forms::DoEvents();
    forms::input::SaveScreenshot(*main, "main-window-automap");
    mainHooks->ActivateAutomapMenu(false, true);
    forms::DoEvents();
    forms::input::SaveScreenshot(*main, "main-window-automap-menu");
}

// ---- the dungeon window's mouse

class DungeonMouseTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        mainHooksSlot = std::make_unique<vx::ScopedService<vx::MainWindowHooks>>(*mainHooks);
        dungeon = std::make_unique<vx::screens::FrmDungeonMain>(main.get());
        dungeonHooks = std::make_unique<vx::screens::FrmDungeonMainHooks>(*dungeon);
        vx::InstallService<vx::DungeonHooks>(dungeonHooks.get());
        // Made after the window whose mouse it handles and, in TearDown, destroyed before it.
        mouse = std::make_unique<DungeonMouse>(*dungeon, *main);
        // Out of any monster group's area: rearranging is never refused as a fight.
        for (int i = 0; i < 2; ++i)
            Member(i).CellGroup = -1;
        dungeon->Show();
        // 400 x 300 pixels of view.
        dungeon->picMazeWindow.Move(0, 0, 400 * 15, 300 * 15);
        for (int i = 0; i < 2; ++i) {
            auto& portrait = dungeon->picPartyChar[i];
            portrait.SetTag(std::to_string(i + 1));
            portrait.SetVisible(true);
        }
        forms::DoEvents();
    }
    void TearDown() override {
        // A drag still under way refers to a control of this window, so it is cancelled before
        // anything is taken down. After that the mouse object and the installed hooks go before
        // the window they refer to.
        if (forms::input::Dragging()) forms::input::DragSource()->Drag(forms::vbCancel);
        Panes().popup.SetLostFocusX(true);
        if (Panes().popup.Loaded()) Panes().popup.Unload();
        mouse.reset();
        vx::InstallService<vx::DungeonHooks>(nullptr);
        if (dungeon->Loaded()) dungeon->Unload();
        dungeon.reset();
        mainHooksSlot.reset();
        vxg::SetPackFolder("");
        vx::ResetGraphicServers();
        MainWindowTest::TearDown();
    }
    // The "GENERAL" server with the four cursors.
    void LoadCursors() {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> general;
        // Each cursor picture is filled with its own number, so reading one pixel of the loaded
        // icon tells which picture it is.
        for (int n = 10001; n <= 10004; ++n)
            general[n] =
                vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        WritePicturePacks(folder, {.general = general});
        ASSERT_TRUE(vx::graCreateServers());
    }
    void MoveOver(float x, float y) { forms::input::MouseMove(dungeon->picMazeWindow, 0, 0, x, y); }
    std::uint32_t CursorColour() {
        const auto& icon = dungeon->picMazeWindow.MouseIcon();
        // Only the low 16 bits are compared; they are enough to hold the numbers 10001 to 10004.
        // No icon at all gives 0, which matches none of them.
        return icon.IsNothing() ? 0 : icon.Pixel(0, 0) & 0xFFFF;
    }

    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    std::unique_ptr<vx::ScopedService<vx::MainWindowHooks>> mainHooksSlot;
    std::unique_ptr<vx::screens::FrmDungeonMain> dungeon;
    std::unique_ptr<vx::screens::FrmDungeonMainHooks> dungeonHooks;
    std::unique_ptr<DungeonMouse> mouse;
    KeyRecordingSeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};
};

struct ZoneCase {
    std::string name;
    float x, y;
    int mode;
};

// A view of 400 x 300: quarters at x 100 and 300, the bottom quarter below y 225.
const std::vector<ZoneCase> kZones = {
    {"left_quarter", 10, 100, vx::screens::kCursorTurnLeft},
    {"just_left_of_the_line", 99.5f, 100, vx::screens::kCursorTurnLeft},
    {"on_the_left_line_is_middle", 100, 100, vx::screens::kCursorForward},
    {"middle", 200, 150, vx::screens::kCursorForward},
    {"on_the_right_line_is_middle", 300, 100, vx::screens::kCursorForward},
    {"right_quarter", 350, 100, vx::screens::kCursorTurnRight},
    {"on_the_bottom_line_is_not_back", 200, 225, vx::screens::kCursorForward},
    {"bottom_middle", 200, 290, vx::screens::kCursorBack},
    {"bottom_left_corner_is_back", 5, 295, vx::screens::kCursorBack},
    {"bottom_right_corner_is_back", 395, 295, vx::screens::kCursorBack},
};

class CursorZones : public testing::TestWithParam<ZoneCase> {};

// The lines themselves belong to the middle: only x below 100 turns left, only x above 300 turns
// right, and only y below the line at 225 goes back. The bottom is decided first, so 5,295 is back
// although it also lies in the left quarter.
TEST_P(CursorZones, ThePointsZoneGivesTheMode) {
    const auto& c = GetParam();
    EXPECT_EQ(vx::screens::MazeCursorZone(c.x, c.y, 400, 300), c.mode);
}

INSTANTIATE_TEST_SUITE_P(View, CursorZones, testing::ValuesIn(kZones), ParamName());

TEST(CursorKeys, EachModeTypesItsArrow) {
    EXPECT_STREQ(vx::screens::MazeCursorKeys(vx::screens::kCursorTurnLeft), "{LEFT}");
    EXPECT_STREQ(vx::screens::MazeCursorKeys(vx::screens::kCursorForward), "{UP}");
    EXPECT_STREQ(vx::screens::MazeCursorKeys(vx::screens::kCursorTurnRight), "{RIGHT}");
    EXPECT_STREQ(vx::screens::MazeCursorKeys(vx::screens::kCursorBack), "{DOWN}");
    // 0 is the mode before the mouse has moved over the view, and it must type nothing.
    EXPECT_STREQ(vx::screens::MazeCursorKeys(0), "");
}

struct ClickCase {
    std::string name;
    float x, y;
    std::string key;
};

// Left 37, Up 38, Right 39, Down 40, as the key commands receive them.
const std::vector<ClickCase> kClicks = {
    {"left_turns_left", 20, 100, "37 0"},
    {"middle_steps_forward", 200, 100, "38 0"},
    {"right_turns_right", 380, 100, "39 0"},
    {"bottom_left_goes_back", 20, 290, "40 0"},
};

class ViewClicks : public DungeonMouseTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ViewClicks, AClickTypesTheZonesArrowIntoTheKeyCommands) {
    const auto& c = GetParam();
    LoadCursors();
    // The focus elsewhere (the main window's bar): the click takes it to the view.
    main->picCharData[1].SetVisible(true);
    main->picItemPane[1].SetVisible(true);
    Panes().automap.hsbLevel.SetFocus();
    // The click itself does not work out the zone: it types the arrow of the mode that the last
    // move has set, so the move has to come first.
    MoveOver(c.x, c.y);
    // The typed key goes to whatever has the focus when it arrives. The bar had it until now, so
    // the key reaches the view only if the click takes the focus.
    forms::input::MouseDown(dungeon->picMazeWindow, forms::vbLeftButton, 0, c.x, c.y);
    EXPECT_TRUE(keySeams.keys.empty()) << "typed keys arrive when the loop turns";
    forms::DoEvents();
    EXPECT_EQ(keySeams.keys, (std::vector<std::string>{c.key}));
}

INSTANTIATE_TEST_SUITE_P(View, ViewClicks, testing::ValuesIn(kClicks), ParamName());

TEST_F(DungeonMouseTest, AClickBeforeAnyMoveSendsNothing) {
    LoadCursors();
    dungeon->picMazeWindow.SetFocus();
    // Pressed at a point that would turn left, but with no move before it the mode is still 0.
    forms::input::MouseDown(dungeon->picMazeWindow, forms::vbLeftButton, 0, 20, 100);
    forms::DoEvents();
    EXPECT_TRUE(keySeams.keys.empty());
    EXPECT_EQ(mouse->MazeCursorMode(), 0);
}

TEST_F(DungeonMouseTest, TheCursorShowsTheZoneAndIsLoadedOnlyWhenTheZoneChanges) {
    LoadCursors();
    MoveOver(20, 100);
    EXPECT_EQ(mouse->MazeCursorMode(), vx::screens::kCursorTurnLeft);
    EXPECT_EQ(CursorColour(), 10001u & 0xFFFF);
    EXPECT_EQ(dungeon->picMazeWindow.MousePointer(), forms::vbCustom);
    // A marker icon survives moves within the same zone: nothing is loaded again.
    const std::vector<std::uint32_t> marker(16, 0x1234);
    dungeon->picMazeWindow.SetMouseIcon(forms::Picture::FromPixels(4, 4, marker));
    // Still in the left quarter. A reload would have replaced the marker, so its surviving colour
    // shows that the zone is compared before a picture is loaded.
    MoveOver(30, 120);
    EXPECT_EQ(CursorColour(), 0x1234u);
    MoveOver(200, 290);
    EXPECT_EQ(mouse->MazeCursorMode(), vx::screens::kCursorBack);
    EXPECT_EQ(CursorColour(), 10004u & 0xFFFF);
}

TEST_F(DungeonMouseTest, WithoutACursorPictureTheViewsMouseStopsForGood) {
    // No cursors are loaded yet, so this first move fails to find its picture and switches the
    // view's mouse off. The mode has already been set by then, which is why it still reads as
    // turning left at the end.
    MoveOver(20, 100);
    EXPECT_TRUE(mouse->MazeCursorOff());
    dungeon->picMazeWindow.SetFocus();
    forms::input::MouseDown(dungeon->picMazeWindow, forms::vbLeftButton, 0, 20, 100);
    forms::DoEvents();
    EXPECT_TRUE(keySeams.keys.empty());
    LoadCursors();
    // Cursors are now available and the point lies in another zone, yet neither the off state nor
    // the mode may change.
    MoveOver(200, 100);
    EXPECT_TRUE(mouse->MazeCursorOff()) << "it stays off until the window is made again";
    EXPECT_EQ(mouse->MazeCursorMode(), vx::screens::kCursorTurnLeft);
}

// ---- the dungeon window's portraits

TEST_F(DungeonMouseTest, AClickOnAPortraitMakesThatMemberActive) {
    ASSERT_EQ(vx::Party().ActiveCharacter, 0);
    forms::input::Click(dungeon->picPartyChar[1]);
    EXPECT_EQ(vx::Party().ActiveCharacter, 1);
    EXPECT_FALSE(Panes().popup.Loaded() && Panes().popup.Visible());
}

TEST_F(DungeonMouseTest, AClickOnTheActiveMembersPortraitChangesNothing) {
    forms::input::Click(dungeon->picPartyChar[0]);
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
    // The character on show must not change either.
    EXPECT_EQ(vx::Party().ShownCharacter, 0);
}

TEST_F(DungeonMouseTest, ARightClickMakesTheMemberActiveThenOpensTheMemberMenu) {
    // The press alone must do both, and in this order, so that the menu opens for the member just
    // made active. The release follows only after the checks.
    forms::input::MouseDown(dungeon->picPartyChar[1], forms::vbRightButton, 0, 5, 5);
    EXPECT_EQ(vx::Party().ActiveCharacter, 1);
    ASSERT_TRUE(Panes().popup.Visible());
    EXPECT_EQ(Panes().popup.MenuType(), vx::screens::kPopupMemberMenu);
    forms::input::MouseUp(dungeon->picPartyChar[1], forms::vbRightButton, 0, 5, 5);
}

struct DragStartCase {
    std::string name;
    int button;
    // A number of 0 or more in the tag marks a slot holding a sketch; the rows with "ABC" and "-1"
    // stand for slots that must not be dragged.
    std::string tag;
    bool drags;
};

// The button state has to equal the left button exactly. With both buttons down the left one is
// included, but no drag may start.
const std::vector<DragStartCase> kDragStarts = {
    {"left_button_over_a_sketch", forms::vbLeftButton, "7", true},
    {"no_button", 0, "7", false},
    {"right_button", forms::vbRightButton, "7", false},
    {"both_buttons", forms::vbLeftButton | forms::vbRightButton, "7", false},
    {"empty_slot", forms::vbLeftButton, "ABC", false},
    {"hidden_copy", forms::vbLeftButton, "-1", false},
};

class PortraitDragStarts : public DungeonMouseTest, public testing::WithParamInterface<DragStartCase> {};

TEST_P(PortraitDragStarts, ADragStartsOnlyWithTheLeftButtonOverASketch) {
    const auto& c = GetParam();
    auto& portrait = dungeon->picPartyChar[1];
    portrait.SetTag(c.tag);
    // A drag is started by moving with the button held, so a plain click on a portrait can still
    // select the member.
    forms::input::MouseMove(portrait, c.button, 0, 5, 5);
    EXPECT_EQ(forms::input::Dragging(), c.drags);
    if (c.drags) {
        EXPECT_EQ(forms::input::DragSource(), &portrait);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PortraitDragStarts, testing::ValuesIn(kDragStarts), ParamName());

TEST_F(DungeonMouseTest, ADungeonPortraitDroppedOnAnotherRearrangesTheParty) {
    forms::input::MouseMove(dungeon->picPartyChar[1], forms::vbLeftButton, 0, 5, 5);
    ASSERT_TRUE(forms::input::Dragging());
    // Cleared so that the log afterwards holds only what the drop itself wrote. Dropping the
    // second member on the first swaps the two, which puts Bela in front as leader.
    log.lines.clear();
    forms::input::Drop(dungeon->picPartyChar[0], 5, 5);
    EXPECT_EQ(vb::Trim(Member(0).Name), "Bela");
    EXPECT_EQ(vb::Trim(Member(1).Name), "Arin");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"\"Bela\" is now party leader!"}));
}

TEST_F(DungeonMouseTest, AMainWindowPortraitDroppedOnTheDungeonsCopyRearrangesTheParty) {
    Panes().portraits.modUpdatePartyList();
    Panes().portraits.imgPartyChar[0].Drag(forms::vbBeginDrag);
    // The source belongs to the main window and the target to the dungeon window: the drop must
    // accept a portrait from either. The first member lands on the second, so Bela moves up.
    forms::input::Drop(dungeon->picPartyChar[1], 5, 5);
    EXPECT_EQ(vb::Trim(Member(0).Name), "Bela");
}

TEST_F(DungeonMouseTest, ACompanionPictureDragsOnlyWithAPicture) {
    auto& companion = dungeon->picPartyComp[2];
    companion.SetVisible(true);
    // The slot is visible but holds no picture, so there is nothing to drag. The same move starts
    // a drag once a picture is set.
    forms::input::MouseMove(companion, forms::vbLeftButton, 0, 5, 5);
    EXPECT_FALSE(forms::input::Dragging());
    companion.SetPicture(forms::Picture::FromPixels(4, 4, std::vector<std::uint32_t>(16, 0x445566)));
    forms::input::MouseMove(companion, forms::vbLeftButton, 0, 5, 5);
    EXPECT_TRUE(forms::input::Dragging());
    EXPECT_EQ(forms::input::DragSource(), &companion);
}

TEST_F(DungeonMouseTest, ACompanionDroppedOnTheDungeonWindowSwapsTheActiveMembersCompanions) {
    auto& companions = Member(vx::Party().ActiveCharacter).Companions;
    companions.at(1).MonsterID = 11;
    companions.at(1).Hits = 5;
    companions.at(2).MonsterID = 22;
    companions.at(2).Hits = 7;
    auto& companion = dungeon->picPartyComp[2];
    // The drag is begun directly here, not by the mouse, so the tag that marks the source as a
    // companion is set by hand.
    companion.SetTag(vx::screens::kCompanionTag);
    companion.Drag(forms::vbBeginDrag);
    forms::input::Drop(dungeon->picPartyComp[1], 5, 5);
    // The two slots trade places. Different monsters in both make a plain overwrite show up, as it
    // would leave the same one twice.
    EXPECT_EQ(companions.at(1).MonsterID, 22);
    EXPECT_EQ(companions.at(2).MonsterID, 11);
}

TEST_F(DungeonMouseTest, ThePortraitBorderMarksTheMemberAndIgnoresOtherSlots) {
    dungeonHooks->SetPortraitBorder(1, 1);
    EXPECT_EQ(dungeon->picPartyChar[1].BorderStyle(), 1);
    dungeonHooks->SetPortraitBorder(1, 0);
    EXPECT_EQ(dungeon->picPartyChar[1].BorderStyle(), 0);
    // There are four portraits, 0 to 3. 4 and -1 lie just outside on either side and must be
    // ignored, neither failing nor marking another portrait, which the loop checks.
    dungeonHooks->SetPortraitBorder(4, 1);
    dungeonHooks->SetPortraitBorder(-1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dungeon->picPartyChar[i].BorderStyle(), 0) << i;
}

} // namespace
} // namespace vxtest
