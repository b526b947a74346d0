// Opening Review Transactions on a file of 100,000 recorded transfers (the window made, the file
// read, a line per transfer listed newest first) against reading the same file alone. Prints
// both and the ratio (aim: at most 3x: the window opens on the server's only thread).
#include "server/console/review_list.hpp"
#include "server/records/board_records.hpp"
#include "server/shell/server_logs.hpp"

#include "bench/bench_server_folder.hpp"
#include "bench/ratio_reporter.hpp"
#include "client/data/data_paths.hpp"
#include "platform/vbrt/owner_only_file.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace review_transactions_bench {

namespace fs = std::filesystem;
using namespace vx::server;

constexpr std::size_t kTransfers = 100000;

// The game system's folder with the recorded transfers written once.
vxbench::ServerBenchFolder& Folder() {
    static vxbench::ServerBenchFolder folder;
    static const bool written = [] {
        std::vector<clsTransaction> transfers;
        transfers.reserve(kTransfers);
        for (std::size_t i = 0; i < kTransfers; ++i)
            transfers.push_back(vxbench::BenchTransfer(i));
        vb::WriteOwnerOnlyFile(folder.File(kTransactionsFileName).string(), EncodeTransactions(transfers));
        return true;
    }();
    (void)written;
    return folder;
}

void ReadFileAlone(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        vb::Collection<clsTransaction> records;
        if (!monReadTransactionsFile(records) || records.Count() != static_cast<std::int64_t>(kTransfers))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(records);
    }
}

void OpenReviewTransactions(benchmark::State& state) {
    Folder();
    std::unique_ptr<FrmReviewList> window;
    for (auto _ : state) {
        window = std::make_unique<FrmReviewList>(TransactionsReview());
        window->LoadRecords();
        if (window->lstRecords.ListCount() != static_cast<int>(kTransfers)) state.SkipWithError("not listed");
        // Closing is not part of opening.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ReadFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenReviewTransactions)->Unit(benchmark::kMillisecond);

} // namespace review_transactions_bench

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nopening Review Transactions on 100,000 recorded transfers against reading the file alone "
                "(aim: at most 3x)\n");
    vxbench::PrintRatio(reporter, "OpenReviewTransactions", "ReadFileAlone");
    benchmark::Shutdown();
    return 0;
}
