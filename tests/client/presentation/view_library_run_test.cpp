// One run of start, install and hand-over on the real renderer library, bound by the
// client as the game binds it, with the recording graph driver behind it.
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/modules.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"
#include "view/drivers/graphnull/graph_null.hpp"

#include <algorithm>
#include <cstdlib>

namespace vxtest {
namespace {

std::vector<std::string>& LibraryBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

void CollectBox(const char* text, const char*) {
    LibraryBoxes().emplace_back(text ? text : "");
}

vxv::GraphNullLog* DriverLog() {
    const std::string library = vx::RendererLibraryPath();
    const std::string path = library.substr(0, library.find_last_of('/') + 1) + "libGraphNull.so";
    const HMODULE module = LoadLibraryA(path.c_str());
    auto get = reinterpret_cast<vxv::GraphNullLog* (*)()>(GetProcAddress(module, "GraphNullGetLog"));
    return get ? get() : nullptr;
}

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
        vx::Subsystems().renderer = &vx::RendererLibrary();
        vx::SetViewBridgeServices(&windows);
        auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
            vx::RendererExport("VXVSetErrorBoxSink"));
        ASSERT_NE(sink, nullptr) << vx::RendererLibraryPath();
        sink(&CollectBox);
    }
    void TearDown() override {
        vx::DeInitializeViewport();
        if (auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
                vx::RendererExport("VXVSetErrorBoxSink")))
            sink(nullptr);
        form.Unload();
        ViewBridgeTest::TearDown();
    }
    forms::Form form{"frmDungeonMain"};
    forms::PictureBox box{form, "picMazeWindow"};
    WindowServices windows;
};

TEST_F(RealRenderer, StartsInstallsAndHandsTheMazeOverThenDrawsAFrame) {
    vxv::GraphNullLog* log = DriverLog();
    ASSERT_NE(log, nullptr);
    log->Reset();
    form.Move(0, 0, 4800, 3600);
    box.Move(0, 0, 4000, 3000);
    form.Show();
    windows.view = box.hWnd();
    windows.firstLoad = "True";
    vx::Settings().GraphicsMode = "GraphNull";
    vx::Settings().NoFullScreen = true;

    MakeDungeon({{3, 2}});
    auto& textures = vx::Maze().textures.textures;
    textures.assign(2, vx::Texture{});
    textures[1].number = 1;
    textures[1].firstFile = "Bricks";
    textures[1].secondFile = "Bricks";
    auto& walls = vx::Maze().textures.wallKinds;
    walls.assign(2, vx::WallKind{});
    walls[1].number = 1;
    walls[1].texture = 1;
    for (auto& cell : vx::Maze().dungeon.cells)
        cell.words = {1, 1, 1, 1, 1, 1, 0, 0};

    ASSERT_TRUE(vx::QVInitializeDungeon());
    EXPECT_TRUE(vx::Flags().RendererStarted);
    EXPECT_TRUE(vx::RendererDataInstalled());
    EXPECT_TRUE(vx::ViewBridge().DungeonRegistered);
    EXPECT_FALSE(log->CallsStartingWith("MakeGraphDriver").empty());

    // The library holds the maze as the bridge handed it over.
    std::array<int, 6> got{};
    EXPECT_EQ(vx::RendererLibrary().VXVGetCellWalls(vxv::Point3i{2, 0, 1}, got), 1);
    EXPECT_EQ(got, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    int value = 5, type = 5;
    vx::RendererLibrary().VXVGetCellMisc(vxv::Point3i{2, 0, 1}, value, type);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(type, 0);

    vx::SetCameraView(vx::CameraViewArgs{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f});
    vx::RendererLibrary().VXVRenderPriority(1);
    log->calls.clear();
    vx::RendererLibrary().VXVIdle();
    const auto frames = std::count_if(log->calls.begin(), log->calls.end(), [](const std::string& c) {
        return c.find(".BeginFrame") != std::string::npos;
    });
    EXPECT_EQ(frames, 1) << (log->calls.empty() ? "no driver calls" : log->calls[0]);
    EXPECT_TRUE(log->violations.empty());
}

} // namespace
} // namespace vxtest
