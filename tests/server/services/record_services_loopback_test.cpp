// The record services end to end: the server's real socket on the loopback, two peers that log
// in, one writes a news entry and the other reads it, and a taught spell reaches both. Every
// wait is bounded.
#include "server/services/connected_users.hpp"
#include "server/services/record_services.hpp"
#include "tests/server/net/wire_fixture.hpp"
#include "tests/server/services/record_services_fixture.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/program_role.hpp"

#include <filesystem>

namespace record_services_loopback_test {

using vxproto::ProtocolClient;

// Runs the record services over real sockets, with two protocol clients logged in to one server.
// One client causes a change, and the other must see it through its own connection. Setup needs
// the world folder in place before requests arrive, as the news is written there, and the handlers
// installed on top of the base server.
class RecordsOverTheWire : public vxtest::ServerOverTheWire {
  protected:
    void SetUp() override {
        ServerOverTheWire::SetUp();
        world = std::make_unique<vxtest::ServerWorldFolder>(dir.path());
        vx::server::InstallRecordServiceHandlers();
    }
    void TearDown() override {
        // Restores the saved folders and the client role before the base fixture is taken down.
        world.reset();
        ServerOverTheWire::TearDown();
    }

    std::unique_ptr<vxtest::ServerWorldFolder> world;
    // Declared before the slot that refers to it, so it is destroyed after that slot.
    vx::server::TransportConnectedUsers users;
    vx::ScopedService<vx::ConnectedUsersView> usersSlot{users};
};

TEST_F(RecordsOverTheWire, OnePlayersNewsIsReadByAnother) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN", "Ann", "a"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA", "Bea", "b"));

    ann.SendFields({u"38", u"4", u"** opened the gate."});
    // Writing news has no reply to wait for. Messages of one connection are handled in order, so
    // the echo of 45 proves that the entry before it is done.
    ann.SendFields({u"45"});
    ASSERT_TRUE(Await(ann, 45)) << "the entry was written before the echo";

    bea.SendFields({u"38", u"2"});
    const auto count = Await(bea, 38);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Text(1), "2");
    EXPECT_EQ(count->Text(2), "1");
    bea.SendFields({u"38", u"3", u"1"});
    const auto entry = Await(bea, 38);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Text(1), "3");
    // Field 3 is the text: the marker ** became Ann's quoted user name, and the age prefix was put
    // in front.
    EXPECT_EQ(entry->Text(3), "(Today) \"Ann\" opened the gate.");
}

TEST_F(RecordsOverTheWire, ATaughtSpellReachesEveryPlayer) {
    auto& tables = vx::Tables();
    tables.spells.SpellCount = 2;
    tables.spells.SpellTable.resize(3);
    tables.data.GuildCount = 2;
    tables.data.GuildTable.resize(2);
    // A negative level is one not yet taught; teaching turns this -3 into the 3 checked at the
    // end.
    tables.spells.SpellTable[1].SetGuildLevel(1, -3);
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN", "Ann", "a"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA", "Bea", "b"));

    ann.SendFields({u"41", u"1", u"1", u"1"});
    // The teacher is in the loop too, because the notice goes to the sender as well.
    for (ProtocolClient* peer : {&ann, &bea}) {
        const auto notice = Await(*peer, 41);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->Text(1), "1");
        EXPECT_EQ(notice->Text(2), "1");
        EXPECT_EQ(notice->Text(3), "1");
    }
    bea.SendFields({u"41", u"0"});
    const auto table = Await(bea, 41);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Text(1), "0");
    EXPECT_EQ(tables.spells.SpellTable[1].GuildLevel(1), 3);
}

} // namespace record_services_loopback_test
