// Connections that never log in, from many addresses, hold every place for connections waiting to
// log in (64 by default) and keep coming: a player from another address still logs in at once.
#include "tests/server/hostile/live_server.hpp"

#include <atomic>
#include <thread>

namespace vxtest {
namespace {

// 500 connections from 100 hosts, as the attack the limits must bear.
constexpr int kHeld = 500;
constexpr int kHosts = 100;

std::string HeldHost(int i) {
    return "127.0.1." + std::to_string(1 + i % kHosts);
}

TEST(HeldConnections, CannotKeepANewcomerFromLoggingIn) {
    LiveServer server;
    ASSERT_TRUE(server.Start(ServerOptions{})) << server.startError;
    // Started without waiting for each; a probe from a host of its own, waited for, comes after.
    std::vector<ProtocolClient> held(kHeld);
    for (int i = 0; i < kHeld; ++i) {
        held[static_cast<std::size_t>(i)].SetSourceAddress(HeldHost(i));
        held[static_cast<std::size_t>(i)].Connect("127.0.0.1", server.process.Port(), Millis(0));
    }
    ProtocolClient probe;
    probe.SetSourceAddress("127.0.3.1");
    ASSERT_TRUE(probe.Connect("127.0.0.1", server.process.Port()));
    ASSERT_TRUE(LiveServer::Answers(probe));
    // More keep coming while the newcomer logs in.
    std::atomic<bool> loggedIn{false};
    std::vector<ProtocolClient> more(kHeld);
    std::thread churn([&] {
        for (int i = 0; i < kHeld && !loggedIn; ++i) {
            more[static_cast<std::size_t>(i)].SetSourceAddress(HeldHost(i));
            more[static_cast<std::size_t>(i)].Connect("127.0.0.1", server.process.Port(), Millis(0));
        }
    });
    const auto start = vxproto::Clock::now();
    ProtocolClient newcomer;
    const int id =
        server.LogIn(newcomer, "Newcomer", vxproto::InstallationId(0x4242), "newcomer-pw", "127.0.2.1");
    const auto took = vxproto::Clock::now() - start;
    loggedIn = true;
    churn.join();
    EXPECT_GT(id, 0) << "the newcomer was not let in";
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(LiveServer::Answers(newcomer));
    EXPECT_TRUE(server.home->LogFiles().find("its place taken by a newcomer") != std::string::npos);
}

} // namespace
} // namespace vxtest
