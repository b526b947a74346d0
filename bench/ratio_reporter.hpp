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
