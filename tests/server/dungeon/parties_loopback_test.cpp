// Parties end to end: three peers log in over the loopback, form one party through the
// second member, the leader kicks one, and another's socket closes. Every wait is bounded.
#include "server/dungeon/server_parties.hpp"
#include "tests/server/net/wire_fixture.hpp"

namespace parties_loopback_test {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;

class PartiesOverTheWire : public vxtest::ServerOverTheWire {
  protected:
    void SetUp() override {
        ServerOverTheWire::SetUp();
        InstallPartyHandlers();
    }
    // Logged in; its connection id.
    std::string Player(ProtocolClient& client, const std::string& name) {
        const auto in = LogIn(client, "ID-" + name, name, "pw");
        EXPECT_TRUE(in && in->Text(1) == "1");
        return in ? in->Text(2) : "";
    }
    // The next `count` party messages of `client`, as their fields after the code.
    std::vector<std::string> PartyMessages(ProtocolClient& client, std::size_t count) {
        std::vector<std::string> got;
        while (got.size() < count) {
            const auto message = Await(client, 47);
            if (!message) break;
            std::string fields = message->Text(1);
            for (std::size_t field = 2; !message->Text(field).empty(); ++field)
                fields += "," + message->Text(field);
            got.push_back(fields);
        }
        return got;
    }
    using Strings = std::vector<std::string>;
    DungeonConnectionParties connectionParties;
    vx::ScopedService<ConnectionParties> connectionSlot{connectionParties};
};

TEST_F(PartiesOverTheWire, ThreeFormAPartyTheLeaderKicksOneAnotherDisconnects) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ProtocolClient cal = Client();
    const std::string a = Player(ann, "Ann");
    const std::string b = Player(bea, "Bea");
    const std::string c = Player(cal, "Cal");
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());

    // Bea joins Ann, who leads; Cal asks Bea and enters Ann's party.
    bea.SendFields({u"47", u"0", Wide(a)});
    EXPECT_EQ(PartyMessages(ann, 1), (Strings{"0," + b + ",1," + a}));
    EXPECT_EQ(PartyMessages(bea, 2), (Strings{"0," + b + ",1," + a, "2," + a + ",0"}));
    cal.SendFields({u"47", u"0", Wide(b)});
    EXPECT_EQ(PartyMessages(ann, 1), (Strings{"0," + c + ",2," + a}));
    EXPECT_EQ(PartyMessages(bea, 1), (Strings{"0," + c + ",2," + a}));
    EXPECT_EQ(PartyMessages(cal, 3), (Strings{"0," + c + ",2," + a, "2," + a + ",0", "2," + b + ",1"}));

    // Bea may not kick; Ann kicks Bea, who hears it, and Cal moves up.
    bea.SendFields({u"47", u"6", Wide(c)});
    ann.SendFields({u"47", u"6", Wide(b)});
    const Strings closedUp{"6," + b, "2," + a + ",0", "2," + c + ",1"};
    EXPECT_EQ(PartyMessages(ann, 3), closedUp);
    EXPECT_EQ(PartyMessages(cal, 3), closedUp);
    EXPECT_EQ(PartyMessages(bea, 1), (Strings{"6," + b}));
    ASSERT_EQ(PartiesState().Parties.size(), 1u);
    EXPECT_EQ(PartiesState().Parties[0].Members(), (Strings{a, c}));

    // Cal's socket closes: Ann is told and the party of one ends.
    cal.Close();
    EXPECT_EQ(PartyMessages(ann, 1), (Strings{"1," + c}));
    EXPECT_TRUE(PartiesState().Parties.empty());
    // Bea, free again, can form a new party with Ann.
    bea.SendFields({u"47", u"0", Wide(a)});
    EXPECT_EQ(PartyMessages(ann, 1), (Strings{"0," + b + ",1," + a}));
}

} // namespace parties_loopback_test
