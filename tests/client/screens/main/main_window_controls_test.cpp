// The connection's socket and echo control: on loopback (port 0) their events reach the
// connection's handlers, which queue what arrives and reach a recording multiplayer client;
// the ping shows on the main window.
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_connection.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/screens/main/main_client_windows.hpp"
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/message_queue.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"

#include <chrono>

namespace {

// Runs the window messages and the toolkit's events until `done` holds, for at most 20
// seconds (a posted message left waiting would keep the toolkit from running).
template <class Done> bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        WaitMessageTimeout(5);
    }
    return done();
}

// The message log the lines of play of the controls' events go to, one journal.
class ControlClient : public vx::MessageLogHooks {
  public:
    void qvcharMessage(const std::string& text, int) override { calls.push_back("Show " + text); }

    std::vector<std::string> calls;
};

tcp::Bytes Utf16(const std::u16string& text) {
    tcp::Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

class MainWindowControls : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        vx::Flags().InGame = true;
        vx::NetState().mpClientState = vx::kLoggedIn;
        client = std::make_unique<ControlClient>();
        windows = std::make_unique<vx::screens::MainClientWindows>(*main);
        vx::InstallService<vx::ClientWindows>(windows.get());
        // After the fixture's own set-up; the fixture's tear-down empties every slot.
        vx::InstallService<vx::MessageLogHooks>(client.get());
        server.onConnected = [this](int id, int, const std::string&) { peer = id; };
        server.SetNetworkEnabled(true);
        server.SetLocalAddress("127.0.0.1");
        server.SetLocalPort(0);
        server.SetListening(true);
    }
    // The set-up order of the multiplayer client.
    void Connect(int port) {
        auto& ip = connection.Socket();
        ip.SetConnected(false);
        ip.SetNetworkEnabled(true);
        ip.SetRemoteHost("127.0.0.1");
        ip.SetRemotePort(port);
        ip.SetLocalPort(0);
        ip.SetEndOfLine(Utf16(u"\r\n"));
        ip.SetConnected(true);
    }

    void TearDown() override {
        vx::InstallService<vx::ClientWindows>(nullptr);
        MainWindowTest::TearDown();
    }

    vx::ClientConnection connection;
    std::unique_ptr<vx::screens::MainClientWindows> windows;
    tcp::TcpServer server;
    int peer = 0;
    std::unique_ptr<ControlClient> client;
};

TEST_F(MainWindowControls, AConnectionIsAnnouncedAndItsLinesQueued) {
    Connect(server.LocalPort());
    ASSERT_TRUE(PumpUntil([&] { return !client->calls.empty() && peer > 0; }));
    EXPECT_EQ(client->calls, std::vector<std::string>{"Show Connection Status: Connected(0)"});
    EXPECT_TRUE(vx::Flags().Connected);
    client->calls.clear();
    server.SetDataToSend(peer, Utf16(u"4~!:hello\r\n5~!:"));
    std::u16string unit;
    ASSERT_TRUE(PumpUntil([&] { return vx::TakeQueuedMessage(unit); }));
    EXPECT_EQ(unit, u"4~!:hello");
    EXPECT_FALSE(vx::TakeQueuedMessage(unit)) << "the line without its end waits";
    EXPECT_TRUE(client->calls.empty());
}

TEST_F(MainWindowControls, ARefusedConnectionShowsItsStatusAndDescription) {
    const int port = server.LocalPort();
    server.SetListening(false);
    vx::NetState().mpClientState = vx::kConnecting;
    Connect(port);
    ASSERT_TRUE(PumpUntil([&] { return client->calls.size() >= 2; }));
    EXPECT_TRUE(client->calls[0].starts_with("Show Connection Status: ")) << client->calls[0];
    EXPECT_TRUE(client->calls[0].ends_with("(10061)")) << client->calls[0];
    EXPECT_EQ(client->calls.size(), 2u);
    EXPECT_FALSE(connection.Socket().Connected());
}

TEST_F(MainWindowControls, TheServersCloseProcessesTheDisconnection) {
    Connect(server.LocalPort());
    ASSERT_TRUE(PumpUntil([&] { return !client->calls.empty() && peer > 0; }));
    client->calls.clear();
    server.SetConnected(peer, false);
    ASSERT_TRUE(PumpUntil([&] { return client->calls.size() >= 2; }));
    EXPECT_TRUE(client->calls[0].starts_with("Show Disconnection Status: ")) << client->calls[0];
    EXPECT_TRUE(client->calls[0].ends_with("(0)")) << client->calls[0];
    // The connection is ended: the line of play says so and the flags are down.
    EXPECT_EQ(client->calls[1], "Show You have been disconnected from the Server!");
    EXPECT_TRUE(vx::NetState().mpDisconnected);
    EXPECT_FALSE(vx::Flags().Connected);
}

TEST_F(MainWindowControls, TheEchoReplyShowsThePing) {
    auto& ping = vx::NetState().ping;
    ping.warnThreshold = 50;
    vb::SetClock(46000.0);
    ping.sentAt = vb::Timer();
    vb::AdvanceClock(0.031);
    // The control's reply event, as it comes from the event loop.
    ASSERT_TRUE(connection.Echo().onReply);
    connection.Echo().onReply("127.0.0.1", 1, 0.2, tcp::Bytes(32, '*'));
    EXPECT_EQ(main->lblPing.Caption(), "31ms");
    EXPECT_EQ(ping.target, -1);
}

TEST_F(MainWindowControls, AnEchoToTheLoopbackShowsThePing) {
    auto& echo = connection.Echo();
    echo.SetActive(false);
    echo.SetRemoteHost("127.0.0.1");
    try {
        echo.SetActive(true);
    } catch (const vb::RuntimeError& error) {
        ASSERT_EQ(error.number(), tcp::ErrSocketTypeNotSupported);
        GTEST_SKIP() << error.description();
    }
    echo.SetIcmpType(8);
    echo.SetIcmpCode(0);
    vx::NetState().ping.sentAt = vb::Timer();
    echo.SetDataToSend(tcp::Bytes(32, '*'));
    ASSERT_TRUE(PumpUntil([&] { return !main->lblPing.Caption().empty(); }));
    EXPECT_TRUE(main->lblPing.Caption().ends_with("ms")) << main->lblPing.Caption();
}

} // namespace
