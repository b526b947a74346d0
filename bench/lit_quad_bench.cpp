// The library's own cost around the driver: one frame at 800 x 600 on the OpenGL driver,
// headless, with pacing off and a fixed time step, of a lit textured quad, a text area and an
// image area (no maze: the dungeon frames are maze_bench's, first_frame_bench's and
// play_step_bench's), against a bare clear-and-present frame of the same driver in the same
// run; prints both and the ratio.
#include "bench/bench_view.hpp"
#include "bench/ratio_reporter.hpp"
#include "tests/view/headless_view.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// One Scene lives for the whole run: its constructor writes the media files, starts the view and
// sets up the text and image areas, and its destructor shuts the view down. The areas are filled
// once, but the quad is not kept: DrawQuad, hooked in as drawRooms, builds a new mesh whenever it
// is called. The lit frame's time therefore includes making and committing that mesh. Both
// benchmarks use the same started view and depend on its ready flag.
constexpr HWND kWindow = 0x7300;
constexpr int kWidth = 800, kHeight = 600;

bool DrawQuad(vxv::DungeonView& view, float, bool) {
    auto mesh = vxv::GraphRef<vxv::GraphMeshBuffer>::Adopt(view.driver->CreateWorldMeshBuffer());
    // Number 1 is the slot the Scene constructor installs "Checker" under; the two must stay in
    // step.
    vxv::GraphRef<vxv::GraphMaterial> checker = vxv::GetTableTexture(1);
    mesh->SetTexture(checker.get());
    // The counts are set before the buffers are fetched and must cover what is written below: four
    // vertices, and two triangles of three indices each.
    mesh->SetVertexCount(4);
    mesh->SetTriangleCount(2);
    auto* v = static_cast<vxv::WorldVertex*>(mesh->GetVertices());
    // Each row is x, y and then the texture coordinates; the depth of 2 and the normal along -z
    // are the same for all four corners.
    const float c[4][4] = {
        {-0.7f, -0.5f, 0, 0}, {-0.7f, 0.5f, 0, 1}, {0.7f, 0.5f, 1, 1}, {0.7f, -0.5f, 1, 0}};
    for (int i = 0; i < 4; ++i)
        v[i] = vxv::WorldVertex{c[i][0], c[i][1], 2, 0, 0, -1, 0xFFFFFFFF, c[i][2], c[i][3]};
    // The two triangles share the diagonal from corner 0 to corner 2, so four vertices are enough
    // for six indices.
    const std::uint16_t t[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(t), std::end(t), mesh->GetIndices());
    return mesh->Commit();
}

struct Scene {
    Scene() : surface(kWindow, kWidth, kHeight) {
        // The process id in the name keeps two runs at the same time from writing to, or removing,
        // each other's folder.
        folder =
            std::filesystem::temp_directory_path() / ("vexmor-frame-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<std::uint32_t> checker(64 * 64);
        // Squares of 8 texels, eight to a side: texel 8 (column 8, row 0) gives 1 + 0, odd, so
        // yellow; texel 520 (column 8, row 8) gives 1 + 1, even, so blue.
        for (int i = 0; i < 64 * 64; ++i)
            checker[static_cast<std::size_t>(i)] =
                ((i % 64 / 8 + i / 64 / 8) % 2) ? vxvtest::Rgba(230, 200, 40) : vxvtest::Rgba(40, 60, 200);
        vxvtest::WriteTextureFile(folder / "Checker.vxt", 64, 64, 0x1220, checker);
        vxvtest::WriteTextureFile(folder / "Picture.vxt", 64, 64, 0x1220, checker);
        vxvtest::WriteFontFile(folder / "Small.vxt");
        ready = vxbench::StartBenchView(kWindow, kWidth, kHeight, folder, now);
        if (!ready) return;
        VXVInstallTextureFile("Checker", nullptr, 1, 0, 0, 0);
        VXVInstallTextureFile("Picture", nullptr, 2, 0, 0, 0);
        const float grey[3] = {0.5f, 0.5f, 0.5f}, blue[3] = {0.1f, 0.1f, 0.5f}, yellow[3] = {1, 1, 0.2f};
        VXVSetAmbientLight(grey);
        vxv::Scene().drawRooms = &DrawQuad;
        const std::uint32_t text = VXVTextAreaInit(0.05f, 0.72f, 0.95f, 0.97f, 0.75f, blue, "Small");
        // Printed once during set-up, so the timed frames draw text that is already there and add
        // none.
        for (int i = 0; i < 8; ++i)
            VXVTextAreaPrint(text, yellow, "The party enters a damp corridor lit by a flickering torch.\n");
        VXVImageAreaInit(0.72f, 0.04f, 0.96f, 0.36f, 2);
        VXVSetFpsOverride(50); // a fixed step of 0.02 s
    }
    // Runs after the early return in the constructor too, so the folder goes whether or not the
    // view started. The view is shut down first; the window surface, declared first, is destroyed
    // last and outlives it.
    ~Scene() {
        VXVDone();
        std::filesystem::remove_all(folder);
    }
    vxvtest::WindowSurface surface;
    std::filesystem::path folder;
    std::uint32_t now = 1000;
    bool ready = false;
};

// Built on the first call and destroyed after main returns. main makes that first call itself, so
// the start-up falls outside the timed frames.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, TheScene().ready);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LitQuadFrame(benchmark::State& state) {
    if (!TheScene().ready) state.SkipWithError("no OpenGL view");
    for (auto _ : state)
        if (!TheScene().ready || VXVIdle() != 1) break;
}
// UseRealTime adds "/real_time" to the reported name, and main looks the result up under that full
// name.
BENCHMARK(BM_LitQuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Set before the scene is built, so that errors raised while the view starts are printed too.
    vxv::SetErrorBoxSink(
        [](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); });
    TheScene();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto bare = reporter.times.find("BM_BareFrame/real_time");
    const auto scene = reporter.times.find("BM_LitQuadFrame/real_time");
    // A benchmark filter can leave either result out; the line is printed only when both were
    // measured and the divisor is above zero.
    if (bare != reporter.times.end() && scene != reporter.times.end() && bare->second > 0)
        std::printf(
            "lit quad, text and image frame %.3f ms, bare clear-and-present frame %.3f ms, ratio %.2f\n",
            scene->second, bare->second, scene->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
