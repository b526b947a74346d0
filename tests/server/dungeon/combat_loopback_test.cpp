// Three players fight one group over the server's real socket on the loopback, with peers
// that speak only what docs/protocol.md says: they log in, step into the group (37) and take
// their turns (36); one lets its turn run out and is told and dropped. Every wait is bounded.
#include "server/dungeon/combat_queues.hpp"
#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_tcp.hpp"

#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"

#include <memory>

namespace combat_loopback_test {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;

const std::string kNotice =
    "Due to inactivity, you have been removed from the combat queue of this encounter!  "
    "Exit the room and re-enter to reactivate...";

class CombatOverTheWire : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        vx::SetProgramRole(vx::ProgramRole::Server);
        vxtest::LoadTestSystemHeader();
        Info().MaxPlayers = 16;
        vx::Maze().dungeon.header.groupCount = 3;
        vx::Groups().MonsInfoTable.assign(3 * 4 + 1, vx::MonsInfo{});
        vx::GroupSlot(1, 0).Hostile = 1;
        vx::GroupSlot(1, 0).Count = 4;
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
        vx::SetProgramRole(vx::ProgramRole::Client);
        ServerShellTest::TearDown();
    }
    // The next message of `client` with `code`, the server served meanwhile.
    std::optional<Message> Await(ProtocolClient& client, int code) {
        std::optional<Message> found;
        vxtest::PumpUntil([&] {
            RunLoopPass(0);
            while (auto message = client.Read(vxproto::Millis(0)))
                if (message->Code() == code) {
                    found = std::move(message);
                    return true;
                }
            return client.PeerClosed();
        });
        return found;
    }
    // Logged in; the connection's id.
    int Join(ProtocolClient& client, const std::string& id, const std::string& name) {
        EXPECT_TRUE(client.Connect("127.0.0.1", control->BoundPort()));
        client.SendFields({u"21", Wide(id)});
        EXPECT_TRUE(Await(client, 21));
        client.SendFields({u"2", u"VXQ7", u"1.20", u"The Test Lands"});
        EXPECT_TRUE(Await(client, 2));
        client.SendFields({u"1", Wide(name), Wide(id), u"pw", u"pw"});
        const auto in = Await(client, 1);
        EXPECT_TRUE(in && in->Text(1) == "1");
        return in ? std::stoi(in->Text(2)) : 0;
    }
    // A tick; then whom a turn of group 1 reached, each peer read until its echo (45).
    std::vector<int> Tick(std::vector<ProtocolClient*> clients, std::vector<int> ids,
                          std::vector<std::string>* notices = nullptr) {
        CombatTick();
        std::vector<int> turned;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i]->SendFields({u"45"});
            vxtest::PumpUntil([&] {
                RunLoopPass(0);
                while (auto message = clients[i]->Read(vxproto::Millis(0))) {
                    if (message->Code() == 45) return true;
                    if (message->Code() == 36 && message->Text(1) == "2" && message->Text(2) == "0" &&
                        message->Text(3) == "1")
                        turned.push_back(ids[i]);
                    if (notices && message->Code() == 4 && message->Text(1) == "1")
                        notices->push_back(std::to_string(ids[i]) + " " + message->Text(2));
                }
                return clients[i]->PeerClosed();
            });
        }
        return turned;
    }

    std::unique_ptr<TcpServerControl> control;
    std::unique_ptr<vx::ScopedService<ServerControl>> controlSlot;
    ConnectionTransport transport;
    vx::ScopedService<ServerTransport> transportSlot{transport};
    ClientMessageDispatcher dispatcher;
    vx::ScopedService<MessageDispatcher> dispatcherSlot{dispatcher};
    ServerCombatMembership membership;
    vx::ScopedService<vx::CombatMembership> membershipSlot{membership};
};

TEST_F(CombatOverTheWire, ThreePlayersTakeTurnsAndTheIdleOneIsDropped) {
    ProtocolClient ann, bea, cyd;
    const int a = Join(ann, "ID-ANN", "Ann"), b = Join(bea, "ID-BEA", "Bea"), c = Join(cyd, "ID-CYD", "Cyd");
    ASSERT_LT(a, b);
    ASSERT_LT(b, c);
    for (const int id : {a, b, c})
        // What the client's dungeon-ready report (50) sets.
        ServerUser(id)->SetActionStatus(2);
    for (ProtocolClient* client : {&ann, &bea, &cyd})
        client->SendFields({u"37", u"1"});
    ASSERT_TRUE(vxtest::PumpUntil([&] {
        RunLoopPass(0);
        const CombatQueue* queue = FindCombatQueue(1);
        return queue && queue->PlayersInQueue.size() == 3;
    }));
    const std::vector<ProtocolClient*> all{&ann, &bea, &cyd};
    const std::vector<int> ids{a, b, c};

    // Ann entered first and holds the queue; the first turn goes to the next, Bea.
    EXPECT_EQ(Tick(all, ids), std::vector<int>{b});
    vb::AdvanceClock(20);
    EXPECT_TRUE(Tick(all, ids).empty());
    // Bea idles past 30 s: told, dropped, and the turn goes on to Cyd.
    vb::AdvanceClock(11);
    std::vector<std::string> notices;
    EXPECT_EQ(Tick(all, ids, &notices), std::vector<int>{c});
    EXPECT_EQ(notices, std::vector<std::string>{std::to_string(b) + " " + kNotice});
    // A reported round (what code 36's handler sets) moves the turn every tick, past Bea.
    SetCombatComplete(1);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        const std::vector<int> turned = Tick(all, ids);
        ASSERT_EQ(turned.size(), 1u);
        order.push_back(turned[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{a, c, a, c}));
}

} // namespace combat_loopback_test
