// The cost of checking a stored password (both text forms, at the default iterations)
// against a check of a one-iteration hash (parsing and one derivation step), in one run.
#include "platform/sec/password_hash.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

namespace {

const std::string kPassword = "correct horse battery";

void VerifyCompact(benchmark::State& state) {
    const std::string stored = sec::HashPasswordCompact(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(sec::VerifyPassword(kPassword, stored));
}
BENCHMARK(VerifyCompact)->Unit(benchmark::kMillisecond);

void VerifyMarked(benchmark::State& state) {
    const std::string stored = sec::HashPassword(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(sec::VerifyPassword(kPassword, stored));
}
BENCHMARK(VerifyMarked)->Unit(benchmark::kMillisecond);

void VerifyOneIteration(benchmark::State& state) {
    const std::string stored = sec::HashPassword(kPassword, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(sec::VerifyPassword(kPassword, stored));
}
BENCHMARK(VerifyOneIteration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "VerifyCompact", "VerifyOneIteration");
    vxbench::PrintRatio(reporter, "VerifyMarked", "VerifyOneIteration");
    benchmark::Shutdown();
    return 0;
}
