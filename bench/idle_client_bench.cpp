// The real client left idle: the `vexmor` program beside this benchmark started headless (the
// offscreen platform, the null sound device, fresh settings and data folders), left to finish
// its start-up and open its sound devices, then measured as processor time of the whole process
// (every thread, the sound devices' mixing included) per second of wall time over idle
// periods. Prints the share of one core (aim: at most 2 %), the process's threads and whether
// the sound library is loaded.
#include "bench/client_process.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr auto kIdlePeriod = std::chrono::seconds(2);

// Started once and left to finish its start-up (the first time it goes quiet) before the
// idle periods are measured.
vxbench::ChildProgram& Client() {
    static vxbench::ChildProgram client("vexmor", "idle-client");
    static const bool started = client.Pid() > 0 && client.SecondsUntilQuiet() >= 0;
    (void)started;
    return client;
}

double& Share() {
    static double share = -1;
    return share;
}

void IdleClientCpu(benchmark::State& state) {
    const pid_t pid = Client().Pid();
    if (pid <= 0 || vxbench::ProcessSeconds(pid) < 0) {
        state.SkipWithError("the vexmor program did not start");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = vxbench::ProcessSeconds(pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdlePeriod);
        const double after = vxbench::ProcessSeconds(pid);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (after < 0) {
            state.SkipWithError("the vexmor program ended");
            return;
        }
        cpu += after - before;
    }
    Share() = wall > 0 ? cpu / wall : 0;
    state.counters["core_share"] = Share();
}
BENCHMARK(IdleClientCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Client();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const pid_t pid = Client().Pid();
    if (Share() >= 0 && pid > 0)
        std::printf("idle client: %.2f %% of one core over %lld s periods (aim: at most 2 %%); %zu threads, "
                    "sound library %s, sound device library %s\n",
                    Share() * 100, static_cast<long long>(kIdlePeriod.count()), vxbench::ThreadCount(pid),
                    vxbench::MapsLibrary(pid, "libVexmorSound") ? "loaded" : "not loaded",
                    vxbench::MapsLibrary(pid, "libopenal") ? "loaded" : "not loaded");
    return 0;
}
