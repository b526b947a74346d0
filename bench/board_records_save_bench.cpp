// One save of the server's board records (10,000 recorded transfers and chat lines appended, a
// guild log of 10,000 entries rewritten) against writing the same bytes to the same number of
// files plainly: each through a temporary file, synced and renamed. Prints both and the ratio
// (aim: at most 1.5x: the save runs on the server's only thread every minute).
#include "server/records/board_records.hpp"
#include "server/shell/server_logs.hpp"

#include "bench/bench_server_folder.hpp"
#include "bench/ratio_reporter.hpp"
#include "client/data/data_paths.hpp"
#include "platform/vbrt/owner_only_file.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace vx::server;

constexpr std::size_t kRecords = 10000;

vxbench::ServerBenchFolder& Folder() {
    static vxbench::ServerBenchFolder folder;
    return folder;
}

vx::clsBaseMessage Line(std::size_t i) {
    vx::clsBaseMessage line;
    line.CharacterName = "Hero" + std::to_string(i % 97);
    line.QVUID = "0123456789ABCDEF" + std::to_string(i % 97);
    line.Message = line.CharacterName + " -- \"anyone for the third level? line " + std::to_string(i) + "\"";
    line.Time = "3/14/2026 3:09:26 PM";
    line.UserName = "Player" + std::to_string(i % 97);
    return line;
}

vx::clsGuildLogEntry LogEntry(std::size_t i) {
    return vx::clsGuildLogEntry{"3/14/2026 3:09:26 PM",
                                "0123456789ABCDEF",
                                "Hero made level " + std::to_string(i),
                                "Hero",
                                "Player",
                                static_cast<std::int32_t>(i),
                                static_cast<std::int16_t>(i % 12)};
}

void FillWaiting() {
    for (std::size_t i = 0; i < kRecords; ++i) {
        BoardRecords().RecordedTransfers.Add(vxbench::BenchTransfer(i));
        BoardRecords().MonitoredMessages.Add(Line(i));
    }
}

void FillGuildLog() {
    auto& entries = BoardRecords().GuildLogEntries;
    entries = {};
    for (std::size_t i = 0; i < kRecords; ++i)
        entries.Add(LogEntry(i), std::to_string(i));
}

void RemoveAppendFiles() {
    fs::remove(Folder().File(kTransactionsFileName));
    fs::remove(Folder().File(kMonitoredMessagesFileName));
}

// The slot's three writes, as the periodic save makes them; `fresh`: onto append files that do
// not exist yet, else onto files that grow by every save (an append does not read them).
void Saves(benchmark::State& state, bool fresh) {
    Folder();
    FillGuildLog();
    FileBoardRecords records;
    RemoveAppendFiles();
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) RemoveAppendFiles();
        FillWaiting();
        state.ResumeTiming();
        if (records.monWriteGuildLogFile() != WriteResult::Written ||
            records.monWriteMessageFile() != WriteResult::Written ||
            records.monWriteTransactionsFile() != WriteResult::Written)
            state.SkipWithError("a write failed");
    }
}

void BoardSave(benchmark::State& state) {
    Saves(state, true);
}

void BoardSaveOntoLongFiles(benchmark::State& state) {
    Saves(state, false);
}

// The same bytes, each file through a temporary file, synced and renamed.
void PlainSave(benchmark::State& state) {
    Folder();
    std::vector<clsTransaction> transfers;
    std::vector<vx::clsBaseMessage> lines;
    GuildLogFile log;
    for (std::size_t i = 0; i < kRecords; ++i) {
        transfers.push_back(vxbench::BenchTransfer(i));
        lines.push_back(Line(i));
        log.entries.push_back(LogEntry(i));
    }
    const auto transferBytes = EncodeTransactions(transfers);
    const auto lineBytes = EncodeMonitoredMessages(lines);
    const auto logBytes = EncodeGuildLogFile(log);
    for (auto _ : state) {
        vb::WriteOwnerOnlyFile((Folder().path / "plain-log").string(), logBytes);
        vb::WriteOwnerOnlyFile((Folder().path / "plain-lines").string(), lineBytes);
        vb::WriteOwnerOnlyFile((Folder().path / "plain-transfers").string(), transferBytes);
    }
}

BENCHMARK(PlainSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardSaveOntoLongFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\none save of 10,000 records in each board collection against the same bytes written plainly "
        "(aim: at most 1.5x)\n");
    vxbench::PrintRatio(reporter, "BoardSave", "PlainSave");
    vxbench::PrintRatio(reporter, "BoardSaveOntoLongFiles", "PlainSave");
    benchmark::Shutdown();
    return 0;
}
