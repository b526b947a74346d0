// The connection's events against a recording multiplayer client: what each event shows,
// sends, queues and ends, the ping warning against the highest reply, the ping on the main
// window or the multiplayer window, and "not available" without a client.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/multiplayer_connection.hpp"
#include "client/net/client_connection.hpp"
#include "client/net/connection_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/screens/main/main_client_windows.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

// The multiplayer client as the events reach it: its hooks and its connection, one journal.
class RecordingClient : public vx::MultiplayerConnection {
  public:
    class Hooks : public vx::MultiplayerHooks {
      public:
        explicit Hooks(std::vector<std::string>& calls) : calls_(calls) {}
        void ShowGameMessage(const std::string& text) override { calls_.push_back("Show " + text); }
        void ProcessDisconnection() override { calls_.push_back("ProcessDisconnection"); }

      private:
        std::vector<std::string>& calls_;
    };
    // Its link to the server, into the same journal.
    class Link : public vx::ServerLink {
      public:
        explicit Link(std::vector<std::string>& calls) : calls_(calls) {}
        void Send(vx::MessageCode code, const std::vector<vx::MessageField>& fields) override {
            std::string line = "Send " + std::to_string(vx::CodeNumber(code));
            for (const auto& f : fields)
                line += " " + f.text;
            calls_.push_back(line);
        }

      private:
        std::vector<std::string>& calls_;
    };
    int ClientState() override { return state; }
    bool ConnectionOpen() override { return open; }
    bool SetServerConnected(bool on) override {
        calls.push_back(std::string("ServerConnected ") + (on ? "true" : "false"));
        return true;
    }
    bool mpQueueMessage(const std::u16string& text, bool partial) override {
        if (refuse) return false;
        queued.push_back(text);
        calls.push_back(std::string("Queue ") + (partial ? "partial" : "whole"));
        return true;
    }
    PingState* Ping() override { return &ping; }
    bool SetAddressPing(int index, std::int32_t ms, double) override {
        calls.push_back("AddressPing " + std::to_string(index) + " " + std::to_string(ms));
        return true;
    }
    bool ShowMultiplayerPing(std::int32_t ms, int target) override {
        if (!windowLoaded) return false;
        calls.push_back("WindowPing " + std::to_string(ms) + " " + std::to_string(target));
        return true;
    }
    int state = vx::kLoggedIn;
    bool open = true;
    bool windowLoaded = false;
    bool refuse = false;
    PingState ping;
    std::vector<std::string> calls;
    std::vector<std::u16string> queued;
    Hooks hooks{calls};
    Link link{calls};
};

class NetworkEvents : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        vx::Flags().InGame = true;
        vb::SetClock(46000.0); // midnight: the seconds of the day stay exact
        // After the fixture's own pump: the events' hooks are the recording client's.
        vx::InstallService<vx::MultiplayerHooks>(&client.hooks);
        windows = std::make_unique<vx::screens::MainClientWindows>(*main);
        vx::InstallService<vx::ClientWindows>(windows.get());
    }
    void TearDown() override {
        vx::InstallService<vx::ClientWindows>(nullptr);
        MainWindowTest::TearDown();
    }
    vx::ClientConnection& Network() { return connection; }
    // An echo answered `ms` milliseconds after it was sent.
    void Reply(float ms) {
        client.ping.sentAt = vb::Timer();
        vb::AdvanceClock(ms / 1000.0);
        Network().EchoReply();
    }
    RecordingClient client;
    vx::ScopedService<vx::MultiplayerConnection> connectionSlot{client};
    vx::ClientConnection connection;
    std::unique_ptr<vx::screens::MainClientWindows> windows;
    vx::ScopedService<vx::ServerLink> linkSlot{client.link};
};

struct ConnectCase {
    std::string name;
    int state;
    int status;
    std::vector<std::string> calls;
};
const ConnectCase kConnects[] = {
    {"GameServer", 1, 0, {"Show Connection Status: Connected(0)", "ServerConnected true"}},
    {"MasterQuery", 7, 0, {"Show Connection Status: Connected(0)", "ServerConnected true", "Send 35 35"}},
    {"Failed", 1, 10061, {"Show Connection Status: Connected(10061)", "Show Connected"}},
};
class Connects : public NetworkEvents, public testing::WithParamInterface<ConnectCase> {};
TEST_P(Connects, ShowTheStatusAndSetTheFlag) {
    client.state = GetParam().state;
    Network().Connected(GetParam().status, "Connected");
    EXPECT_EQ(client.calls, GetParam().calls);
}
INSTANTIATE_TEST_SUITE_P(Events, Connects, testing::ValuesIn(kConnects), vxtest::ParamName());

TEST_F(NetworkEvents, DisconnectsAndErrorsEndTheConnectionExceptWhileConnecting) {
    client.state = vx::kConnecting;
    Network().Disconnected(3, "Closed");
    EXPECT_TRUE(client.calls.empty());
    client.state = vx::kLoggedIn;
    Network().Disconnected(3, "Closed");
    Network().Error(5, "Reset");
    EXPECT_EQ(client.calls,
              (std::vector<std::string>{"Show Disconnection Status: Closed(3)", "ProcessDisconnection",
                                        "Show IPPort Error 'Reset' -- processing disconnection",
                                        "ProcessDisconnection"}));
}

TEST_F(NetworkEvents, DataIsQueuedWhileConnectedAndPartialWithoutTheLineEnd) {
    const std::vector<std::uint8_t> chunk{'o', 0, 'k', 0};
    Network().DataIn(chunk, false);
    Network().DataIn(chunk, true);
    client.open = false;
    Network().DataIn(chunk, true);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"Queue partial", "Queue whole"}));
    EXPECT_EQ(client.queued, (std::vector<std::u16string>{u"ok", u"ok"}));
}

TEST_F(NetworkEvents, AnUnqueuableChunkEndsTheConnectionAndIsReported) {
    client.refuse = true;
    Network().DataIn(std::vector<std::uint8_t>{'x', 0, 'y'}, true);
    EXPECT_EQ(client.calls, std::vector<std::string>{"ProcessDisconnection"});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The receive queue is not available"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("frmMain:ipMain_DataIn"), std::string::npos) << reports[0];
    // The half character of the ended connection is not put before the next one's data.
    client.refuse = false;
    Network().DataIn(std::vector<std::uint8_t>{'o', 0}, true);
    EXPECT_EQ(client.queued, std::vector<std::u16string>{u"o"});
}

// Replies of a logged-in connection: the warning compares with the highest reply so far.
struct PingCase {
    std::string name;
    std::vector<float> replies;
    std::vector<std::string> warnings;
    float high;
};
const PingCase kPings[] = {
    {"WithinTheThreshold", {100, 140, 160}, {}, 160},
    {"FiftyFiveAboveTheHighest", {100, 140, 160, 215}, {"*** WARNING -- YOUR PING HAS DEGRADED TO 215"}, 215},
    {"ALowerReplyKeepsTheHighest", {160, 90, 200}, {}, 200},
};
class Pings : public NetworkEvents, public testing::WithParamInterface<PingCase> {};
TEST_P(Pings, WarnAgainstTheHighestReply) {
    client.ping.warnThreshold = 50;
    for (float ms : GetParam().replies)
        Reply(ms);
    // The round trip is written as measured; the clock's float seconds blur its last digits.
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), GetParam().warnings.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].starts_with(GetParam().warnings[i])) << texts[i];
        EXPECT_TRUE(texts[i].ends_with(") ! ***")) << texts[i];
    }
    EXPECT_NEAR(client.ping.high, GetParam().high, 0.01);
}
INSTANTIATE_TEST_SUITE_P(Replies, Pings, testing::ValuesIn(kPings), vxtest::ParamName());

TEST_F(NetworkEvents, NoWarningUnlessLoggedInWithAThreshold) {
    client.ping.warnThreshold = 0;
    Reply(100);
    Reply(300);
    client.state = vx::kConnecting;
    client.ping.warnThreshold = 50;
    Reply(900);
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(client.ping.high, -1);
}

TEST_F(NetworkEvents, ThePingShowsOnTheMainWindowOrTheMultiplayerWindow) {
    Reply(42.4f);
    EXPECT_EQ(main->lblPing.Caption(), "42ms");
    client.windowLoaded = true;
    client.ping.target = 3;
    Reply(61);
    EXPECT_EQ(main->lblPing.Caption(), "42ms");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"AddressPing 3 61", "WindowPing 61 3"}));
    EXPECT_EQ(client.ping.target, -1);
}

TEST_F(NetworkEvents, WithoutAClientAConnectionIsReportedNotAvailable) {
    vx::MultiplayerConnection none;
    vx::ScopedService<vx::MultiplayerConnection> noneSlot{none};
    Network().Connected(0, "Connected");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available"), std::string::npos) << reports[0];
    Network().EchoReply();
    EXPECT_EQ(main->lblPing.Caption(), "");
}

} // namespace
