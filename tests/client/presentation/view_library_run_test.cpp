// One run of start, install and hand-over on the real renderer library, bound by the
// client as the game binds it, with the recording graph driver behind it.
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/modules.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"
#include "tests/support/renderer_library_slots.hpp"
#include "tools/generator/dungeon_writer.hpp"
#include "view/drivers/graphnull/graph_null.hpp"

#include <algorithm>
#include <cstdlib>

namespace vxtest {
namespace {

// Builds the driver's path from the renderer library's own: everything up to and including the
// last slash, then the driver's file name. Without a slash, find_last_of gives npos, which plus
// one wraps to 0, so the bare file name is loaded. Returns null when the export is not found,
// which the test asserts on before using the log.
vxv::GraphNullLog* DriverLog() {
    const std::string library = vx::RendererLibraryPath();
    const std::string path = library.substr(0, library.find_last_of('/') + 1) + "libGraphNull.so";
    const HMODULE module = LoadLibraryA(path.c_str());
    auto get = reinterpret_cast<vxv::GraphNullLog* (*)()>(GetProcAddress(module, "GraphNullGetLog"));
    return get ? get() : nullptr;
}

// The view handle stays 0 until the test stores the shown picture box's handle; the automap handle
// is always 0, so this run has no automap window.
class WindowServices : public ScriptedServices {
  public:
    HWND view = 0;
    HWND MazeWindowHandle() override { return view; }
    HWND AutomapWindowHandle() override { return 0; }
};

class RealRenderer : public ViewBridgeTest {
  protected:
    void SetUp() override {
        ViewBridgeTest::SetUp();
        ::setenv("VEXMOR_GRAPH_NULL", "1", 1);
        vx::InstallService<vx::ViewBridgeServices>(&windows);
        auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
            vx::RendererExport("VXVSetErrorBoxSink"));
        ASSERT_NE(sink, nullptr) << vx::RendererLibraryPath();
        sink(&CollectBox);
    }
    // The viewport is shut down first, while the error sink is still set and the form's window
    // still exists. The sink is looked up again and checked because TearDown also runs after the
    // assertion in SetUp has failed.
    void TearDown() override {
        vx::DeInitializeViewport();
        if (auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
                vx::RendererExport("VXVSetErrorBoxSink")))
            sink(nullptr);
        form.Unload();
        ViewBridgeTest::TearDown();
    }
    // Declared first, so it is constructed before the form and the picture box and destroyed after
    // them.
    vxtest::ScopedRendererLibrary librarySlot{vx::RendererLibrary()};
    forms::Form form{"frmDungeonMain"};
    forms::PictureBox box{form, "picMazeWindow"};
    WindowServices windows;
};

TEST_F(RealRenderer, StartsInstallsAndHandsTheMazeOverThenDrawsAFrame) {
    vxv::GraphNullLog* log = DriverLog();
    ASSERT_NE(log, nullptr);
    // Cleared before the start, so the later check for MakeGraphDriver can only be met by a call
    // from this run.
    log->Reset();
    form.Move(0, 0, 4800, 3600);
    box.Move(0, 0, 4000, 3000);
    form.Show();
    // Must be set before QVInitializeDungeon: until then MazeWindowHandle answers 0.
    windows.view = box.hWnd();
    windows.firstLoad = "True";
    vx::Settings().GraphicsMode = "GraphNull";
    vx::Settings().NoFullScreen = true;

    // The generator's maze: the default game system's dungeon, kinds and textures.
    vx::generator::DungeonContent content = vx::generator::BuildStarterDungeon();
    vx::Maze().dungeon = content.dungeon;
    vx::Maze().baseSet = content.baseSet;
    vx::Maze().playSet = vx::EmptyObjectSet(content.dungeon.header);
    vx::Maze().objectKinds = content.objectKinds;
    vx::Maze().textures = content.textures;
    PlaceLeader(2, 2, 1, 2);

    ASSERT_TRUE(vx::QVInitializeDungeon());
    EXPECT_TRUE(vx::Flags().RendererStarted);
    EXPECT_TRUE(vx::RendererDataInstalled());
    EXPECT_TRUE(vx::ViewBridge().DungeonRegistered);
    EXPECT_FALSE(log->CallsStartingWith("MakeGraphDriver").empty());

    // The library holds the maze as the bridge handed it over: every cell of every level.
    const vx::DungeonTables& d = vx::Maze().dungeon;
    int cells = 0, mismatches = 0;
    for (int level = 1; level <= d.header.levelCount; ++level)
        for (int row = 1; row <= d.levels[level].rows; ++row)
            for (int column = 1; column <= d.levels[level].columns; ++column) {
                const vx::DungeonCell& cell = d.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(
                    static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                    static_cast<std::int16_t>(level)))];
                const auto& w = cell.words;
                std::array<int, 6> got{};
                int value = 0, type = 0;
                // The client counts columns, rows and levels from 1, the library from 0, and the
                // level goes in the middle: column 2, row 3, level 1 becomes {1, 0, 2}.
                const vxv::Point3i at{column - 1, level - 1, row - 1};
                vx::RendererLibrary().maze.VXVGetCellWalls(at, got);
                vx::RendererLibrary().maze.VXVGetCellMisc(at, value, type);
                const std::array<int, 6> want{w[vx::WordNorth], w[vx::WordSouth], w[vx::WordEast],
                                              w[vx::WordWest],  w[vx::WordFloor], w[vx::WordCeiling]};
                ++cells;
                if (got != want || value != w[vx::WordGroup]) ++mismatches;
            }
    // Three levels of 16 by 16 make 768 cells. Without this count, a maze with no levels would
    // pass the mismatch check unseen.
    EXPECT_EQ(cells, 3 * 16 * 16);
    EXPECT_EQ(mismatches, 0);
    // The maze's objects were placed and their handles kept.
    int placed = 0;
    // Only positive kinds count, since emitters carry negative ones; a handle of 0 means the
    // object was not placed.
    for (const vx::MazeObject& o : vx::Maze().baseSet.objects)
        if (o.kind > 0 && o.handle != 0) ++placed;
    EXPECT_GT(placed, 0);

    vx::SetCameraView();
    vx::RendererLibrary().view.VXVRenderPriority(1);
    // Drops the calls of start and hand-over so that exactly one BeginFrame can be expected from
    // the single VXVIdle. The violations are not cleared here, so the last check covers the
    // earlier steps too.
    log->calls.clear();
    vx::RendererLibrary().view.VXVIdle();
    const auto frames = std::count_if(log->calls.begin(), log->calls.end(), [](const std::string& c) {
        return c.find(".BeginFrame") != std::string::npos;
    });
    EXPECT_EQ(frames, 1) << (log->calls.empty() ? "no driver calls" : log->calls[0]);
    EXPECT_TRUE(log->violations.empty());
}

} // namespace
} // namespace vxtest
