/*
 * Checks how the TCP client connects, sends and closes, against a real server control on IPv4 and
 * IPv6 loopback. The fixture starts the listener on a free port and records the events of both
 * ends; a test then calls the client and pumps the event loop until the record has what it waits
 * for. A second set of cases gives the client settings it cannot connect with. In both, the
 * outcome must arrive through onConnected from the event loop and not during SetConnected.
 */
#include "platform/tcp/tcp_client.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/vb_error.hpp"

#include "tests/platform/tcp/loopback_peer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vxtest::PumpUntil;

struct Outcome {
    int status;
    std::string description;
};

class TcpClientTest : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without IPv6
        // loopback skips these cases instead of failing them.
        if (GetParam() == "::1" && !vxtest::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
        listener.onConnected = [this](int id, int, const std::string&) {
            accepted.push_back(id);
            // The mark belongs to a connection, not to the control, so it is set as each one is
            // accepted, before its data is awaited.
            listener.SetEndMark(id, {'|'});
        };
        listener.onDataIn = [this](int, const tcp::Bytes& line) {
            lines.emplace_back(line.begin(), line.end());
        };
        listener.onDisconnected = [this](int id, int, const std::string&) { ended.push_back(id); };
        listener.SetNetworkEnabled(true);
        listener.SetLocalAddress(GetParam());
        listener.SetLocalPort(0);
        listener.SetListening(true);
        client.onConnected = [this](int status, const std::string& text) {
            outcomes.push_back({status, text});
            // Taken inside the handler, because a handler may rely on Connected() already being
            // true when it is told of success.
            connectedInEvent = client.Connected();
        };
    }

    // The set-up order the server uses.
    void ConnectTo(const std::string& host, int port) {
        // Closing first makes the call usable on a client that is still connecting or connected;
        // the settings are then given before the connection is started.
        client.SetConnected(false);
        client.SetNetworkEnabled(true);
        client.SetRemoteHost(host);
        client.SetRemotePort(port);
        client.SetLocalPort(0);
        client.SetConnected(true);
    }

    tcp::TcpServer listener;
    tcp::TcpClient client;
    std::vector<int> accepted, ended;
    std::vector<std::string> lines;
    std::vector<Outcome> outcomes;
    bool connectedInEvent = false;
};

// Follows one connection from start to end. The outcome list must be empty right after the call,
// and must still hold one entry after the client's own close.
TEST_P(TcpClientTest, ConnectsSendsOnceAndCloses) {
    ConnectTo(GetParam(), listener.LocalPort());
    EXPECT_TRUE(outcomes.empty());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes[0].status, tcp::StatusOk);
    EXPECT_TRUE(connectedInEvent);
    EXPECT_EQ(client.RemoteHost(), GetParam());
    EXPECT_EQ(client.RemotePort(), listener.LocalPort());
    // Sent and closed at once, as a listing is: the bytes still arrive.
    client.SetDataToSend({'h', 'i', '|'});
    // Closes with no pumping after the send, so the client has to get the three bytes out although
    // its user is finished with the connection. The listener cuts off the bar and reports "hi".
    client.SetConnected(false);
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(PumpUntil([&] { return !ended.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{"hi"});
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_P(TcpClientTest, ARefusedConnectionIsTheOutcome) {
    // The port is read while the listener still holds it; after listening stops, nothing answers
    // there and the connect is refused.
    const int port = listener.LocalPort();
    listener.SetListening(false);
    ConnectTo(GetParam(), port);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_NE(outcomes[0].status, tcp::StatusOk);
    EXPECT_FALSE(connectedInEvent);
    EXPECT_FALSE(client.Connected());
}

TEST_P(TcpClientTest, ConnectingAgainReplacesTheFirstConnection) {
    ConnectTo(GetParam(), listener.LocalPort());
    // Starts over before any event has run, so the first attempt is still open. Its outcome must
    // not be reported, which leaves one entry for two calls.
    ConnectTo(GetParam(), listener.LocalPort());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty() && accepted.size() >= 1; }));
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, tcp::StatusOk);
}

INSTANTIATE_TEST_SUITE_P(Loopback, TcpClientTest, testing::Values("127.0.0.1", "::1"),
                         [](const testing::TestParamInfo<std::string>& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the address itself cannot serve.
                             return p.param == "::1" ? std::string("ipv6") : std::string("ipv4");
                         });

// Settings that cannot lead to a connection, each case with one thing wrong: the network switch,
// the host or the port.
struct BadSetUp {
    std::string name;
    bool network;
    std::string host;
    int port;
};

class TcpClientSetUpTest : public testing::TestWithParam<BadSetUp> {};

TEST_P(TcpClientSetUpTest, FailsThroughTheEventNotInsideTheCall) {
    const auto& c = GetParam();
    tcp::TcpClient client;
    std::vector<Outcome> outcomes;
    client.onConnected = [&](int status, const std::string& text) { outcomes.push_back({status, text}); };
    client.SetNetworkEnabled(c.network);
    client.SetRemoteHost(c.host);
    client.SetRemotePort(c.port);
    client.SetConnected(true);
    // Nothing may be raised while SetConnected is still running, even where the settings are
    // plainly unusable; the failure comes with the pump below.
    EXPECT_TRUE(outcomes.empty());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_NE(outcomes[0].status, tcp::StatusOk);
    EXPECT_FALSE(outcomes[0].description.empty());
    EXPECT_FALSE(client.Connected());
    // Sending without a connection is an error raised in the call itself, unlike the failed
    // connect.
    EXPECT_THROW(client.SetDataToSend({'x'}), vb::RuntimeError);
}

INSTANTIATE_TEST_SUITE_P(TcpClient, TcpClientSetUpTest,
                         testing::Values(BadSetUp{"network_off", false, "127.0.0.1", 9},
                                         BadSetUp{"no_host", true, "", 9},
                                         BadSetUp{"no_port", true, "127.0.0.1", 0},
                                         BadSetUp{"port_out_of_range", true, "127.0.0.1", 70000}),
                         [](const testing::TestParamInfo<BadSetUp>& p) { return p.param.name; });

} // namespace
