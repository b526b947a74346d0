// An idle client: the main loop with nothing to do (no window messages, no renderer, no
// server), measured as processor time per second of wall time, against the same loop spun
// without waiting (as a loop that never sleeps does) in the same run. Prints the ratio
// (aim: a small fraction of one core).
#include "client/foundation/main_loop.hpp"
#include "platform/winapi/message_queue.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr auto kWallPerIteration = std::chrono::milliseconds(300);

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double g_idleShare = 0;
double g_spinShare = 0;

// Runs `pass` repeatedly for the wall time of each iteration; reports processor seconds
// per wall second.
template <class Pass> double Measure(benchmark::State& state, Pass&& pass) {
    double cpu = 0, wall = 0;
    long passes = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < kWallPerIteration) {
            pass();
            ++passes;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessSeconds() - cpu0;
    }
    const double share = wall > 0 ? cpu / wall : 0;
    state.counters["cpu_per_wall"] = share;
    state.counters["passes_per_s"] = wall > 0 ? static_cast<double>(passes) / wall : 0;
    return share;
}

void IdleMainLoop(benchmark::State& state) {
    g_idleShare = Measure(state, [] { benchmark::DoNotOptimize(vx::MainLoopPass()); });
}

// The baseline: the same look at the queue and the same idle work, never waiting.
void SpinningLoop(benchmark::State& state) {
    g_spinShare = Measure(state, [] {
        MSG msg{};
        if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) vx::DoMPEvents(true, true);
        benchmark::DoNotOptimize(msg.message);
    });
}

BENCHMARK(SpinningLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleMainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_spinShare > 0)
        std::printf("idle loop: %.3f of a core, spinning loop: %.3f of a core, ratio %.3f\n", g_idleShare,
                    g_spinShare, g_idleShare / g_spinShare);
    return 0;
}
