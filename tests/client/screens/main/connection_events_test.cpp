// The connection's events against a recording multiplayer client: what each event shows,
// sends, queues and ends, the ping warning against the highest reply, the ping on the main
// window or the multiplayer window, and a connected event whose answer cannot go out.
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_connection.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/protocol/server_link.hpp"
#include "client/screens/main/main_client_windows.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>

namespace {

// What the events reach: the message log the lines of play go to, the link to the server and
// the multiplayer window's ping, one journal.
class RecordingClient {
  public:
    class Log : public vx::MessageLogHooks {
      public:
        explicit Log(std::vector<std::string>& calls) : calls_(calls) {}
        void qvcharMessage(const std::string& text, int) override { calls_.push_back("Show " + text); }

      private:
        std::vector<std::string>& calls_;
    };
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
    class Window : public vx::MultiplayerWindowLink {
      public:
        explicit Window(std::vector<std::string>& calls) : calls_(calls) {}
        bool ShowPing(std::int32_t ms, int row) override {
            if (!loaded) return false;
            calls_.push_back("WindowPing " + std::to_string(ms) + " " + std::to_string(row));
            return true;
        }
        bool loaded = false;

      private:
        std::vector<std::string>& calls_;
    };
    std::vector<std::string> calls;
    Log log{calls};
    Link link{calls};
    Window window{calls};
    // The lines shown in the message log, in order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (const auto& call : calls)
            if (call.starts_with("Show ")) lines.push_back(call.substr(5));
        return lines;
    }
};

class NetworkEvents : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        vx::Flags().InGame = true;
        vx::NetState().mpClientState = vx::kLoggedIn;
        vb::SetClock(46000.0); // midnight: the seconds of the day stay exact
        // After the fixture's own services: the events' log and window are the recording ones.
        vx::InstallService<vx::MessageLogHooks>(&client.log);
        vx::InstallService<vx::MultiplayerWindowLink>(&client.window);
        windows = std::make_unique<vx::screens::MainClientWindows>(*main);
        vx::InstallService<vx::ClientWindows>(windows.get());
    }
    void TearDown() override {
        vx::InstallService<vx::ClientWindows>(nullptr);
        MainWindowTest::TearDown();
    }
    vx::ClientConnection& Network() { return connection; }
    // The connection's socket connected to a loopback listener; the event's lines forgotten.
    void Open() {
        server.SetNetworkEnabled(true);
        server.SetLocalAddress("127.0.0.1");
        server.SetLocalPort(0);
        server.SetListening(true);
        auto& socket = connection.Socket();
        socket.SetNetworkEnabled(true);
        socket.SetRemoteHost("127.0.0.1");
        socket.SetRemotePort(server.LocalPort());
        socket.SetLocalPort(0);
        socket.SetConnected(true);
        ASSERT_TRUE(vxtest::PumpUntil([&] { return socket.Connected(); }));
        client.calls.clear();
    }
    // Every unit the receive ring holds complete, oldest first.
    static std::vector<std::u16string> Received() {
        std::vector<std::u16string> units;
        std::u16string unit;
        while (vx::TakeQueuedMessage(unit))
            units.push_back(unit);
        return units;
    }
    // An echo answered `ms` milliseconds after it was sent.
    void Reply(float ms) {
        vx::NetState().ping.sentAt = vb::Timer();
        vb::AdvanceClock(ms / 1000.0);
        Network().EchoReply();
    }
    RecordingClient client;
    vx::ClientConnection connection;
    tcp::TcpServer server;
    std::unique_ptr<vx::screens::MainClientWindows> windows;
    vx::ScopedService<vx::ServerLink> linkSlot{client.link};
};

struct ConnectCase {
    std::string name;
    int state;
    int status;
    std::vector<std::string> calls;
    bool connected;
};
const ConnectCase kConnects[] = {
    {"GameServer", 1, 0, {"Show Connection Status: Connected(0)"}, true},
    {"MasterQuery", 7, 0, {"Show Connection Status: Connected(0)", "Send 35 35"}, true},
    {"Failed", 1, 10061, {"Show Connection Status: Connected(10061)", "Show Connected"}, false},
};
class Connects : public NetworkEvents, public testing::WithParamInterface<ConnectCase> {};
TEST_P(Connects, ShowTheStatusAndSetTheFlag) {
    vx::NetState().mpClientState = GetParam().state;
    Network().Connected(GetParam().status, "Connected");
    EXPECT_EQ(client.calls, GetParam().calls);
    EXPECT_EQ(vx::Flags().Connected, GetParam().connected);
}
INSTANTIATE_TEST_SUITE_P(Events, Connects, testing::ValuesIn(kConnects), vxtest::ParamName());

TEST_F(NetworkEvents, DisconnectsAndErrorsEndTheConnectionExceptWhileConnecting) {
    vx::NetState().mpClientState = vx::kConnecting;
    Network().Disconnected(3, "Closed");
    EXPECT_TRUE(client.calls.empty());
    EXPECT_FALSE(vx::Flags().ConnectionLost);
    vx::NetState().mpClientState = vx::kLoggedIn;
    Network().Disconnected(3, "Closed");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"Show Disconnection Status: Closed(3)",
                                                      "Show You have been disconnected from the Server!"}));
    // The end took the player out of play; an error ends a connection back in play too.
    EXPECT_FALSE(vx::Flags().InGame);
    client.calls.clear();
    vx::Flags().InGame = true;
    vx::Flags().Connected = true;
    vx::NetState().mpClientState = vx::kLoggedIn;
    Network().Error(5, "Reset");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"Show IPPort Error 'Reset' -- processing disconnection",
                                                      "Show You have been disconnected from the Server!"}));
    EXPECT_FALSE(vx::Flags().Connected);
}

TEST_F(NetworkEvents, DataIsQueuedWhileConnectedAndPartialWithoutTheLineEnd) {
    Open();
    const std::vector<std::uint8_t> chunk{'o', 0, 'k', 0};
    Network().DataIn(chunk, false);
    EXPECT_TRUE(Received().empty()) << "a chunk without its line end waits for the rest";
    Network().DataIn(chunk, true);
    EXPECT_EQ(Received(), std::vector<std::u16string>{u"okok"});
    Network().DataIn(chunk, true);
    connection.Socket().SetConnected(false);
    Network().DataIn(chunk, true);
    EXPECT_EQ(Received(), std::vector<std::u16string>{u"ok"}) << "nothing is queued once closed";
    EXPECT_TRUE(client.calls.empty());
}

TEST_F(NetworkEvents, AnUnqueuableChunkEndsTheConnectionAndIsReported) {
    Open();
    for (std::size_t i = 0; i < vx::ReceiveRing::kSlots; ++i)
        vx::QueueReceived(u"w", false);
    Network().DataIn(std::vector<std::uint8_t>{'x', 0, 'y'}, true);
    // The connection ends first (its saving and reads in this home without a game system report
    // their own failures), then the chunk's error is reported, once.
    EXPECT_EQ(client.calls, std::vector<std::string>{"Show You have been disconnected from the Server!"});
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(
        std::count_if(reports.begin(), reports.end(),
                      [](const std::string& r) { return r.find("ipMain_DataIn") != std::string::npos; }),
        1);
    const std::string& report = reports.back();
    EXPECT_NE(report.find("messages from the server wait unread; the connection ends"), std::string::npos)
        << report;
    EXPECT_NE(report.find("frmMain:ipMain_DataIn"), std::string::npos) << report;
    // The half character of the ended connection is not put before the next one's data.
    Open();
    Network().DataIn(std::vector<std::uint8_t>{'o', 0}, true);
    EXPECT_EQ(Received(), std::vector<std::u16string>{u"o"});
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
    vx::NetState().ping.warnThreshold = 50;
    for (float ms : GetParam().replies)
        Reply(ms);
    // The round trip is written as measured; the clock's float seconds blur its last digits.
    const auto texts = client.Shown();
    ASSERT_EQ(texts.size(), GetParam().warnings.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].starts_with(GetParam().warnings[i])) << texts[i];
        EXPECT_TRUE(texts[i].ends_with(") ! ***")) << texts[i];
    }
    EXPECT_NEAR(vx::NetState().ping.high, GetParam().high, 0.01);
}
INSTANTIATE_TEST_SUITE_P(Replies, Pings, testing::ValuesIn(kPings), vxtest::ParamName());

TEST_F(NetworkEvents, NoWarningUnlessLoggedInWithAThreshold) {
    auto& ping = vx::NetState().ping;
    ping.warnThreshold = 0;
    Reply(100);
    Reply(300);
    vx::NetState().mpClientState = vx::kConnecting;
    ping.warnThreshold = 50;
    Reply(900);
    EXPECT_TRUE(client.Shown().empty());
    EXPECT_EQ(ping.high, -1);
}

TEST_F(NetworkEvents, ThePingShowsOnTheMainWindowOrTheMultiplayerWindow) {
    auto& book = vx::AddressBookData();
    book.AddressBook.resize(4);
    book.AddressBookCount = 4;
    Reply(42.4f);
    EXPECT_EQ(main->lblPing.Caption(), "42ms");
    client.window.loaded = true;
    vx::NetState().ping.target = 3;
    Reply(61);
    EXPECT_EQ(main->lblPing.Caption(), "42ms");
    EXPECT_EQ(client.calls, std::vector<std::string>{"WindowPing 61 3"});
    EXPECT_EQ(book.AddressBook[3].Ping, 61) << "the pinged row keeps its reply";
    EXPECT_EQ(vx::NetState().ping.target, -1);
}

TEST_F(NetworkEvents, AMasterQueryWhoseRequestCannotGoOutIsReported) {
    vx::ServerLink none;
    vx::ScopedService<vx::ServerLink> noneSlot{none};
    vx::NetState().mpClientState = vx::kMasterQuery;
    Network().Connected(0, "Connected");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("frmMain:ipMain_Connected"), std::string::npos) << reports[0];
}

} // namespace
