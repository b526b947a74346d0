// The client's first start on a fresh home (the default game system installed, the settings
// written, the main menu up) against the least windowed program of the forms layer, both
// started as processes the same way and timed until they first go quiet. Prints the ratio
// (aim: at most 8x).
#include "bench/client_process.hpp"
#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void StartUntilQuiet(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const vxbench::ChildProgram child(program, program);
        if (child.Pid() <= 0) {
            state.SkipWithError("the program beside the benchmark did not start");
            return;
        }
        const double seconds = child.SecondsUntilQuiet();
        if (seconds < 0) {
            state.SkipWithError("the program ended or never went quiet");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void TrivialWindowStart(benchmark::State& state) {
    StartUntilQuiet(state, "trivial_window");
}
void ClientFirstStart(benchmark::State& state) {
    StartUntilQuiet(state, "vexmor");
}

BENCHMARK(TrivialWindowStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientFirstStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthe client's first start on a fresh home against a trivial window program (aim: at most 8x)\n");
    vxbench::PrintRatio(reporter, "ClientFirstStart/iterations:5/manual_time",
                        "TrivialWindowStart/iterations:5/manual_time");
    benchmark::Shutdown();
    return 0;
}
