// An idle client: the game's own main loop with nothing to do (no window messages, no renderer,
// no server), measured as processor time per second of wall time over a fixed time, next to a
// bare sleeping loop (one blocking sleep: the floor a process doing nothing shows) in the same
// run. For scale, the loop that waited at most 4 ms for an event before looking again (as the
// loop did before it slept until something happened), and the loop that never waits. Prints
// each share of a core and the ratios.
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/message_queue.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr auto kWallPerIteration = std::chrono::milliseconds(500);

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::map<std::string, double>& Shares() {
    static std::map<std::string, double> shares;
    return shares;
}

// Runs `period` once per iteration (it lasts kWallPerIteration) and reports processor seconds
// per wall second.
template <class Period> void Measure(benchmark::State& state, const char* name, Period&& period) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        period();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessSeconds() - cpu0;
    }
    const double share = wall > 0 ? cpu / wall : 0;
    state.counters["cpu_per_wall"] = share;
    Shares()[name] = share;
}

// Repeats `pass` until the period is over.
template <class Pass> void ForThePeriod(Pass&& pass) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kWallPerIteration)
        pass();
}

void BareSleep(benchmark::State& state) {
    Measure(state, "bare sleep", [] { std::this_thread::sleep_for(kWallPerIteration); });
}

// The game's loop, ended after the period by a timer (the only event that comes).
void IdleMainLoop(benchmark::State& state) {
    forms::Form host("frmBenchTimer");
    forms::Timer timer(host, "timEnd");
    host.Load();
    timer.OnTimer = [] { vx::Flags().QuitRequested = true; };
    Measure(state, "idle main loop", [&] {
        vx::Flags().QuitRequested = false;
        timer.SetInterval(static_cast<int>(kWallPerIteration.count())); // starts the count again
        vx::MainWindowProc();
    });
    timer.SetEnabled(false);
    vx::Flags().QuitRequested = false;
    host.Unload();
}

// The loop as it was: a pass with nothing to do waited at most 4 ms for an event.
void PollingLoop(benchmark::State& state) {
    Measure(state, "4 ms polling loop", [] {
        ForThePeriod([] {
            bool idle = false;
            vx::MainLoopPass(&idle);
            if (idle) WaitMessageTimeout(4);
        });
    });
}

// The same look at the queue and the same idle work, never waiting.
void SpinningLoop(benchmark::State& state) {
    Measure(state, "spinning loop", [] {
        ForThePeriod([] {
            MSG msg{};
            if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) vx::DoMPEvents(true, true);
            benchmark::DoNotOptimize(msg.message);
        });
    });
}

BENCHMARK(BareSleep)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleMainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PollingLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SpinningLoop)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nshare of one core over %lld ms periods\n",
                static_cast<long long>(kWallPerIteration.count()));
    for (const auto& [name, share] : Shares())
        std::printf("  %-20s %.5f\n", name.c_str(), share);
    const auto& s = Shares();
    const auto has = [&](const char* n) { return s.count(n) != 0; };
    if (has("idle main loop") && has("bare sleep"))
        std::printf("idle main loop over the bare sleep: %+.5f of a core\n",
                    s.at("idle main loop") - s.at("bare sleep"));
    if (has("idle main loop") && has("4 ms polling loop") && s.at("4 ms polling loop") > 0)
        std::printf("idle main loop / 4 ms polling loop: %.3fx\n",
                    s.at("idle main loop") / s.at("4 ms polling loop"));
    if (has("idle main loop") && has("spinning loop") && s.at("spinning loop") > 0)
        std::printf("idle main loop / spinning loop: %.4fx\n",
                    s.at("idle main loop") / s.at("spinning loop"));
    return 0;
}
