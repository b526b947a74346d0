// The first frame of the default game system's dungeon on the OpenGL driver at 800 x 600,
// headless: its textures, wall kinds, object kinds and cells installed as the client installs
// them, then the one frame that builds every room and loads every texture and model it
// shows, against a bare clear-and-present frame of the same driver in the same run. Prints
// both and the ratio.
#include "bench/bench_dungeon.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"
#include "view/assets/object_defs.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/objects/object_instance.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr HWND kWindow = 0x7500;
constexpr int kWidth = 800, kHeight = 600;

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

struct DefaultDungeon {
    DefaultDungeon()
        : system(vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR)),
          view(kWindow, kWidth, kHeight, "vexmor-first-frame",
               [this](const std::filesystem::path& folder) { vx::content::WriteMazeMedia(system, folder); }) {
    }
    // Everything anew, so the next frame is a first frame: no texture, model or room kept.
    void Install() {
        VXVRemoveObject(0);
        for (std::uint32_t definition : definitions)
            if (definition != 0) VXVRemoveObjectDef(definition);
        VXVRemoveTexture(-1);
        VXVRemoveWallKind(-1);
        const auto& tables = system.dungeon.textures;
        for (const auto& t : tables.textures)
            if (t.number > 0 && !Trimmed(t.secondFile).empty())
                VXVInstallTextureFile(Trimmed(t.firstFile).c_str(), Trimmed(t.secondFile).c_str(), t.number,
                                      0, 0, 0);
        for (const auto& w : tables.wallKinds) {
            if (w.number < 1) continue;
            const std::string model = Trimmed(w.name);
            VXVInstallWallKind(w.number, w.texture, model.empty() ? nullptr : model.c_str(), w.door, 0,
                               w.walkThrough, 0, 0, 0, 0, w.secretValue1, w.secretValue2, 0);
        }
        const auto& kinds = system.dungeon.objectKinds.kinds;
        definitions.assign(kinds.size(), 0);
        for (std::size_t i = 1; i < kinds.size(); ++i)
            definitions[i] = VXVInstallObjectDefFile(0, kinds[i].blocking, kinds[i].blocking, 0, 0, 0,
                                                     Trimmed(kinds[i].definitionFile).c_str());
        vxbench::SetDungeonCells(system.dungeon.dungeon);
        // The stairs, as the hand-over places the maze's objects.
        std::size_t stairs = 0;
        for (std::size_t i = 1; i < kinds.size(); ++i)
            if (kinds[i].stringId == "STAIRS") stairs = i;
        for (const auto& s : system.stairs) {
            const vxv::Location at{static_cast<float>(s.column - 1),
                                   static_cast<float>(s.level - 1),
                                   static_cast<float>(s.row - 1),
                                   0,
                                   static_cast<float>(s.facing - 1) * 0.25f,
                                   0};
            VXVAddObject(&at, definitions[stairs], 0);
        }
        // The entrance, looking south down the first corridor.
        const vxv::Location start{1, 0, 1, 0, 0.5f, 0};
        VXVSetCameraPos(&start);
        VXVInstantaneous();
    }
    vx::content::GameSystem system;
    vxbench::DungeonView view;
    std::vector<std::uint32_t> definitions;
};

DefaultDungeon& TheDungeon() {
    static DefaultDungeon dungeon;
    return dungeon;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheDungeon().view.ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FirstFrame(benchmark::State& state) {
    if (!TheDungeon().view.ready) state.SkipWithError("no OpenGL view");
    for (auto _ : state) {
        if (!TheDungeon().view.ready) break;
        state.PauseTiming();
        TheDungeon().Install();
        state.ResumeTiming();
        VXVIdle();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { TheDungeon(); },
        [](const vxbench::RatioReporter& reporter) {
            // Also on the processor time of all the program's threads (the rasteriser's threads
            // wait for turns on a busy machine, which the wall clock counts).
            for (const bool processor : {false, true}) {
                const auto time = [&](const std::string& name) {
                    const std::string full = name + "/process_time/real_time";
                    return processor ? vxbench::CpuTimeOf(reporter, full) : vxbench::TimeOf(reporter, full);
                };
                const double bare = time("BM_BareFrame"), first = time("BM_FirstFrame");
                if (bare > 0 && first > 0)
                    std::printf(
                        "%s: first frame of the default dungeon %.3f ms, bare clear-and-present frame "
                        "%.3f ms, ratio %.2f  (%s)\n",
                        processor ? "processor time" : "wall clock", first, bare, first / bare,
                        vxbench::LoadNote().c_str());
            }
        });
    return 0;
}
