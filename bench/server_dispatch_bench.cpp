// The client's receive step over a realistic mix of the server's messages (change lists of
// other players, monster group states with their raw records, a list of 16 users): each unit
// unscrambled and checked, split, read and dispatched through a table of null handlers,
// against a plain split of the same payloads, in the same run; prints the ratio.
#include "client/net/server_dispatch.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"

#include "bench/ratio_reporter.hpp"

#include "bench/bench_records.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vx::MessageField;

using vxbench::Record;

struct Mix {
    std::vector<std::u16string> payloads;
    std::vector<std::u16string> units; // scrambled, as the ring holds them
    Mix() {
        for (int i = 0; i < 24; ++i)
            payloads.push_back(vx::ServerMessageText(
                48, vx::TextFields({std::to_string(100 + i), "|7|" + std::to_string(40 + i) +
                                                                 "|8|60|10|12|12|30|13|" + std::to_string(i) +
                                                                 "|19|5|31|True"})));
        for (int g = 0; g < 8; ++g) {
            std::vector<std::uint8_t> monsters;
            for (int s = 0; s < 4; ++s) {
                const auto one = Record(44, g * 4 + s);
                monsters.insert(monsters.end(), one.begin(), one.end());
            }
            payloads.push_back(
                vx::ServerMessageText(36, {MessageField::Text("2"), MessageField::Text(std::to_string(g)),
                                           MessageField::Raw(monsters), MessageField::Raw(Record(28, g))}));
        }
        std::vector<std::uint8_t> users;
        for (int u = 0; u < 16; ++u) {
            const auto one = Record(460, u);
            users.insert(users.end(), one.begin(), one.end());
        }
        payloads.push_back(vx::ServerMessageText(
            5, {MessageField::Text("1"), MessageField::Text("16"), MessageField::Raw(users)}));
        for (const auto& payload : payloads) {
            std::u16string unit = payload;
            vx::MangleMessage(unit);
            units.push_back(unit);
        }
    }
};

const Mix& TheMix() {
    static const Mix mix;
    return mix;
}

// A handler that reads what every handler reads first: the field count and the sub-code.
std::size_t fieldsRead = 0;
void NullHandler(vx::MessageReader& message) {
    fieldsRead += message.FieldCount();
    if (message.Has(1)) fieldsRead += static_cast<std::size_t>(message.LenientNumber(1) & 1);
}

const vx::DispatchTable& NullTable() {
    static const vx::DispatchTable table = [] {
        vx::DispatchTable t{};
        for (auto& entry : t)
            entry = {vx::DispatchKind::Handled, "NullHandler", &NullHandler};
        return t;
    }();
    return table;
}

void UnscrambleReadDispatch(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state) {
        for (const auto& unit : mix.units) {
            std::u16string message = unit;
            if (!vx::UnMangleMessage(message)) state.SkipWithError("a unit failed its check");
            benchmark::DoNotOptimize(vx::DispatchServerMessage(message, NullTable()));
        }
    }
    benchmark::DoNotOptimize(fieldsRead);
}
BENCHMARK(UnscrambleReadDispatch)->Unit(benchmark::kMicrosecond);

void PlainSplit(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state) {
        for (const auto& payload : mix.payloads) {
            const auto fields = vx::SplitMessage(payload);
            benchmark::DoNotOptimize(fields.data());
        }
    }
}
BENCHMARK(PlainSplit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return vxbench::RunAndPrintRatio(argc, argv, "UnscrambleReadDispatch", "PlainSplit");
}
