// The log-in and the user list end to end: the server's real socket on the loopback and two
// peers that speak only what docs/protocol.md says. Both log in and see each other; the list
// exchange and a change list go round; a silent one is dropped at the keep-alive; a name
// registered by another installation needs its password. Every wait is bounded.
#include "tests/server/net/login_loopback_fixture.hpp"

namespace {

using namespace vx::server;
using vxproto::Message;
using vxproto::ProtocolClient;
using vxproto::Wide;
using vxtest::LoginOverTheWire;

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
