// One key press to its frame in the default game system's dungeon on the OpenGL driver at
// 800 x 600, headless: the client's own start-up and wiring and a party of four at the entrance.
// Each iteration is a left arrow sent to the dungeon window through the forms layer's input (the
// window's key handling, the rules' turn, the view's camera told where to go), then turns of the
// window events and frames of the view until the first presented frame that shows the turn. The
// frames that finish the turn after it are not timed. Against a bare clear-and-present frame of
// the same driver and a frame of the same view without a key, in the same run. Prints the times
// and ratios, then the run's error reports.
#include "bench/bench_dungeon.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "tests/playthrough/play_world.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/maze/maze_exports.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;
// Frames a turn may take to show, or to finish, before the run counts it as lost.
constexpr int kMostFrames = 64;

bool SamePlace(const vxv::Location& a, const vxv::Location& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll;
}

vxv::Location Camera() {
    vxv::Location at{};
    VXVGetCameraPos(&at);
    return at;
}

struct KeyToFrame {
    KeyToFrame() {
        try {
            if (!world.Start() || !world.CreateParty() || !world.EnterDungeon() ||
                vxv::CurrentView() == nullptr) {
                failure = "the party did not enter the dungeon";
                return;
            }
            dungeon = vx::DungeonScreen().Form();
            if (dungeon == nullptr) {
                failure = "no dungeon window";
                return;
            }
            ready = Settle();
            if (!ready) failure = "the view's camera never came to rest";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // A turn of the window events and a frame of the view, as the client's loop makes them.
    static void Frame() {
        forms::DoEvents();
        vx::Service<vx::RendererViewExports>().VXVIdle();
    }
    // Frames until the camera holds still through a frame.
    static bool Settle() {
        for (int f = 0; f < kMostFrames; ++f) {
            const vxv::Location before = Camera();
            Frame();
            if (SamePlace(Camera(), before)) return true;
        }
        return false;
    }
    // Seconds from the key to the first presented frame that shows it; below 0 on failure.
    double Press() {
        try {
            const vxv::Location before = Camera();
            const auto& loop = vxv::FrameLoop();
            const auto start = std::chrono::steady_clock::now();
            const std::uint32_t presented = loop.passNumber;
            forms::input::PressKey(*dungeon, vx::screens::keys::kLeft);
            for (int f = 1; f <= kMostFrames; ++f) {
                Frame();
                if (loop.passNumber != presented && !SamePlace(Camera(), before)) {
                    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                    mostFrames = std::max(mostFrames, f);
                    if (!Settle()) break;
                    return took.count();
                }
            }
            failure = "the left arrow did not turn the view";
        } catch (const std::exception& e) {
            failure = e.what();
        }
        ready = false;
        return -1;
    }
    vxplay::PlayWorld world{vxplay::PlayOptions{.seed = 1234.5f, .width = kWidth, .height = kHeight}};
    forms::Form* dungeon = nullptr;
    bool ready = false;
    int mostFrames = 0; // frames from a key to the first that showed it
    std::string failure;
};

std::unique_ptr<KeyToFrame>& ThePlay() {
    static std::unique_ptr<KeyToFrame> play;
    return play;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, vxv::CurrentView() != nullptr);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ViewFrame(benchmark::State& state) {
    KeyToFrame& play = *ThePlay();
    if (!play.ready) state.SkipWithError(play.failure.c_str());
    for (auto _ : state) {
        if (!play.ready) break;
        KeyToFrame::Frame();
    }
}
BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyToFrame(benchmark::State& state) {
    KeyToFrame& play = *ThePlay();
    if (!play.ready) state.SkipWithError(play.failure.c_str());
    for (auto _ : state) {
        if (!play.ready) break;
        const double seconds = play.Press();
        if (seconds < 0) {
            state.SkipWithError(play.failure.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_KeyToFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { ThePlay() = std::make_unique<KeyToFrame>(); },
        [](const vxbench::RatioReporter& reporter) {
            const double bare = vxbench::TimeOf(reporter, "BM_BareFrame/real_time");
            const double view = vxbench::TimeOf(reporter, "BM_ViewFrame/real_time");
            const double key = vxbench::TimeOf(reporter, "BM_KeyToFrame/manual_time");
            if (bare > 0 && key > 0)
                std::printf("a key to its presented frame %.3f ms (frames until it showed: at most %d), bare "
                            "clear-and-present frame %.3f ms, ratio %.2f\n",
                            key, ThePlay()->mostFrames, bare, key / bare);
            if (view > 0 && key > 0)
                std::printf(
                    "a key to its presented frame %.3f ms, a frame of the view without a key %.3f ms, "
                    "ratio %.2f\n",
                    key, view, key / view);
        });
    // The error reports of the run, each once with its count: play here should raise none.
    std::map<std::string, int> reports;
    for (const auto& error : ThePlay()->world.Errors())
        ++reports[error];
    for (const auto& [text, count] : reports)
        std::fprintf(stderr, "report (%d times): %s\n", count, text.c_str());
    ThePlay().reset();
    return 0;
}
