// Three players fight one group over the server's real socket on the loopback, with peers
// that speak only what docs/protocol.md says: they log in, step into the group (37) and take
// their turns (36); one lets its turn run out and is told and dropped; in another fight the
// kills reach the others and the last one pays each its share. Every wait is bounded.
#include "server/dungeon/combat_queues.hpp"
#include "server/dungeon/dungeon_service.hpp"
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

#include <map>
#include <memory>
#include <set>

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
    // The next message of `client` that `wanted` picks, the server served meanwhile.
    template <class Wanted> std::optional<Message> AwaitWhere(ProtocolClient& client, Wanted&& wanted) {
        std::optional<Message> found;
        vxtest::PumpUntil([&] {
            RunLoopPass(0);
            while (auto message = client.Read(vxproto::Millis(0)))
                if (wanted(*message)) {
                    found = std::move(message);
                    return true;
                }
            return client.PeerClosed();
        });
        return found;
    }
    // The next dungeon notice (36, sub, op) of `client`.
    std::optional<Message> AwaitNotice(ProtocolClient& client, const std::string& sub,
                                       const std::string& op) {
        return AwaitWhere(
            client, [&](const Message& m) { return m.Code() == 36 && m.Text(1) == sub && m.Text(2) == op; });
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

// The gold of a share notice's chest: its Currency at byte 4, in whole pieces.
std::int64_t ShareGold(const Message& share) {
    const vxproto::Bytes chest = vxproto::RawBytes(share.fields.at(5));
    std::int64_t gold = 0;
    for (int b = 7; b >= 0; --b)
        gold = gold * 256 + chest.at(static_cast<std::size_t>(4 + b));
    return gold / 10000;
}

TEST_F(CombatOverTheWire, ThreePlayersClearAGroupAndTheLastKillPaysEachItsShare) {
    InstallDungeonServiceHandler();
    vx::GroupSlot(1, 0).Hostile = 0;
    vx::GroupSlot(1, 0).Count = 2;
    vx::Groups().TreasureInfoTable.assign(3, vx::TreasureInfo{});
    vx::GroupTreasure(1).Gold = 300 * 10000;
    vx::GroupTreasure(1).ItemID = 9;
    ProtocolClient ann, bea, cyd;
    const int a = Join(ann, "ID-ANN", "Ann"), b = Join(bea, "ID-BEA", "Bea"), c = Join(cyd, "ID-CYD", "Cyd");
    for (const int id : {a, b, c})
        ServerUser(id)->SetActionStatus(2);
    for (ProtocolClient* client : {&ann, &bea, &cyd})
        client->SendFields({u"37", u"1"});
    ASSERT_TRUE(vxtest::PumpUntil([&] {
        RunLoopPass(0);
        const CombatQueue* queue = FindCombatQueue(1);
        return queue && queue->PlayersInQueue.size() == 3;
    }));
    // Ann attacks: the group is engaged and the turns begin.
    ann.SendFields({u"36", u"2", u"0", u"1"});
    ASSERT_TRUE(vxtest::PumpUntil([&] {
        RunLoopPass(0);
        return vx::GroupSlot(1, 0).Hostile == 1;
    }));
    const std::vector<ProtocolClient*> all{&ann, &bea, &cyd};
    const std::vector<int> ids{a, b, c};
    std::map<int, ProtocolClient*> byId{{a, &ann}, {b, &bea}, {c, &cyd}};

    // Two turns, one kill each; the others hear each kill with its killer.
    std::vector<int> killers;
    for (int turn = 0; turn < 2; ++turn) {
        const std::vector<int> turned = Tick(all, ids);
        ASSERT_EQ(turned.size(), 1u);
        const int killer = turned[0];
        killers.push_back(killer);
        byId[killer]->SendFields({u"36", u"1", u"4", u"1", u"0", u"1", u"0", u"0"});
        byId[killer]->SendFields({u"36", u"2", u"1", u"1"});
        for (const int other : ids) {
            if (other == killer) continue;
            const auto kill = AwaitNotice(*byId[other], "1", "4");
            ASSERT_TRUE(kill) << other;
            EXPECT_EQ(kill->Text(6), std::to_string(killer));
        }
    }
    EXPECT_EQ(killers, (std::vector<int>{b, c}));
    EXPECT_EQ(vx::GroupSlot(1, 0).Count, 0);
    EXPECT_EQ(vx::GroupSlot(1, 0).Kills, 2);

    // The last kill paid 300 among three living: 100 each, all told the same keeper of the item.
    std::set<std::string> keepers;
    for (const int id : ids) {
        const auto share = AwaitNotice(*byId[id], "1", "7");
        ASSERT_TRUE(share) << id;
        EXPECT_EQ(share->Text(3), "1");
        EXPECT_EQ(ShareGold(*share), 100) << id;
        keepers.insert(share->Text(6));
    }
    ASSERT_EQ(keepers.size(), 1u);
    const int keeper = std::stoi(*keepers.begin());
    EXPECT_TRUE(keeper == a || keeper == b || keeper == c);
    EXPECT_EQ(vx::GroupTreasure(1).Gold, 0);
    EXPECT_EQ(vx::GroupTreasure(1).ItemID, -1);
}

} // namespace combat_loopback_test
