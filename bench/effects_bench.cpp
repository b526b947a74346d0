// Particles and the automap, headless on the OpenGL driver at 640 x 480, pacing off, a
// fixed step: frames of a hall with 4, 16 and 64 steady particle fountains in view
// against the same frame with none, and each against a bare clear-and-present frame of the
// same driver; and automap repaints of the whole map and of one
// cell against a repaint with nothing dirty. Prints the times and the ratios.
#include "bench/bench_view.hpp"
#include "bench/ratio_reporter.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/windows/automap_pictures.hpp"
#include "tools/generator/model_files.hpp"
#include "view/effects/particle_defs.hpp"
#include "view/effects/particle_systems.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/windows/automap_view.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// Sets up one small hall in a headless view, then times single calls of the frame loop or of the
// automap's painter inside it. The benchmarks share one Hall object, so the view, camera, textures
// and current fountains carry over from one to the next, and each benchmark puts in place what it
// needs before its timed loop. main builds the hall first, runs the benchmarks, then looks up
// their times by name to print the ratios.
constexpr HWND kWindow = 0x7500;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kSide = 12; // the hall's cells across and along

// Owns the view and its temporary folder for the whole run. The surface is a member, so it exists
// before the constructor body starts the view on the same window handle, and it is destroyed only
// after the destructor body has called VXVDone.
struct Hall {
    Hall() : surface(kWindow, kWidth, kHeight) {
        using vx::generator::Rgba;
        // The process id in the name keeps two runs at the same time from sharing, and deleting,
        // one folder.
        folder =
            std::filesystem::temp_directory_path() / ("vexmor-effects-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        vx::generator::WriteTextureFile(folder / "Stone.vxt", 16, 16, 0x1220,
                                        std::vector<std::uint32_t>(256, Rgba(120, 110, 100)));
        vx::generator::WriteTextureFile(folder / "Spark.vxt", 8, 8, 0x1220,
                                        std::vector<std::uint32_t>(64, Rgba(255, 255, 255)));
        vxvtest::WriteAutomapPictures(folder);
        ready = vxbench::StartBenchView(kWindow, kWidth, kHeight, folder, now, true);
        // An early return leaves ready false and def 0, with no maze installed; the benchmarks
        // test ready before drawing.
        if (!ready) return;
        VXVInstallTextureFile("Stone", nullptr, 1, 0, 0, 0);
        VXVInstallTextureFile("Spark", nullptr, 2, 0, 0, 0);
        // Wall kind 1 uses texture 1, the stone installed above, so the texture has to keep that
        // number.
        VXVInstallWallKind(1, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, 7, 7, 7);
        const vxv::Point3i size{kSide, 1, kSide};
        VXVSetMazeDimensions(&size);
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                const vxv::Point3i c{x, 0, z};
                // The four side values are 1 only on the hall's outer edge: cell (0, 0, 0) gets 0,
                // 1, 0, 1. The last two are 1 for every cell.
                VXVSetCellWalls(&c, z == kSide - 1, z == 0, x == kSide - 1, x == 0, 1, 1);
                // Gives the cells varied values in blocks of three by three: cell (4, 0, 8) gets
                // (1 + 2) % 5 = 3, and 1 as its last value because 12 divides by 4.
                VXVSetCellMisc(&c, (x / 3 + z / 3) % 5, (x + z) % 4 == 0 ? 1 : 3);
            }
        const float ambient[3] = {0.5f, 0.5f, 0.5f};
        VXVSetAmbientLight(ambient);
        VXVSetFpsOverride(50);
        VXVSetDetailLevel(4);
        VXVSetAutomapEdges(1);
        const vxv::Location start{kSide / 2.0f, 0, 0, 0, 0, 0};
        VXVSetCameraPos(&start);
        VXVInstantaneous();
        const float orange[4]{1, 0.5f, 0, 1}, spread[4]{0.1f, 0.1f, 0, 0};
        def = VXVInstallRadialParticleDef(0.1f, 0.3f, 0, 0, 0.1f, 0.4f, 1.5f, 2.5f, -2, 2, 0.5f, 0.03f, 0.05f,
                                          0.02f, 0.01f, 0, 0.01f, 0, 0, 0.5f, 0, 2, orange, orange, orange,
                                          spread, spread, spread);
        VXVIdle();
    }
    ~Hall() {
        VXVDone();
        std::filesystem::remove_all(folder);
    }
    // Fountains in front of the camera, each emitting 40 particles a second, left to
    // reach their steady count.
    void SetFountains(int count) {
        for (std::uint32_t h : fountains)
            VXVRemoveParticles(h);
        fountains.clear();
        for (int i = 0; i < count; ++i) {
            // Ten fountains to a row, by integer division: number 63 stands at x = 4, z = 8, so 64
            // of them still fit inside the 12 by 12 hall.
            const vxv::Vec3 at{1.0f + static_cast<float>(i % 10), 0, 2.0f + static_cast<float>(i / 10)};
            fountains.push_back(VXVAddRadialParticles(def, 40, -1, -1, &at, nullptr));
        }
        for (int i = 0; i < 150; ++i)
            VXVIdle();
    }
    vxvtest::WindowSurface surface;
    std::filesystem::path folder;
    std::uint32_t now = 1000;
    bool ready = false;
    std::uint32_t def = 0;
    std::vector<std::uint32_t> fountains;
};

// Built on the first call and destroyed at program exit, after main has returned.
Hall& TheHall() {
    static Hall hall;
    return hall;
}

void BM_ParticleFrame(benchmark::State& state) {
    if (!TheHall().ready) state.SkipWithError("no OpenGL view");
    // Runs before the timed loop, so the settling frames are not measured. The library may call
    // this function several times while choosing an iteration count, and each call settles the
    // fountains afresh.
    TheHall().SetFountains(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (TheHall().ready) VXVIdle();
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheHall().ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The automap painted into the view window's surface: 0 nothing dirty, 1 one cell, 2 all.
void BM_AutomapRepaint(benchmark::State& state) {
    if (!TheHall().ready) state.SkipWithError("no OpenGL view");
    vxv::AutomapView* map = vxv::CurrentAutomap();
    if (map) {
        map->clientWidth = kWidth;
        map->clientHeight = kHeight;
        map->SetPosCell(vxv::Point3i{kSide / 2, 0, kSide / 2});
        // Paints once untimed, so that the first timed repaint of case 0 does not carry the work
        // of the new size and position.
        map->PaintWindow(kWindow);
    }
    for (auto _ : state) {
        if (!map) break;
        // Marked again in every iteration, since the repaint below would otherwise have nothing
        // dirty after the first.
        if (state.range(0) == 1) map->InvalidateCell(vxv::Point3i{5, 0, 5});
        if (state.range(0) == 2) map->flags |= vxv::AutomapView::kFullRedraw;
        map->PaintWindow(kWindow);
    }
}
BENCHMARK(BM_AutomapRepaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Set before the hall is built, so that error texts raised during its setup also go to stderr.
    vxv::SetErrorBoxSink(
        [](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); });
    TheHall();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registrations above: the argument follows the first slash, and
    // UseRealTime adds the "/real_time" ending.
    for (const char* n : {"4", "16", "64"})
        vxbench::PrintRatio(reporter, std::string("BM_ParticleFrame/") + n + "/real_time",
                            "BM_ParticleFrame/0/real_time");
    for (const char* n : {"0", "4", "16", "64"})
        vxbench::PrintRatio(reporter, std::string("BM_ParticleFrame/") + n + "/real_time",
                            "BM_BareFrame/real_time");
    vxbench::PrintRatio(reporter, "BM_AutomapRepaint/1/real_time", "BM_AutomapRepaint/0/real_time");
    vxbench::PrintRatio(reporter, "BM_AutomapRepaint/2/real_time", "BM_AutomapRepaint/0/real_time");
    benchmark::Shutdown();
    return 0;
}
