// Chat end to end: the server's real socket on the loopback and three peers that log in; a
// line to everybody, an ignore list that holds a private line back, and a line to one group.
// Every wait is bounded.
#include "server/services/chat_service.hpp"
#include "tests/server/net/wire_fixture.hpp"

#include "client/maze/maze_state.hpp"

namespace chat_loopback_test {

using vxproto::ProtocolClient;

class ChatOverTheWire : public vxtest::ServerOverTheWire {
  protected:
    void SetUp() override {
        ServerOverTheWire::SetUp();
        vx::server::InstallChatHandlers();
        // Groups 0 to 7 for the players to stand in.
        vx::Maze().dungeon.header.groupCount = 8;
    }
    // Logged in, with the character the player's user info would name.
    std::int32_t Join(ProtocolClient& peer, const std::string& name) {
        EXPECT_TRUE(LogIn(peer, "ID-" + name, name, "pw"));
        for (auto& [id, user] : vx::server::NetState().ServerUsers)
            if (user.Name == name) {
                user.CharName = name + "'s hero";
                return id;
            }
        ADD_FAILURE() << name << " is not among the users";
        return 0;
    }
    // The chat lines `peer` was sent up to the answer of an echo it asks for now.
    std::vector<std::string> ChatLinesUntilEcho(ProtocolClient& peer) {
        peer.SendFields({u"45"});
        std::vector<vxproto::Message> skipped;
        EXPECT_TRUE(Await(peer, 45, &skipped));
        std::vector<std::string> lines;
        for (const auto& message : skipped)
            if (message.Code() == 4) lines.push_back(message.Text(1) + ":" + message.Text(2));
        return lines;
    }
};

TEST_F(ChatOverTheWire, ALineAnIgnoreAndAGroupLine) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ProtocolClient cid = Client();
    Join(ann, "Ann");
    const std::int32_t beaId = Join(bea, "Bea");
    Join(cid, "Cid");
    const std::u16string bea16 = vxproto::Wide(std::to_string(beaId));
    // The notices of the others' arrival go first.
    for (ProtocolClient* peer : {&ann, &bea, &cid})
        ChatLinesUntilEcho(*peer);

    ann.SendFields({u"4", u"0", u"0", u"hello"});
    for (ProtocolClient* peer : {&ann, &bea, &cid}) {
        const auto line = Await(*peer, 4);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Text(1), "0");
        EXPECT_EQ(line->Text(2), "Ann's hero -- \"hello\"");
    }

    const auto annId = std::to_string(vx::server::NetState().ServerUsers.begin()->first);
    bea.SendFields({u"4", vxproto::Wide(annId), u"5"});
    const auto added = Await(ann, 4);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Text(1), "5");
    EXPECT_EQ(added->Text(2), "You have been added to Bea's hero's Ignore list!");
    ann.SendFields({u"4", bea16, u"1", u"psst"});
    const auto held = Await(ann, 4);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Text(1), "1");
    EXPECT_EQ(held->Text(2), "Bea's hero has you on their Ignore list!");
    EXPECT_TRUE(ChatLinesUntilEcho(bea).empty()) << "the private line was held back";
    cid.SendFields({u"4", bea16, u"1", u"psst"});
    const auto heard = Await(bea, 4);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->Text(2), "Cid's hero -- \"psst\"");

    ann.SendFields({u"37", u"3"});
    bea.SendFields({u"37", u"3"});
    EXPECT_TRUE(ChatLinesUntilEcho(bea).empty());
    ann.SendFields({u"4", u"0", u"2", u"this way"});
    for (ProtocolClient* peer : {&ann, &bea}) {
        const auto line = Await(*peer, 4);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Text(1), "2");
        EXPECT_EQ(line->Text(2), "Ann's hero -- \"this way\"");
    }
    EXPECT_TRUE(ChatLinesUntilEcho(cid).empty()) << "Cid stands in no group";
}

} // namespace chat_loopback_test
