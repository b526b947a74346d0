// Keeps each benchmark's real time so a program can print the ratio of two of them
// after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vxbench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "<label>: <ratio>" of two benchmarks' times when both ran.
    void PrintRatio(const std::string& label, const std::string& measured,
                    const std::string& baseline) const {
        const auto m = times.find(measured), b = times.find(baseline);
        if (m != times.end() && b != times.end() && b->second > 0)
            std::printf("%s: %.2f\n", label.c_str(), m->second / b->second);
    }
    std::map<std::string, double> times;
};

} // namespace vxbench
