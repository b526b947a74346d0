// The billboard end to end: the server's real socket on the loopback and two protocol clients.
// A bounty one player posts is seen by the other without the poster's installation id, the
// other cannot withdraw it, its poster can, and then no one sees it. Every wait is bounded.
#include "server/records/billboard_records.hpp"
#include "server/services/billboard_service.hpp"
#include "tests/server/net/wire_fixture.hpp"

namespace billboard_loopback_test {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;

class BillboardOverTheWire : public vxtest::ServerOverTheWire {
  protected:
    void SetUp() override {
        ServerOverTheWire::SetUp();
        InstallBillboardHandler();
    }
    bool LoggedIn(ProtocolClient& client, const std::string& id, const std::string& name) {
        const auto in = LogIn(client, id, name, "pw");
        return in && in->Text(1) == "1";
    }
    // The bounties the client is sent for its request, the echo marking their end.
    std::vector<Message> Bounties(ProtocolClient& client) {
        client.SendFields({u"27", u"21"});
        client.SendFields({u"45"});
        std::vector<Message> answers;
        std::vector<Message> skipped;
        EXPECT_TRUE(Await(client, 45, &skipped));
        for (const Message& m : skipped)
            if (m.Code() == 27 && m.Text(1) == "22") answers.push_back(m);
        return answers;
    }
    // The billboard's answer to a request.
    std::string Answer(ProtocolClient& client, const std::vector<std::u16string>& fields) {
        client.SendFields(fields);
        const auto answer = Await(client, 27);
        return answer ? answer->Text(1) : std::string("none");
    }
};

TEST_F(BillboardOverTheWire, APostIsSeenWithoutItsPostersIdAndWithdrawnByItsPosterOnly) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LoggedIn(ann, "ID-ANN-0123456789", "Ann"));
    ASSERT_TRUE(LoggedIn(bea, "ID-BEA-9876543210", "Bea"));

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
