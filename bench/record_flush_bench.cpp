// What making confirmed records durable costs a chat burst: two `vexmor-server --unattended`
// in one run, one recording the chat lines said to all and the transfers (each line journalled
// and flushed before it is relayed, one flush covering the lines that wait together), one
// recording nothing. A pair of players on each sends lines to all (and gifts, answered) in
// windows of 64, and one at a time (each line a flush of its own); prints each recorded burst
// against the same burst unrecorded.
#include "bench/ratio_reporter.hpp"

#include "tests/support/protocol_client/protocol_messages.hpp"
#include "tests/support/protocol_client/soak_driver.hpp"
#include "tests/support/server_process.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using vxproto::Bytes;
using vxproto::Millis;
using vxproto::ProtocolClient;

// A Pair is one running server with two logged-in players, and main starts two of them that differ
// in recording alone. StartPair brings up the home, the server and the logins in that order, and
// thePairs lets the benchmarks pick a pair by their first argument. Each iteration sends one
// window of messages and ends when the last of them has been read at the other end, so its time
// covers the whole way through the server. The connections stay open across all benchmarks, so
// each iteration has to read its own messages to the end before the next one starts counting.
struct Pair {
    // Members are destroyed in reverse order: the connections, then the server, then the home it
    // was started with.
    std::unique_ptr<vxtest::ServerHome> home;
    std::unique_ptr<vxtest::ServerProcess> server;
    ProtocolClient sender, receiver;
    int senderId = 0, receiverId = 0;
    bool ready = false;
};
// These point to locals of main and are set before the benchmarks run; a null entry makes a
// benchmark skip with an error.
Pair* thePairs[2] = {nullptr, nullptr}; // unrecorded, recorded

bool StartPair(Pair& pair, bool recorded) {
    pair.home = std::make_unique<vxtest::ServerHome>(VEXMOR_PACKED_SYSTEM);
    if (!pair.home->Error().empty()) return false;
    vxtest::ServerOptions options;
    options.logging = false;
    // The one setting that differs between the two servers; the limits below are the same for
    // both.
    options.recordChatAndTransfers = recorded;
    options.settings = {{"ServerFloodMessages", "1000000"},
                        {"ServerFloodBytes", "1000000000"},
                        {"ServerOpenRequests", "1000"}};
    if (!pair.home->Configure(options)) return false;
    pair.server = std::make_unique<vxtest::ServerProcess>();
    if (!pair.server->Start(VEXMOR_SERVER_PROGRAM)) return false;
    // A first connection asks for the version with empty fields; the code, version and name in the
    // answer become the credentials of both players, so none of them is written down here.
    ProtocolClient probe;
    probe.Connect("127.0.0.1", pair.server->Port());
    probe.Send(vxproto::send::Version("", "", ""));
    const auto answer = probe.ReadCode(2);
    const auto version = answer ? vxproto::read::Version(*answer) : std::nullopt;
    if (!version) return false;
    const vxproto::Credentials credentials{version->code, version->version, version->name, ""};
    if (!pair.sender.Connect("127.0.0.1", pair.server->Port()) ||
        !pair.receiver.Connect("127.0.0.1", pair.server->Port()))
        return false;
    pair.senderId =
        vxproto::LogInSteps(pair.sender, credentials, "Sender", vxproto::InstallationId(0xC1), "s-pw");
    pair.receiverId =
        vxproto::LogInSteps(pair.receiver, credentials, "Receiver", vxproto::InstallationId(0xC2), "r-pw");
    // An id of 0 or less counts as a failed login.
    pair.ready = pair.senderId > 0 && pair.receiverId > 0;
    return pair.ready;
}

// Keep-alive pings read on the way are answered, so no one is dropped as silent.
std::optional<vxproto::Message> ReadAnswering(ProtocolClient& client) {
    // Each read waits up to 5 seconds, and a ping starts a new wait. An empty result means no
    // message came.
    for (;;) {
        auto m = client.Read(Millis(5000));
        if (!m || m->Code() != 8) return m;
        client.Send(vxproto::send::Ping());
    }
}

// Lines to all, `window` at a time; arg 0: recorded or not, arg 1: the window.
void BM_ChatToAll(benchmark::State& state) {
    Pair* pair = thePairs[state.range(0)];
    if (!pair || !pair->ready) {
        state.SkipWithError("the pair did not log in");
        return;
    }
    const int window = static_cast<int>(state.range(1));
    // The frames are built once, outside the timed loop, and joined so that one send carries the
    // whole window.
    const Bytes unit = vxproto::Frame(vxproto::send::Chat(0, 0, std::string(64, 'r')));
    Bytes bytes;
    for (int i = 0; i < window; ++i)
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    for (auto _ : state) {
        if (!pair->sender.SendBytes(bytes)) {
            state.SkipWithError("the sender's connection failed");
            return;
        }
        // Messages with other codes are read and passed over. With a window of 1 the next line is
        // not sent before this one has arrived, so no two lines can share a flush.
        for (int got = 0; got < window;) {
            const auto m = ReadAnswering(pair->receiver);
            if (!m) {
                state.SkipWithError("a line did not arrive");
                return;
            }
            if (m->Code() == 4) ++got;
        }
        // Empties what has come in for the sender without waiting, so it does not pile up over the
        // iterations, and answers the pings among it.
        while (auto m = pair->sender.Read(Millis(0)))
            if (m->Code() == 8) pair->sender.Send(vxproto::send::Ping());
    }
    state.SetItemsProcessed(state.iterations() * window);
}
BENCHMARK(BM_ChatToAll)
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Gifts, 64 at a time, each answered: every request a transfer record when recorded.
void BM_Gifts(benchmark::State& state) {
    Pair* pair = thePairs[state.range(0)];
    if (!pair || !pair->ready) {
        state.SkipWithError("the pair did not log in");
        return;
    }
    constexpr int kWindow = 64;
    // Amounts run on from window to window, 1 to 64, then 65 to 128, so no two gifts of one run
    // ask for the same amount.
    long long amount = 1;
    for (auto _ : state) {
        Bytes requests;
        for (int i = 0; i < kWindow; ++i) {
            const Bytes unit = vxproto::Frame(vxproto::send::GiveGold(pair->receiverId, amount + i));
            requests.insert(requests.end(), unit.begin(), unit.end());
        }
        amount += kWindow;
        pair->sender.SendBytes(requests);
        // Answers are gathered and sent together once all 64 requests have arrived, so they reach
        // the server as a burst too.
        Bytes answers;
        for (int got = 0; got < kWindow;) {
            const auto m = ReadAnswering(pair->receiver);
            if (!m) {
                state.SkipWithError("a gift did not arrive");
                return;
            }
            const auto request = vxproto::read::Request(*m);
            const auto value = vxproto::FieldNumber(*m, 2);
            if (m->Code() != 12 || !request || !value) continue;
            // The answer carries the sender and the amount read from the request itself, so it
            // matches whatever order the requests arrive in.
            const Bytes unit = vxproto::Frame(vxproto::send::GiveGoldAnswer(request->sender, 1, *value));
            answers.insert(answers.end(), unit.begin(), unit.end());
            ++got;
        }
        pair->receiver.SendBytes(answers);
        // Waiting for all 64 answers keeps this window's messages out of the next iteration's
        // count.
        for (int got = 0; got < kWindow;) {
            const auto m = ReadAnswering(pair->sender);
            if (!m) {
                state.SkipWithError("an answer did not arrive");
                return;
            }
            if (m->Code() == 13) ++got;
        }
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_Gifts)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Pair plain, recorded;
    // If either pair fails to start, nothing is measured, since a ratio needs both.
    if (!StartPair(plain, false) || !StartPair(recorded, true)) {
        std::fprintf(stderr, "a server or its players did not start\n");
        return 1;
    }
    thePairs[0] = &plain;
    thePairs[1] = &recorded;
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times are for a whole window, not a line: 150 us recorded against 100 us unrecorded prints
    // 1.500. TimeOf gives 0 for a benchmark that did not run, for example when filtered out, and
    // then the line is left out.
    const auto ratio = [&](const std::string& name, const std::string& of, const std::string& against) {
        const double with = vxbench::TimeOf(reporter, of + "/real_time");
        const double without = vxbench::TimeOf(reporter, against + "/real_time");
        if (with > 0 && without > 0)
            std::printf("%s: recorded %.1f us, unrecorded %.1f us, ratio %.3f  (%s)\n", name.c_str(), with,
                        without, with / without, vxbench::LoadNote().c_str());
    };
    // The names follow the registered arguments, recorded first and then the window, so they must
    // change together with the Args above.
    ratio("chat to all, 64 lines a window", "BM_ChatToAll/1/64", "BM_ChatToAll/0/64");
    ratio("chat to all, one line at a time", "BM_ChatToAll/1/1", "BM_ChatToAll/0/1");
    ratio("gifts, 64 a window, answered", "BM_Gifts/1", "BM_Gifts/0");
    benchmark::Shutdown();
    return 0;
}
