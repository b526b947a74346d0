// The server's receive step over a realistic mix of what clients send (chat lines, movements as
// user-info change lists, a list of 16 user records): each line's check value, unframing, the
// reading of its code and fields and the route through the log-in gate to its entry, against
// the two scrambling calls alone (the check value and the unscrambling) over the same bytes,
// in the same run; prints both, the ratio and the goal line "message-mix".
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"

#include "bench/ratio_reporter.hpp"
#include "client/data/sec_library.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"

#include "bench/bench_records.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vx::MessageField;

using vxbench::Record;

// The lines as the ring holds them: the framed units' bytes without the end mark.
struct Mix {
    std::vector<std::vector<std::uint8_t>> lines;
    Mix() {
        std::vector<std::u16string> payloads;
        for (int i = 0; i < 12; ++i)
            payloads.push_back(vx::ServerMessageText(
                4, vx::TextFields({"0", "Bea: meet me at the fountain on level " + std::to_string(i)})));
        for (int i = 0; i < 24; ++i)
            payloads.push_back(
                vx::ServerMessageText(5, vx::TextFields({"2", "|7|" + std::to_string(40 + i) +
                                                                  "|8|60|10|12|13|" + std::to_string(i)})));
        std::vector<std::uint8_t> users;
        for (int u = 0; u < 16; ++u) {
            const auto one = Record(460, u);
            users.insert(users.end(), one.begin(), one.end());
        }
        payloads.push_back(vx::ServerMessageText(
            5, {MessageField::Text("1"), MessageField::Text("16"), MessageField::Raw(users)}));
        for (const auto& payload : payloads) {
            std::vector<std::uint8_t> bytes = vx::WireBytes(payload);
            bytes.resize(bytes.size() - vx::EndMarkBytes().size());
            lines.push_back(std::move(bytes));
        }
    }
};

const Mix& TheMix() {
    static const Mix mix;
    return mix;
}

// An entry that reads what every entry reads first: the field count and the sub-code.
std::size_t fieldsRead = 0;
void NullEntry(vx::server::ClientMessage& message) {
    fieldsRead += message.fields.FieldCount();
    if (message.fields.Has(1)) fieldsRead += static_cast<std::size_t>(message.fields.LenientNumber(1) & 1);
}

void CheckReadRoute(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state) {
        for (const auto& line : mix.lines)
            if (vx::server::ReadClientMessage(1, line) != vx::server::MessageOutcome::Served)
                state.SkipWithError("a line was not served");
    }
    benchmark::DoNotOptimize(fieldsRead);
}
BENCHMARK(CheckReadRoute)->Unit(benchmark::kMicrosecond);

// The scrambling library's two calls over the same units: unscrambling, then the check value of
// what follows the separator.
void ScramblingCalls(benchmark::State& state) {
    const Mix& mix = TheMix();
    const std::int32_t seed = vx::FixedSeed();
    for (auto _ : state) {
        for (const auto& line : mix.lines) {
            std::u16string units = vx::BytesToUnits(std::vector<std::uint8_t>(line.begin(), line.end()));
            vx::SecMangleString(std::span<char16_t>(units.data(), units.size()), seed);
            const std::size_t separator = units.find(vx::kFieldSeparator);
            const std::vector<std::uint8_t> payload =
                vx::UnitsToBytes(std::u16string_view(units).substr(separator + vx::kFieldSeparator.size()));
            benchmark::DoNotOptimize(vx::SecVerify(payload, seed));
        }
    }
}
BENCHMARK(ScramblingCalls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vx::server::RequestConnection(1);
    vx::server::ServerConnection(1)->LoggedIn = true;
    for (const int code : {4, 5})
        vx::server::InstallMessageHandler(static_cast<vx::MessageCode>(code), NullEntry);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "CheckReadRoute", "ScramblingCalls");
    vxbench::PrintRatio(reporter, "CheckReadRoute", "ScramblingCalls", true);
    // On the processor time: both sides run on one thread, and a busy machine takes turns from
    // either at random, which the wall clock counts.
    const double scrambling = vxbench::CpuTimeOf(reporter, "ScramblingCalls");
    if (scrambling > 0)
        vxbench::PrintGoal("message-mix", vxbench::CpuTimeOf(reporter, "CheckReadRoute") / scrambling,
                           vxbench::Bound::AtMost, 1.5);
    benchmark::Shutdown();
    return 0;
}
