// The billboard end to end: the server's real socket on the loopback and two protocol clients.
// A bounty one player posts is seen by the other without the poster's installation id, the
// other cannot withdraw it, its poster can, and then no one sees it. Every wait is bounded.
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/billboard_records.hpp"
#include "server/services/billboard_service.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_tcp.hpp"

#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"

#include <memory>

namespace billboard_loopback_test {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;

class BillboardOverTheWire : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        vxtest::LoadTestSystemHeader();
        Info().MaxPlayers = 16;
        InstallTransportHandlers();
        InstallBillboardHandler();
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
    // The next message of `client` with `code`, the server served meanwhile; the others of
    // `keep` on the way are kept in `kept`.
    std::optional<Message> Await(ProtocolClient& client, int code, int keep = -1,
                                 std::vector<Message>* kept = nullptr) {
        std::optional<Message> found;
        vxtest::PumpUntil([&] {
            RunLoopPass(0);
            while (auto message = client.Read(vxproto::Millis(0))) {
                if (message->Code() == code) {
                    found = std::move(message);
                    return true;
                }
                if (kept && message->Code() == keep) kept->push_back(*message);
            }
            return client.PeerClosed();
        });
        return found;
    }
    bool LogIn(ProtocolClient& client, const std::string& id, const std::string& name) {
        client.SendFields({u"21", Wide(id)});
        if (!Await(client, 21)) return false;
        client.SendFields({u"2", u"VXQ7", u"1.20", u"The Test Lands"});
        if (!Await(client, 2)) return false;
        client.SendFields({u"1", Wide(name), Wide(id), u"pw", u"pw"});
        const auto in = Await(client, 1);
        return in && in->Text(1) == "1";
    }
    // The bounties the client is sent for its request, the echo marking their end.
    std::vector<Message> Bounties(ProtocolClient& client) {
        client.SendFields({u"27", u"21"});
        client.SendFields({u"45"});
        std::vector<Message> answers;
        std::vector<Message> billboard;
        EXPECT_TRUE(Await(client, 45, 27, &billboard));
        for (const Message& m : billboard)
            if (m.Text(1) == "22") answers.push_back(m);
        return answers;
    }
    // The billboard's answer to a request.
    std::string Answer(ProtocolClient& client, const std::vector<std::u16string>& fields) {
        client.SendFields(fields);
        const auto answer = Await(client, 27);
        return answer ? answer->Text(1) : std::string("none");
    }

    std::unique_ptr<TcpServerControl> control;
    std::unique_ptr<vx::ScopedService<ServerControl>> controlSlot;
    ConnectionTransport transport;
    vx::ScopedService<ServerTransport> transportSlot{transport};
    ClientMessageDispatcher dispatcher;
    vx::ScopedService<MessageDispatcher> dispatcherSlot{dispatcher};
};

TEST_F(BillboardOverTheWire, APostIsSeenWithoutItsPostersIdAndWithdrawnByItsPosterOnly) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN-0123456789", "Ann"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA-9876543210", "Bea"));

    EXPECT_EQ(Answer(ann, {u"27", u"23", u"1", u"100", u"1", u"50", u"Gold for gold", u"ann@example.org"}),
              "1");
    ASSERT_EQ(BillboardRecords().Bounties.Count(), 1);
    const std::string id = std::to_string(BillboardRecords().Bounties.Item(1).BountyID);

    const auto seenByBea = Bounties(bea);
    ASSERT_EQ(seenByBea.size(), 1u);
    EXPECT_EQ(seenByBea[0].Text(2), id);
    EXPECT_EQ(seenByBea[0].Text(3), "ann@example.org");
    EXPECT_EQ(seenByBea[0].Text(4), "") << "the poster's installation id stays with the poster";
    EXPECT_EQ(seenByBea[0].Text(9), "Ann");
    const auto seenByAnn = Bounties(ann);
    ASSERT_EQ(seenByAnn.size(), 1u);
    EXPECT_EQ(seenByAnn[0].Text(4), "ID-ANN-0123456789");

    EXPECT_EQ(Answer(bea, {u"27", u"28", Wide(id)}), "2");
    EXPECT_EQ(Bounties(bea).size(), 1u) << "still there";
    EXPECT_EQ(Answer(ann, {u"27", u"28", Wide(id)}), "1");
    EXPECT_TRUE(Bounties(bea).empty());
    EXPECT_EQ(Answer(ann, {u"27", u"28", Wide(id)}), "2") << "gone";
}

} // namespace billboard_loopback_test
