// The server under load, as a black box: `vexmor-server --unattended` on a home of its own,
// sixteen players trading gifts (request and answer relays), chatting and moving at a player's
// pace while 184 more clients pass the ban and version checks, ask for the description, the
// user count and an echo, are refused log-in while the server is full, and connect again; a
// stand-in master server receives the server's listings. Prints the relay latency (sender's
// send to target's receive: p50, p99, largest), the server's share of a core and its memory
// after warm-up and at the end. Then a closing burst: one pair of players relays as fast as
// the server takes it, beside a plain loopback echo server fed units of the same sizes and the
// least framed relay (bench/framed_relay.hpp), in the same run; prints the throughput ratios,
// and the burst again with 16 and with 200 connections open. Goal lines "relay-vs-framed" (the
// server's throughput over the framed relay's at 64 characters) and "relay-200-vs-16" (a
// relay's time with 200 connections open over that with 16).
//
// The soak lasts ten minutes; --soak_seconds=N (or VEXMOR_SOAK_SECONDS) sets another length.
#include "bench/framed_relay.hpp"
#include "bench/loopback_server.hpp"
#include "bench/ratio_reporter.hpp"

#include "tests/support/protocol_client/protocol_messages.hpp"
#include "tests/support/protocol_client/soak_driver.hpp"
#include "tests/support/protocol_client/stand_in_master.hpp"
#include "tests/support/server_process.hpp"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vxproto::Bytes;
using vxproto::Millis;
using vxproto::ProtocolClient;

constexpr int kWindow = 64; // units in flight in one burst iteration

struct Burst {
    ProtocolClient sender, receiver;
    int receiverId = 0;
    bool ready = false;
};
Burst* theBurst = nullptr;
vxtest::ServerProcess* theServer = nullptr;

// A plain loopback echo server: every byte read is written back; no game code.
class EchoServer final : public vxbench::LoopbackServer {
  public:
    EchoServer() { Start(); }
    ~EchoServer() override { Stop(); }

  private:
    void Run() override {
        const int fd = Accept();
        if (fd < 0) return;
        std::vector<char> buffer(65536);
        while (!Stopping()) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w =
                    ::send(fd, buffer.data() + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
                if (w <= 0) break;
                sent += w;
            }
        }
        ::close(fd);
    }
};
EchoServer* theEcho = nullptr;
ProtocolClient* echoClient = nullptr;

std::u16string BurstPayload(int target, int characters) {
    return vxproto::send::Chat(target, 0, std::string(static_cast<std::size_t>(characters), 'r'));
}

// kWindow private lines of `characters` from the sender, all of them in at the receiver.
void RelayWindows(benchmark::State& state, Burst& pair, int characters) {
    const Bytes unit = vxproto::Frame(BurstPayload(pair.receiverId, characters));
    Bytes window;
    for (int i = 0; i < kWindow; ++i)
        window.insert(window.end(), unit.begin(), unit.end());
    for (auto _ : state) {
        if (!pair.sender.SendBytes(window)) {
            state.SkipWithError("the sender's connection failed");
            return;
        }
        for (int got = 0; got < kWindow;) {
            const auto m = pair.receiver.Read(Millis(5000));
            if (!m) {
                state.SkipWithError("a relay did not arrive");
                return;
            }
            if (m->Code() == 4) ++got;
            if (m->Code() == 8) pair.receiver.Send(vxproto::send::Ping());
        }
        while (auto m = pair.sender.Read(Millis(0)))
            if (m->Code() == 8) pair.sender.Send(vxproto::send::Ping());
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
    state.SetBytesProcessed(state.iterations() * kWindow * static_cast<long long>(unit.size()));
}

// One pair of players: kWindow private lines out, all of them in at the other end.
void BM_RelayBurst(benchmark::State& state) {
    if (!theBurst || !theBurst->ready) {
        state.SkipWithError("the burst pair did not log in");
        return;
    }
    const double cpuBefore = theServer->ProcessorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    RelayWindows(state, *theBurst, static_cast<int>(state.range(0)));
    // How busy the server was meanwhile: a low share says it waits between messages.
    state.counters["server_core_share"] =
        (theServer->ProcessorSeconds() - cpuBefore) /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
}
BENCHMARK(BM_RelayBurst)->Arg(64)->Arg(512)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same pair's burst of 64-character lines with the server holding `connections` connections
// in all: the pair and clients that connected and wait (as clients do before they log in).
class Crowd {
  public:
    // False when the server did not take them all.
    bool Resize(int port, int count) {
        clients_.clear();
        for (int i = 0; i < count; ++i) {
            ProtocolClient& c = clients_.emplace_back();
            // A few to an address: the server holds only so many waiting from one.
            c.SetSourceAddress("127.0.5." + std::to_string(1 + i / 8));
            if (!c.Connect("127.0.0.1", port) || !c.Send(vxproto::send::UserCount())) return false;
        }
        // Each answered: the server holds the connection.
        for (ProtocolClient& c : clients_)
            if (!c.ReadCode(3)) return false;
        return true;
    }

  private:
    std::vector<ProtocolClient> clients_;
};
Crowd* theCrowd = nullptr;

void BM_RelayAmongConnections(benchmark::State& state) {
    if (!theBurst || !theBurst->ready || !theCrowd) {
        state.SkipWithError("the burst pair did not log in");
        return;
    }
    if (!theCrowd->Resize(theServer->Port(), static_cast<int>(state.range(0)) - 2)) {
        state.SkipWithError("the server did not hold the waiting connections");
        return;
    }
    RelayWindows(state, *theBurst, 64);
}
BENCHMARK(BM_RelayAmongConnections)->Arg(16)->Arg(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same pair's lines through the least framed relay.
Burst* theFramedPair = nullptr;
void BM_FramedRelayBurst(benchmark::State& state) {
    if (!theFramedPair || !theFramedPair->ready) {
        state.SkipWithError("no framed relay");
        return;
    }
    RelayWindows(state, *theFramedPair, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FramedRelayBurst)->Arg(64)->Arg(512)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Gifts instead of chat lines: kWindow requests out, the target answers each, every answer
// back; 2 x kWindow relays a window. Set beside the chat burst, it shows what the chat path costs.
void BM_GiftBurst(benchmark::State& state) {
    if (!theBurst || !theBurst->ready) {
        state.SkipWithError("the burst pair did not log in");
        return;
    }
    long long amount = 1;
    const double cpuBefore = theServer->ProcessorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Bytes window;
        for (int i = 0; i < kWindow; ++i) {
            const Bytes unit = vxproto::Frame(vxproto::send::GiveGold(theBurst->receiverId, amount + i));
            window.insert(window.end(), unit.begin(), unit.end());
        }
        amount += kWindow;
        if (!theBurst->sender.SendBytes(window)) {
            state.SkipWithError("the sender's connection failed");
            return;
        }
        Bytes answers;
        for (int got = 0; got < kWindow;) {
            const auto m = theBurst->receiver.Read(Millis(5000));
            if (!m) {
                state.SkipWithError("a gift did not arrive");
                return;
            }
            if (m->Code() == 8) theBurst->receiver.Send(vxproto::send::Ping());
            if (m->Code() != 12) continue;
            const auto request = vxproto::read::Request(*m);
            const auto value = vxproto::FieldNumber(*m, 2);
            if (!request || !value) continue;
            const Bytes unit = vxproto::Frame(vxproto::send::GiveGoldAnswer(request->sender, 1, *value));
            answers.insert(answers.end(), unit.begin(), unit.end());
            ++got;
        }
        theBurst->receiver.SendBytes(answers);
        for (int got = 0; got < kWindow;) {
            const auto m = theBurst->sender.Read(Millis(5000));
            if (!m) {
                state.SkipWithError("an answer did not arrive");
                return;
            }
            if (m->Code() == 8) theBurst->sender.Send(vxproto::send::Ping());
            if (m->Code() == 13) ++got;
        }
    }
    state.counters["server_core_share"] =
        (theServer->ProcessorSeconds() - cpuBefore) /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.SetItemsProcessed(state.iterations() * 2 * kWindow);
}
BENCHMARK(BM_GiftBurst)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same units through the plain echo server.
void BM_EchoBurst(benchmark::State& state) {
    if (!echoClient || !echoClient->Connected()) {
        state.SkipWithError("no echo server");
        return;
    }
    const Bytes unit = vxproto::Frame(BurstPayload(2, static_cast<int>(state.range(0))));
    Bytes window;
    for (int i = 0; i < kWindow; ++i)
        window.insert(window.end(), unit.begin(), unit.end());
    std::vector<std::uint8_t> back(65536);
    for (auto _ : state) {
        if (!echoClient->SendBytes(window)) {
            state.SkipWithError("the echo connection failed");
            return;
        }
        std::size_t got = 0;
        while (got < window.size()) {
            pollfd p{echoClient->Fd(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) {
                state.SkipWithError("the echo stopped");
                return;
            }
            const ssize_t n = ::recv(echoClient->Fd(), back.data(), back.size(), 0);
            if (n <= 0) {
                state.SkipWithError("the echo closed");
                return;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
    state.SetBytesProcessed(state.iterations() * kWindow * static_cast<long long>(unit.size()));
}
BENCHMARK(BM_EchoBurst)->Arg(64)->Arg(512)->UseRealTime()->Unit(benchmark::kMicrosecond);

int SoakSeconds(int& argc, char** argv) {
    return std::max(vxbench::SecondsOption(argc, argv, "soak_seconds", "VEXMOR_SOAK_SECONDS", 600), 5);
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = SoakSeconds(argc, argv);
    benchmark::Initialize(&argc, argv);

    vxproto::StandInMaster master;
    vxtest::ServerHome home(VEXMOR_PACKED_SYSTEM);
    if (!home.Error().empty()) {
        std::fprintf(stderr, "no server home: %s\n", home.Error().c_str());
        return 1;
    }
    vxtest::ServerOptions options;
    options.masterPort = master.Port();
    options.logging = false;
    // Room for the 184 clients that come and go, and for the closing burst.
    options.settings = {{"ServerPendingConnections", "512"}, {"ServerPendingPerAddress", "16"},
                        {"ServerLoginAttempts", "1000000"},  {"ServerFloodMessages", "1000000"},
                        {"ServerFloodBytes", "1000000000"},  {"ServerOpenRequests", "1000"}};
    home.Configure(options);
    vxtest::ServerProcess server;
    if (!server.Start(VEXMOR_SERVER_PROGRAM)) {
        std::fprintf(stderr, "the server did not start:\n%s\n", server.Output().c_str());
        return 1;
    }
    vxproto::Credentials credentials;
    {
        ProtocolClient probe;
        probe.Connect("127.0.0.1", server.Port());
        probe.Send(vxproto::send::Version("", "", ""));
        const auto answer = probe.ReadCode(2);
        const auto version = answer ? vxproto::read::Version(*answer) : std::nullopt;
        if (!version) {
            std::fprintf(stderr, "the server told no system\n");
            return 1;
        }
        credentials = {version->code, version->version, version->name, ""};
    }

    // The soak.
    vxproto::SoakOptions soak;
    soak.port = server.Port();
    soak.credentials = credentials;
    soak.players = 16;
    soak.extras = 184;
    soak.duration = std::chrono::seconds(seconds);
    soak.giftsPerSecond = 2;
    soak.chatsPerSecond = 0.2;
    soak.movesPerSecond = 1;
    soak.playerNet = 2;
    soak.extraNet = 3;
    const auto start = std::chrono::steady_clock::now();
    const auto warm = start + std::chrono::seconds(std::max(5, seconds / 10));
    long warmKb = -1, peakKb = 0;
    double warmCpu = -1;
    auto warmAt = start;
    soak.tick = [&] {
        const long kb = server.ResidentKb();
        peakKb = std::max(peakKb, kb);
        if (warmKb < 0 && std::chrono::steady_clock::now() >= warm) {
            warmKb = kb;
            warmCpu = server.ProcessorSeconds();
            warmAt = std::chrono::steady_clock::now();
        }
    };
    std::printf("soak: 16 players and 184 more clients for %d s on 127.0.0.1 port %d\n", seconds,
                server.Port());
    std::fflush(stdout);
    const auto result = vxproto::RunSoak(soak);
    const double cpuShare = (server.ProcessorSeconds() - warmCpu) /
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - warmAt).count();
    const long endKb = server.ResidentKb();
    const double p50 = vxproto::Percentile(result.latencyMs, 0.50);
    const double p99 = vxproto::Percentile(result.latencyMs, 0.99);
    const double largest = vxproto::Percentile(result.latencyMs, 1.0);
    if (!result.error.empty()) std::printf("soak error: %s\n", result.error.c_str());
    std::printf(
        "gifts sent %lld, received %lld, answered %lld, out of order %lld, twice %lld, unanswered %lld\n",
        result.giftsSent, result.giftsReceived, result.answersReceived, result.outOfOrder, result.duplicates,
        result.missing);
    std::printf("chat lines received %lld, moves received %lld\n", result.chatsReceived,
                result.movesReceived);
    std::printf("extra clients: %lld rounds, %lld refused as full, %lld otherwise\n", result.extraCycles,
                result.extrasRefusedFull, result.extrasOtherwise);
    std::printf("master server visits: %zu\n", master.VisitCount());
    std::printf("relay latency ms: p50 %.3f  p99 %.3f  largest %.3f  (goal: p99 under 50)\n", p50, p99,
                largest);
    std::printf("server's share of a core after warm-up: %.1f %%\n", 100 * cpuShare);
    std::printf("server memory: after warm-up %ld kB, at the end %ld kB (%+.1f %%), largest %ld kB  (goal: "
                "within 10 %%)\n",
                warmKb, endKb,
                warmKb > 0 ? 100.0 * static_cast<double>(endKb - warmKb) / static_cast<double>(warmKb) : 0.0,
                peakKb);
    std::printf("%s\n", vxbench::LoadNote().c_str());
    std::fflush(stdout);

    // The closing burst: a pair logged in once the soak's players have gone.
    Burst burst;
    {
        ProtocolClient a, b;
        a.SetSourceAddress("127.0.4.1");
        b.SetSourceAddress("127.0.4.2");
        const bool connected = a.Connect("127.0.0.1", server.Port()) && b.Connect("127.0.0.1", server.Port());
        const int idA = connected ? vxproto::LogInSteps(a, credentials, "BurstA",
                                                        vxproto::InstallationId(0xB1), "burst-a")
                                  : 0;
        const int idB = connected ? vxproto::LogInSteps(b, credentials, "BurstB",
                                                        vxproto::InstallationId(0xB2), "burst-b")
                                  : 0;
        burst.sender = std::move(a);
        burst.receiver = std::move(b);
        burst.receiverId = idB;
        burst.ready = idA > 0 && idB > 0;
        if (!burst.ready) std::printf("the burst pair did not log in (%d, %d)\n", idA, idB);
    }
    theBurst = &burst;
    theServer = &server;
    EchoServer echo;
    ProtocolClient echoConnection;
    echoConnection.Connect("127.0.0.1", echo.Port());
    theEcho = &echo;
    echoClient = &echoConnection;
    vxbench::FramedRelay framed;
    Burst framedPair;
    framedPair.ready = framedPair.sender.Connect("127.0.0.1", framed.Port()) &&
                       framedPair.receiver.Connect("127.0.0.1", framed.Port());
    framedPair.receiverId = burst.receiverId;
    theFramedPair = &framedPair;
    Crowd crowd;
    theCrowd = &crowd;

    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"64", "512"}) {
        const double relay = vxbench::TimeOf(reporter, std::string("BM_RelayBurst/") + size + "/real_time");
        const double plain = vxbench::TimeOf(reporter, std::string("BM_EchoBurst/") + size + "/real_time");
        if (relay > 0 && plain > 0)
            std::printf(
                "burst of %s-character lines: relay %.1f us, echo %.1f us a window of %d; relay throughput "
                "%.4fx the echo's, which frames nothing  (%s)\n",
                size, relay, plain, kWindow, plain / relay, vxbench::LoadNote().c_str());
    }
    for (const char* size : {"64", "512"}) {
        const double relay = vxbench::TimeOf(reporter, std::string("BM_RelayBurst/") + size + "/real_time");
        const double floor =
            vxbench::TimeOf(reporter, std::string("BM_FramedRelayBurst/") + size + "/real_time");
        if (relay > 0 && floor > 0)
            std::printf(
                "burst of %s-character lines: relay %.1f us, framed relay %.1f us a window of %d; relay "
                "throughput %.4fx the framed relay's  (%s)\n",
                size, relay, floor, kWindow, floor / relay, vxbench::LoadNote().c_str());
    }
    {
        const double relay = vxbench::TimeOf(reporter, "BM_RelayBurst/64/real_time");
        const double floor = vxbench::TimeOf(reporter, "BM_FramedRelayBurst/64/real_time");
        if (relay > 0) vxbench::PrintGoal("relay-vs-framed", floor / relay, vxbench::Bound::AtLeast, 0.8);
        const double at16 = vxbench::TimeOf(reporter, "BM_RelayAmongConnections/16/real_time");
        const double at200 = vxbench::TimeOf(reporter, "BM_RelayAmongConnections/200/real_time");
        if (at16 > 0 && at200 > 0)
            std::printf(
                "burst of 64-character lines among 16 connections %.1f us, among 200 %.1f us a window\n",
                at16, at200);
        if (at16 > 0) vxbench::PrintGoal("relay-200-vs-16", at200 / at16, vxbench::Bound::AtMost, 1.2);
    }
    const double gifts = vxbench::TimeOf(reporter, "BM_GiftBurst/real_time");
    const double echo64 = vxbench::TimeOf(reporter, "BM_EchoBurst/64/real_time");
    if (gifts > 0 && echo64 > 0)
        std::printf(
            "burst of gifts and answers: %.1f us for %d relays, echo %.1f us for %d units; relay throughput "
            "%.4fx the echo's\n",
            gifts, 2 * kWindow, echo64, kWindow, (echo64 / kWindow) / (gifts / (2 * kWindow)));
    benchmark::Shutdown();
    echoConnection.Close();
    framedPair.sender.Close();
    framedPair.receiver.Close();
    burst.sender.Close();
    burst.receiver.Close();
    server.Stop();
    return 0;
}
