// The client's first start on a fresh home up to its main menu (the default game system
// installed, the install notice answered by Enter as a user would, the settings written, the
// welcome shown, the menu painted), and its second start on the home the first left, against
// the least windowed program of the forms layer up to its window painted and against the same
// window drawing one textured frame through the OpenGL driver (the context the client makes
// too), all started as processes the same way. Each program ends by itself at that point, so
// the figure is the processor time of its whole life (all threads, user and system), which a
// busy machine disturbs far less than the wall clock. Prints the ratios with the machine's load
// and, for reference, the wall-clock ratio less the welcome's fixed 2-second picture.
#include "bench/client_process.hpp"
#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The welcome screen's first picture stays this long whatever the machine does.
constexpr double kWelcomePictureSeconds = 2.0;

// A start of `program` timed; with `afterFirstStart` the program is started once before on the same
// home, untimed, so the timed one is its second start.
void StartUntilShown(benchmark::State& state, const char* program, const char* argument, double fixedWait,
                     bool afterFirstStart = false) {
    double wall = 0;
    for (auto _ : state) {
        std::filesystem::path home;
        if (afterFirstStart) {
            static int homes = 0;
            home = std::filesystem::temp_directory_path() /
                   ("vexmor-bench-second-" + std::to_string(::getpid()) + "-" + std::to_string(++homes));
            vxbench::ChildProgram first(program, program, argument, home);
            if (first.Pid() <= 0 || !first.WaitForEnd().cleanly) {
                std::filesystem::remove_all(home);
                state.SkipWithError("the first start did not reach its first screen");
                return;
            }
        }
        vxbench::ChildProgram child(program, program, argument, home);
        if (child.Pid() <= 0) {
            if (!home.empty()) std::filesystem::remove_all(home);
            state.SkipWithError("the program beside the benchmark did not start");
            return;
        }
        const auto ended = child.WaitForEnd();
        if (!home.empty()) std::filesystem::remove_all(home);
        if (!ended.cleanly) {
            state.SkipWithError("the program did not reach its first screen and end there");
            return;
        }
        wall += ended.wallSeconds - fixedWait;
        state.SetIterationTime(ended.processorSeconds);
    }
    state.counters["wall_ms"] = benchmark::Counter(1e3 * wall / static_cast<double>(state.iterations()));
}

void TrivialWindowStart(benchmark::State& state) {
    StartUntilShown(state, "trivial_window", "--until-shown", 0);
}
void GlFrameWindowStart(benchmark::State& state) {
    StartUntilShown(state, "gl_frame_window", "--until-shown", 0);
}
void ClientFirstStart(benchmark::State& state) {
    StartUntilShown(state, "first_start_client", "", kWelcomePictureSeconds);
}
void ClientSecondStart(benchmark::State& state) {
    StartUntilShown(state, "first_start_client", "", kWelcomePictureSeconds, true);
}

BENCHMARK(TrivialWindowStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GlFrameWindowStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientFirstStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClientSecondStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the wall-clock counter beside the times.
class StartReporter : public vxbench::RatioReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto it = run.counters.find("wall_ms");
            if (it != run.counters.end() &&
                (run.run_type == Run::RT_Iteration ||
                 (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")))
                wall[run.run_name.str()] = it->second.value;
        }
        RatioReporter::ReportRuns(runs);
    }
    std::map<std::string, double> wall;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    StartReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string client = "ClientFirstStart/iterations:5/manual_time";
    const std::string second = "ClientSecondStart/iterations:5/manual_time";
    const std::string trivial = "TrivialWindowStart/iterations:5/manual_time";
    const std::string gl = "GlFrameWindowStart/iterations:5/manual_time";
    std::printf(
        "\nprocessor time of the client's first and second start up to its main menu against a trivial "
        "window program up to its window (aim: at most 8x), and against the same window drawing one "
        "textured OpenGL frame (aim: at most 3x and 2.5x)\n");
    vxbench::PrintRatio(reporter, client, trivial);
    vxbench::PrintRatio(reporter, client, gl);
    vxbench::PrintRatio(reporter, second, gl);
    for (const std::string& start : {client, second})
        if (reporter.wall.count(start) && reporter.wall.count(gl) && reporter.wall[gl] > 0)
            std::printf(
                "wall clock, less the welcome's %.0f-second picture: %.1f ms against %.1f ms = %.2fx  (%s)\n",
                kWelcomePictureSeconds, reporter.wall[start], reporter.wall[gl],
                reporter.wall[start] / reporter.wall[gl], vxbench::LoadNote().c_str());
    benchmark::Shutdown();
    return 0;
}
