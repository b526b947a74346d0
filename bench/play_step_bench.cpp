// One step of play in the default game system's dungeon on the OpenGL driver at 800 x 600,
// headless: the client's own start-up and wiring, a party of four at the entrance, and each
// iteration an about-face and a step as the dungeon keys make them (the cell's rules with
// them), a second of the dungeon's timers (doors falling shut, monsters heard, a combat round
// when the party's group is hostile) and one rendered frame; against a bare clear-and-present
// frame of the same driver in the same run. Prints both and the ratio.
#include "bench/bench_dungeon.hpp"
#include "client/rules/character_record.hpp"
#include "tests/playthrough/play_world.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct PlayStep {
    PlayStep() {
        try {
            if (!world.Start() || !world.CreateParty() || !world.EnterDungeon() ||
                vxv::CurrentView() == nullptr) {
                failure = "the party did not enter the dungeon";
                return;
            }
            VXVSetFpsOverride(50); // a fixed step of 0.02 s
            // The walk goes to and fro between the entrance and the first open cell beside it.
            for (int facing = 1; facing <= 4 && !walking; ++facing) {
                world.Face(facing);
                walking = world.Step();
            }
            if (!walking) failure = "the party cannot step from the entrance";
            world.Frame();
        } catch (const std::exception& e) {
            failure = e.what();
            walking = false;
        }
    }
    // False (and the failure kept) when the rules raised an error the game would have reported.
    bool Step() {
        try {
            world.Turn(vxplay::Turn::About);
            world.Step();
            world.Tick(1.0);
            world.Frame();
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
            return walking = false;
        }
    }
    vxplay::PlayWorld world{vxplay::PlayOptions{1234.5f, kWidth, kHeight}};
    bool walking = false;
    std::string failure;
};

std::unique_ptr<PlayStep>& ThePlay() {
    static std::unique_ptr<PlayStep> play;
    return play;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, vxv::CurrentView() != nullptr);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayStep(benchmark::State& state) {
    PlayStep& play = *ThePlay();
    if (!play.walking) state.SkipWithError(play.failure.c_str());
    for (auto _ : state) {
        if (!play.walking) break;
        if (!play.Step()) {
            state.SkipWithError(play.failure.c_str());
            break;
        }
    }
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Headless unless the caller chose otherwise: Qt offscreen, the null sound device.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { ThePlay() = std::make_unique<PlayStep>(); },
        [](const vxbench::RatioReporter& reporter) {
            const double bare = vxbench::TimeOf(reporter, "BM_BareFrame/real_time");
            const double step = vxbench::TimeOf(reporter, "BM_PlayStep/real_time");
            if (bare > 0 && step > 0)
                std::printf("one step of play %.3f ms, bare clear-and-present frame %.3f ms, ratio %.2f\n",
                            step, bare, step / bare);
        });
    for (const auto& error : ThePlay()->world.Errors())
        std::fprintf(stderr, "report: %s\n", error.c_str());
    ThePlay().reset();
    return 0;
}
