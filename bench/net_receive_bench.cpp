// The client's receive path over a realistic mix of server messages (change lists of
// remote users, monster group states with their raw records, a list of 16 users, chat
// lines): unscramble, check, split and read every field, against a plain split of the same
// payloads, in the same run; prints the ratio.
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"

#include "bench/bench_messages.hpp"
#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vx::MessageField;

std::vector<std::u16string> Payloads() {
    std::vector<std::u16string> payloads;
    for (int i = 0; i < 40; ++i) {
        // A remote user's change list: entry numbers and values.
        std::vector<std::string> change = {std::to_string(i % 16)};
        for (int entry = 0; entry < 12; ++entry) {
            change.push_back(std::to_string(entry));
            change.push_back(std::to_string((i * 37 + entry * 11) % 500));
        }
        payloads.push_back(vx::ServerMessageText(48, vx::TextFields(change)));
    }
    for (int i = 0; i < 20; ++i) {
        // A monster group's state: its number, times and four raw monster records.
        std::vector<MessageField> fields = {MessageField::Text("1"), MessageField::Text(std::to_string(i)),
                                            MessageField::Text("12.5"), MessageField::Text("3.25")};
        for (int m = 0; m < 4; ++m) {
            std::vector<std::uint8_t> record(120);
            for (std::size_t b = 0; b < record.size(); ++b)
                record[b] = static_cast<std::uint8_t>((i * 7 + m * 13 + b) % 251);
            fields.push_back(MessageField::Raw(record));
        }
        payloads.push_back(vx::ServerMessageText(36, fields));
    }
    {
        // The user list: 16 users of name, character, guild, level and place.
        std::vector<std::string> users = {"16"};
        for (int u = 0; u < 16; ++u)
            for (const std::string& field :
                 {"Player" + std::to_string(u), "Hero of " + std::to_string(u), std::to_string(u % 6),
                  std::to_string(10 + u), std::to_string(u * 3)})
                users.push_back(field);
        payloads.push_back(vx::ServerMessageText(5, vx::TextFields(users)));
    }
    for (int i = 0; i < 10; ++i)
        payloads.push_back(
            vx::ServerMessageText(4, vx::TextFields({"Player" + std::to_string(i),
                                                     "Anyone for the fourth level? Meet at the stairs."})));
    return payloads;
}

struct Mix {
    std::vector<std::u16string> payloads = Payloads();
    std::vector<std::u16string> units;
    Mix() {
        for (const auto& payload : payloads) {
            std::u16string unit = payload;
            vx::MangleMessage(unit);
            units.push_back(unit);
        }
    }
};

Mix& TheMix() {
    static Mix mix;
    return mix;
}

void UnscrambleCheckSplitRead(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& received : mix.units) {
            std::u16string unit = received;
            if (!vx::UnMangleMessage(unit)) std::abort();
            vx::MessageReader message(unit);
            total += static_cast<std::size_t>(message.Code());
            for (std::size_t field = 1; field < message.FieldCount(); ++field) {
                total += static_cast<std::size_t>(message.LenientNumber(field));
                total += message.Text(field).size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(UnscrambleCheckSplitRead)->Unit(benchmark::kMicrosecond);

void PlainSplit(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state)
        benchmark::DoNotOptimize(vxbench::SplitFieldUnits(mix.payloads));
}
BENCHMARK(PlainSplit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return vxbench::RunAndPrintRatio(argc, argv, "UnscrambleCheckSplitRead", "PlainSplit");
}
