// Keeps each benchmark's time per iteration so a program can print ratios against
// its baseline at the end of the run. With --benchmark_repetitions the median is kept, so one
// disturbed repetition on a busy machine does not decide the ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vxbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.str())) {
                times[run.run_name.str()] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians.insert(run.run_name.str());
                times[run.run_name.str()] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    // The same on the processor time of the benchmark's thread: a busy machine takes turns
    // from a single-threaded benchmark that the wall clock counts and this does not.
    std::map<std::string, double> cpuTimes;
    std::set<std::string> medians;
};

// The time per iteration of a benchmark of the run; 0 when it did not run.
inline double TimeOf(const RatioReporter& reporter, const std::string& name) {
    const auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
}

// The processor time per iteration (of every thread of the program when the benchmark measures
// the process's time); 0 when it did not run.
inline double CpuTimeOf(const RatioReporter& reporter, const std::string& name) {
    const auto it = reporter.cpuTimes.find(name);
    return it == reporter.cpuTimes.end() ? 0.0 : it->second;
}

// The machine's load as the figures are printed (the mean of runnable tasks over the last minute),
// to be read beside them: a ratio taken on a busy machine says less.
inline std::string LoadNote() {
    double load[1] = {0};
    char text[32];
    std::snprintf(text, sizeof text, "load %.2f", getloadavg(load, 1) == 1 ? load[0] : -1.0);
    return text;
}

// The machine's load as /proc/loadavg tells it (the means over one, five and fifteen minutes),
// or LoadNote's figure where that file is missing.
inline std::string LoadAverages() {
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        double one = 0, five = 0, fifteen = 0;
        const int read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen);
        std::fclose(file);
        if (read == 3) {
            char text[64];
            std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", one, five, fifteen);
            return text;
        }
    }
    return LoadNote();
}

enum class Bound { AtMost, AtLeast };

// One goal's line, the same in every benchmark so a script can read them all:
// "goal <name>: ratio <x> (at most <y>)  <met or missed>  (load ...)". Nothing when the ratio
// could not be measured (0 or less).
inline void PrintGoal(const std::string& name, double ratio, Bound bound, double limit) {
    if (!(ratio > 0)) return;
    const bool met = bound == Bound::AtMost ? ratio <= limit : ratio >= limit;
    std::printf("goal %s: ratio %.3f (%s %.2f)  %s  (%s)\n", name.c_str(), ratio,
                bound == Bound::AtMost ? "at most" : "at least", limit, met ? "met" : "MISSED",
                LoadAverages().c_str());
    std::fflush(stdout);
}

// Prints "<measured>: <time> against <baseline>: <time> = <ratio>x (load)" (times in the unit of
// the benchmarks); nothing when either is missing.
// With `processorTime` the times are the benchmarks' processor times.
inline void PrintRatio(const RatioReporter& reporter, const std::string& measured,
                       const std::string& baseline, bool processorTime = false) {
    const auto& times = processorTime ? reporter.cpuTimes : reporter.times;
    const auto m = times.find(measured);
    const auto b = times.find(baseline);
    if (m == times.end() || b == times.end() || b->second <= 0) return;
    std::printf("%-40s %10.3f  against  %-36s %10.3f  = %.2fx  (%s)\n", measured.c_str(), m->second,
                baseline.c_str(), b->second, m->second / b->second, LoadNote().c_str());
}

// A length in seconds the program takes besides the benchmark library's options: `--<name>=N` on
// the command line (taken out of the arguments), else the environment variable, else `fallback`.
inline int SecondsOption(int& argc, char** argv, const std::string& name, const char* variable,
                         int fallback) {
    int seconds = fallback;
    if (const char* env = std::getenv(variable)) seconds = std::atoi(env);
    const std::string flag = "--" + name + "=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(flag, 0) == 0)
            seconds = std::atoi(argv[i] + flag.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return seconds;
}

// The main of a benchmark program that compares one benchmark with one baseline.
inline int RunAndPrintRatio(int argc, char** argv, const std::string& measured, const std::string& baseline) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, measured, baseline);
    benchmark::Shutdown();
    return 0;
}

} // namespace vxbench
