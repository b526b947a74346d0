// Frames of the maze on the OpenGL driver at 800 x 600, headless, pacing off, a fixed
// step: a scripted walk through the default dungeon of the generator at detail levels
// 0 to 4 against a bare clear-and-present frame of the same driver and against the one-layer
// floor (one full-view quad of the walls' texture through the same world program); and the
// frame that rebuilds every room after one changed cell against the same frame without it.
// Prints the times and the ratios, and the goal line "walk-vs-layer" (detail 4).
#include "bench/bench_dungeon.hpp"
#include "tools/generator/dungeon_writer.hpp"
#include "tools/generator/model_files.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/maze_exports.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr HWND kWindow = 0x7400;
constexpr int kWidth = 800, kHeight = 600;

std::vector<std::uint32_t> Checker(std::uint32_t a, std::uint32_t b) {
    std::vector<std::uint32_t> p(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        p[static_cast<std::size_t>(i)] = ((i % 64 / 8 + i / 64 / 8) % 2) ? a : b;
    return p;
}

void WriteMedia(const std::filesystem::path& folder) {
    using vx::generator::Rgba;
    vx::generator::WriteTextureFile(folder / "Stone.vxt", 64, 64, 0x1220,
                                    Checker(Rgba(140, 130, 120), Rgba(110, 100, 95)));
    vx::generator::WriteTextureFile(folder / "Floor.vxt", 64, 64, 0x1220,
                                    Checker(Rgba(90, 80, 70), Rgba(70, 65, 60)));
    vx::generator::WriteTextureFile(folder / "Water.vxt", 64, 64, 0x1220,
                                    Checker(Rgba(30, 60, 150), Rgba(40, 80, 170)));
    vx::generator::WriteTextureFile(folder / "Planks.vxt", 64, 64, 0x1220,
                                    Checker(Rgba(170, 110, 50), Rgba(120, 70, 30)));
    vx::generator::WriteObjectFile(folder / "Door.VXO", vx::generator::DoorModel("Planks"));
}

struct Dungeon {
    Dungeon() : view(kWindow, kWidth, kHeight, "vexmor-maze-bench", &WriteMedia) {
        if (!view.ready) return;
        VXVInstallTextureFile("Stone", nullptr, 1, 0, 0, 0);
        VXVInstallTextureFile("Floor", nullptr, 2, 0, 0, 0);
        VXVInstallTextureFile("Water", nullptr, 3, 0, 0, 0);
        // The generator's wall kinds: stone, floor, ceiling, door, secret door, stairwell, water.
        VXVInstallWallKind(1, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(2, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(3, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(4, 0, "Door", 1, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(5, 1, "Door", 1, 0, 0, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(6, 0, nullptr, 0, 1, 1, 0, 0, 64, 64, -2, -2, -2);
        VXVInstallWallKind(7, 3, nullptr, 0, 0, 0, 0, 0.1f, 64, 64, -2, -2, -2);
        vxbench::SetDungeonCells(vx::generator::BuildStarterDungeon().dungeon);
        const float ambient[3] = {0.5f, 0.5f, 0.5f};
        VXVSetAmbientLight(ambient);
        const vxv::Location start{1, 0, 1, 0, 0, 0};
        VXVSetCameraPos(&start);
        VXVInstantaneous();
        VXVIdle();
    }
    // The walk: east along the south side of the west half, turning at its ends.
    void Step() {
        static constexpr int kScript[] = {1, 1, 1, 1, 7, 7, 1, 1, 1, 1, 7, 7};
        if (frame++ % 12 == 0) VXVMovePlayer(kScript[script++ % std::size(kScript)]);
        VXVIdle();
    }
    vxbench::DungeonView view;
    int frame = 0;
    std::size_t script = 0;
};

Dungeon& TheDungeon() {
    static Dungeon dungeon;
    return dungeon;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheDungeon().view.ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_WalkFrame(benchmark::State& state) {
    if (!TheDungeon().view.ready) state.SkipWithError("no OpenGL view");
    VXVSetDetailLevel(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (TheDungeon().view.ready) TheDungeon().Step();
}
BENCHMARK(BM_WalkFrame)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor of a walk frame: one full-view layer of the walls' stone through the same program.
void BM_LayerFrame(benchmark::State& state) {
    VXVSetDetailLevel(4);
    vxbench::OneLayerFrames(state, TheDungeon().view.ready, 1);
}
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SteadyFrame(benchmark::State& state) {
    if (!TheDungeon().view.ready) state.SkipWithError("no OpenGL view");
    VXVSetDetailLevel(2);
    for (auto _ : state)
        if (TheDungeon().view.ready) VXVIdle();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_RebuildFrame(benchmark::State& state) {
    if (!TheDungeon().view.ready) state.SkipWithError("no OpenGL view");
    VXVSetDetailLevel(2);
    // One cell of the largest level set again: every room is built anew.
    const vxv::Point3i cell{4, 0, 4};
    int w[6] = {0, 0, 0, 0, 0, 0};
    VXVGetCellWalls(&cell, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
    for (auto _ : state) {
        if (!TheDungeon().view.ready) break;
        VXVSetCellWalls(&cell, w[0], w[1], w[2], w[3], w[4], w[5]);
        VXVIdle();
    }
}
BENCHMARK(BM_RebuildFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { TheDungeon(); },
        [](const vxbench::RatioReporter& reporter) {
            // The rasteriser's threads wait for turns on a busy machine, which the wall clock counts:
            // each ratio also on the processor time of all the program's threads.
            for (const bool processor : {false, true}) {
                const auto time = [&](const std::string& name) {
                    const std::string full = name + "/process_time/real_time";
                    return processor ? vxbench::CpuTimeOf(reporter, full) : vxbench::TimeOf(reporter, full);
                };
                const char* kind = processor ? "processor time" : "wall clock";
                const double bare = time("BM_BareFrame"), layer = time("BM_LayerFrame");
                for (int level = 0; level <= 4; ++level) {
                    const double walk = time("BM_WalkFrame/" + std::to_string(level));
                    if (bare > 0 && walk > 0)
                        std::printf(
                            "%s: walk frame at detail %d: %.3f ms, bare clear-and-present frame %.3f ms, "
                            "ratio %.2f; one-layer frame %.3f ms, ratio %.2f  (%s)\n",
                            kind, level, walk, bare, walk / bare, layer, layer > 0 ? walk / layer : 0.0,
                            vxbench::LoadNote().c_str());
                }
                // The goal on the wall clock, at the detail the client starts with.
                if (!processor && layer > 0)
                    vxbench::PrintGoal("walk-vs-layer", time("BM_WalkFrame/4") / layer,
                                       vxbench::Bound::AtMost, 1.2);
                const double steady = time("BM_SteadyFrame"), rebuild = time("BM_RebuildFrame");
                if (steady > 0 && rebuild > 0)
                    std::printf("%s: frame rebuilding the rooms: %.3f ms, the same frame without: %.3f ms, "
                                "ratio %.2f  (%s)\n",
                                kind, rebuild, steady, rebuild / steady, vxbench::LoadNote().c_str());
            }
        });
    return 0;
}
