// The log-in and the user list end to end: the server's real socket on the loopback and two
// peers that speak only what docs/protocol.md says. Both log in and see each other; the list
// exchange and a change list go round; a silent one is dropped at the keep-alive; a name
// registered by another installation needs its password. Every wait is bounded.
#include "server/net/client_dispatch.hpp"
#include "server/net/keep_alive.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_tcp.hpp"

#include "client/data/system_state.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"

#include <memory>

namespace {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;

class LoginOverTheWire : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        vxtest::LoadTestSystemHeader();
        Settings().WelcomeText = "Welcome!";
        Info().MaxPlayers = 16;
        InstallTransportHandlers();
        control = std::make_unique<TcpServerControl>();
        controlSlot = std::make_unique<vx::ScopedService<ServerControl>>(*control);
        transport.Activating();
        control->Listen("127.0.0.1", 0);
        ASSERT_GT(control->BoundPort(), 0);
    }
    void TearDown() override {
        ResetMessageHandlers();
        controlSlot.reset();
        control.reset();
        ServerShellTest::TearDown();
    }
    ProtocolClient Client() {
        ProtocolClient client;
        EXPECT_TRUE(client.Connect("127.0.0.1", control->BoundPort()));
        return client;
    }
    // The next message of `client` with `code`, the server served meanwhile; earlier ones
    // are kept in `skipped`.
    std::optional<Message> Await(ProtocolClient& client, int code, std::vector<Message>* skipped = nullptr) {
        std::optional<Message> found;
        vxtest::PumpUntil([&] {
            RunLoopPass(0);
            while (auto message = client.Read(vxproto::Millis(0))) {
                if (message->Code() == code) {
                    found = std::move(message);
                    return true;
                }
                if (skipped) skipped->push_back(*message);
            }
            return client.PeerClosed();
        });
        return found;
    }
    bool AwaitClosed(ProtocolClient& client) {
        return vxtest::PumpUntil([&] {
            RunLoopPass(0);
            while (client.Read(vxproto::Millis(0))) {
            }
            return client.PeerClosed();
        });
    }
    // The three requests; the log-in's answer.
    std::optional<Message> LogIn(ProtocolClient& client, const std::string& id, const std::string& name,
                                 const std::string& password) {
        client.SendFields({u"21", Wide(id)});
        const auto ban = Await(client, 21);
        EXPECT_TRUE(ban && ban->Text(1) == "1");
        client.SendFields({u"2", u"VXQ7", u"1.20", u"The Test Lands"});
        const auto version = Await(client, 2);
        EXPECT_TRUE(version && version->Text(1) == "1");
        client.SendFields({u"1", Wide(name), Wide(id), Wide(password), Wide(password)});
        return Await(client, 1);
    }

    std::unique_ptr<TcpServerControl> control;
    std::unique_ptr<vx::ScopedService<ServerControl>> controlSlot;
    ConnectionTransport transport;
    vx::ScopedService<ServerTransport> transportSlot{transport};
    ClientMessageDispatcher dispatcher;
    vx::ScopedService<MessageDispatcher> dispatcherSlot{dispatcher};
};

TEST_F(LoginOverTheWire, TwoClientsLogInSeeEachOtherAndPlayTheListExchange) {
    ProtocolClient ann = Client();
    const auto annIn = LogIn(ann, "0123456789ABCDEF012345", "Ann", "a");
    ASSERT_TRUE(annIn);
    ASSERT_EQ(annIn->Text(1), "1");
    const std::string annId = annIn->Text(2);
    std::vector<Message> annSaw;
    ASSERT_TRUE(Await(ann, 5, &annSaw));
    ASSERT_EQ(annSaw.size(), 2u);
    EXPECT_EQ(annSaw[0].Text(1), "Welcome!");
    EXPECT_EQ(annSaw[1].Code(), 3);

    ProtocolClient bea = Client();
    const auto beaIn = LogIn(bea, "FEDCBA9876543210FEDCBA", "Bea", "b");
    ASSERT_TRUE(beaIn && beaIn->Text(1) == "1");
    const auto beaList = Await(bea, 5);
    ASSERT_TRUE(beaList);
    EXPECT_EQ(beaList->Text(1), "5");
    EXPECT_EQ(beaList->Text(2), "2") << "both users' records";

    // Ann hears of Bea: her whole record, the count and the notice.
    const auto record = Await(ann, 5);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Text(2), "1");
    const auto count = Await(ann, 3);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Text(1), "2");
    const auto notice = Await(ann, 4);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Text(2), "*** Bea connected ***");

    // The list on request, then a change of Ann's reaches Bea at the next tick.
    ann.SendFields({u"6"});
    const auto list = Await(ann, 5);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Text(2), "2");
    // The first tick sends whole records and copies the state; the change comes after it.
    KeepAliveTick();
    vb::AdvanceClock(2);
    ann.SendFields({u"5", u"48", u"|7|12"});
    ann.SendFields({u"45"});
    ASSERT_TRUE(Await(ann, 45)) << "the change list was served before the echo";
    KeepAliveTick();
    std::optional<Message> change;
    for (int i = 0; i < 8 && !change; ++i) {
        auto next = Await(bea, 48);
        if (!next) break;
        if (next->Text(1) == annId) change = next;
    }
    ASSERT_TRUE(change);
    EXPECT_NE(change->Text(2).find("|7|12"), std::string::npos) << change->Text(2);
}

TEST_F(LoginOverTheWire, ASilentClientIsDroppedAndTheOtherStays) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN", "Ann", "a"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA", "Bea", "b"));
    vb::AdvanceClock(100);
    bea.SendFields({u"8"});
    bea.SendFields({u"45"});
    ASSERT_TRUE(Await(bea, 45));
    vb::AdvanceClock(21);
    KeepAliveTick();
    const auto told = Await(ann, 10);
    ASSERT_TRUE(told);
    EXPECT_TRUE(AwaitClosed(ann));
    EXPECT_TRUE(Await(bea, 8)) << "the live one is pinged";
    EXPECT_EQ(NetState().ServerConnections.size(), 1u);
}

TEST_F(LoginOverTheWire, ANameRegisteredElsewhereNeedsItsPassword) {
    {
        ProtocolClient ann = Client();
        const auto in = LogIn(ann, "ID-ANN", "Ann", "sesame");
        ASSERT_TRUE(in && in->Text(1) == "1");
    }
    ProtocolClient thief = Client();
    const auto refused = LogIn(thief, "ID-OTHER", "ann", "guess");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Text(1), "3");
    EXPECT_TRUE(AwaitClosed(thief));

    ProtocolClient friendly = Client();
    const auto accepted = LogIn(friendly, "ID-FRIEND", "ANN", "sesame");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->Text(1), "1");
}

} // namespace
