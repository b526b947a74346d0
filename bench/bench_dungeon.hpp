// What the dungeon benchmarks share: the headless view at a fixed step with the folder its media
// are read from, the dungeon's cells set into the view as the client's hand-over sets them, and
// a run that reports the times of every benchmark to the program's own ratio lines.
#pragma once

#include "bench/bench_view.hpp"
#include "bench/ratio_reporter.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "tests/view/headless_view.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_exports.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>

namespace vxbench {

// The view of a dungeon benchmark, `width` x `height` on the OpenGL driver, one frame every
// 0.02 s. Its media folder lies under the temporary folder and goes with it.
class DungeonView {
  public:
    // `writeMedia` fills the folder before the view starts: textures and models are read from it.
    DungeonView(HWND window, int width, int height, const std::string& name,
                const std::function<void(const std::filesystem::path&)>& writeMedia)
        : surface(window, width, height),
          folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        writeMedia(folder);
        ready = StartBenchView(window, width, height, folder, now);
        if (ready) VXVSetFpsOverride(50);
    }
    ~DungeonView() {
        VXVDone();
        std::filesystem::remove_all(folder);
    }
    DungeonView(const DungeonView&) = delete;
    DungeonView& operator=(const DungeonView&) = delete;

    vxvtest::WindowSurface surface;
    std::filesystem::path folder;
    std::uint32_t now = 1000;
    bool ready = false; // false when the view did not start (no driver)
};

// Sets the maze's size and every cell of every level into the view: walls, floor, ceiling and
// the group area.
inline void SetDungeonCells(const vx::DungeonTables& d) {
    const vxv::Point3i size{d.header.largestColumns, d.header.levelCount, d.header.largestRows};
    VXVSetMazeDimensions(&size);
    for (int n = 1; n <= d.header.levelCount; ++n) {
        const vx::DungeonLevel& l = d.levels[static_cast<std::size_t>(n)];
        for (int r = 1; r <= l.rows; ++r)
            for (int c = 1; c <= l.columns; ++c) {
                const auto& w =
                    d.cells[static_cast<std::size_t>(d.levelFirstCell[static_cast<std::size_t>(n)] +
                                                     (r - 1) * l.columns + c - 1)]
                        .words;
                const vxv::Point3i at{c - 1, n - 1, r - 1};
                VXVSetCellWalls(&at, w[vx::WordNorth], w[vx::WordSouth], w[vx::WordEast], w[vx::WordWest],
                                w[vx::WordFloor], w[vx::WordCeiling]);
                VXVSetCellMisc(&at, w[vx::WordGroup], 0);
            }
    }
}

namespace detail {

inline int& LayerTexture() {
    static int texture = 1;
    return texture;
}

// In place of the rooms: one quad just ahead of the camera and far wider than the view, with the
// walls' texture, so every pixel of the view is shaded once through the world program.
inline bool DrawOneLayer(vxv::DungeonView& view, float, bool) {
    vxv::Vec3 right, up, look;
    vxv::LocationRows(view.cameraState.current, right, up, look);
    const vxv::Location& eye = view.cameraState.current;
    const vxv::Vec3 centre{eye.x + 0.3f * look.x, eye.y + 0.3f * look.y, eye.z + 0.3f * look.z};
    auto mesh = vxv::GraphRef<vxv::GraphMeshBuffer>::Adopt(view.driver->CreateWorldMeshBuffer());
    if (!mesh) return false;
    mesh->SetTexture(vxv::GetTableTexture(LayerTexture()).get());
    mesh->SetVertexCount(4);
    mesh->SetTriangleCount(2);
    auto* v = static_cast<vxv::WorldVertex*>(mesh->GetVertices());
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    constexpr float kHalf = 4, kRepeats = 8;
    for (int i = 0; i < 4; ++i) {
        const float a = corners[i][0] * kHalf, b = corners[i][1] * kHalf;
        v[i] = vxv::WorldVertex{centre.x + a * right.x + b * up.x,
                                centre.y + a * right.y + b * up.y,
                                centre.z + a * right.z + b * up.z,
                                -look.x,
                                -look.y,
                                -look.z,
                                0xFFFFFFFF,
                                (corners[i][0] + 1) * kRepeats,
                                (corners[i][1] + 1) * kRepeats};
    }
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(triangles), std::end(triangles), mesh->GetIndices());
    return mesh->Commit();
}

} // namespace detail

// The floor a dungeon frame is measured against: the same view's frame with its rooms, figures
// and overlays replaced by one full-view layer of the walls' texture (`texture`, an index of the
// texture table) drawn through the same world program, lights and fog.
inline void OneLayerFrames(benchmark::State& state, bool ready, int texture) {
    vxv::DungeonView* view = ready ? vxv::CurrentView() : nullptr;
    if (!view) {
        state.SkipWithError("no OpenGL view");
        return;
    }
    detail::LayerTexture() = texture;
    const vxv::ScenePasses passes = vxv::Scene();
    vxv::Scene().drawRooms = &detail::DrawOneLayer;
    auto effects = std::exchange(view->spellEffects, {});
    auto images = std::exchange(view->imageAreas, {});
    auto texts = std::exchange(view->textAreas, {});
    for (auto _ : state)
        VXVIdle();
    view->spellEffects = std::move(effects);
    view->imageAreas = std::move(images);
    view->textAreas = std::move(texts);
    vxv::Scene() = passes;
}

// Runs the benchmarks asked for on the command line with the renderer's error boxes on stderr:
// `setUp` first, outside every timing, then `report` with the times of the run. Headless unless
// the caller chose otherwise: Qt offscreen, the null sound device.
inline void RunDungeonBenchmarks(int& argc, char** argv, const std::function<void()>& setUp,
                                 const std::function<void(const RatioReporter&)>& report) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    vxv::SetErrorBoxSink(
        [](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); });
    setUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
}

} // namespace vxbench
