// The user list: the complete form's bytes, change lists in their order and forms, whole
// records when the minute changed, the movement relay, what a client may not set (name,
// address, id, a group outside the dungeon), and a user left by its own 5/6, then listed and
// ended like any other.
#include "server/net/user_lists.hpp"

#include "server/net/keep_alive.hpp"
#include "tests/server/net/net_fixture.hpp"

#include "client/foundation/message_units.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/dates.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// The expected bytes come from the server's own record conversion, so the tests using this helper
// check framing, order and count; a change to the record's field layout moves both sides alike and
// does not show here.
std::u16string RecordOf(const vx::clsUserInfo& user) {
    return vx::BytesToUnits(vx::UserRecordBytes(vx::UserRecordOf(user)));
}

// Each test starts with Ann on connection 1 and Bea on connection 2, both logged in, and with the
// sent messages cleared, so what Sent and SentUnits return was caused by the test's own steps.
class UserLists : public vxtest::NetTest {
  protected:
    // ClearSent has to come last: connecting and logging in send messages of their own, and those
    // would shift the indices the tests look at.
    void SetUp() override {
        NetTest::SetUp();
        Connect(1);
        Connect(2);
        LogIn(1, "Ann");
        LogIn(2, "Bea");
        ClearSent();
    }
    // A client's whole record of its own player, as 5/5 carries it.
    std::u16string ClientRecord(const vx::UserRecord& record) {
        // The client's form has no count between the second code and the record, while the
        // server's 5/5 carries one ("5~!:5~!:2~!:" and then two records).
        return u"5~!:5~!:" + vx::BytesToUnits(vx::UserRecordBytes(record));
    }
    // Ticks until the whole-record pass of this minute is over.
    void SettleTicks() {
        // This tick also fills the last sent states that later change lists are measured against.
        // The clock then moves two seconds on and the messages are dropped, so the next tick shows
        // changes alone.
        KeepAliveTick();
        vb::AdvanceClock(2);
        ClearSent();
    }
};

// Ann asks, so her own companion must stay out of the answer although she has one. The 7 hits make
// Bea's record differ from Ann's, so records in the wrong order would fail the comparison.
TEST_F(UserLists, TheCompleteFormSendsTheCountThenEveryRecordInOneMessage) {
    ServerUser(2)->Hits = 7;
    vx::clsCompanion pet;
    pet.Index = 1;
    pet.SetCompType(3);
    pet.SetHits(4);
    pet.MaxHits = 9;
    ServerUser(2)->Companions.emplace("1", pet);
    ServerUser(1)->Companions.emplace("0", pet);
    ASSERT_EQ(Dispatch(1, "6"), MessageOutcome::Served);
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], u"3~!:2");
    EXPECT_EQ(sent[1], u"5~!:5~!:2~!:" + RecordOf(*ServerUser(1)) + RecordOf(*ServerUser(2)));
    // After the text fields come the companion's type, hits and maximum hits as one unit each,
    // here 3, 4 and 9, with no separators between them.
    EXPECT_EQ(sent[2], std::u16string(u"43~!:5~!:2~!:1~!:") + char16_t(3) + char16_t(4) + char16_t(9))
        << "the other user's companions only";
}

// With no other user there is no companion message at all, not an empty one: the answer is the
// count and one record, two messages instead of three.
TEST_F(UserLists, ALoneConnectionGetsItsOwnRecordAndNoCompanions) {
    TerminateConnection(2);
    ClearSent();
    Dispatch(1, "6");
    EXPECT_EQ(Sent(1).size(), 2u);
    EXPECT_EQ(SentUnits(1)[1], u"5~!:5~!:1~!:" + RecordOf(*ServerUser(1)));
}

// Every connection has its user from the moment it is accepted, and the complete form lists
// every user: a connection that has not logged in is counted and sent as a record with no
// names, only its address and id.
TEST_F(UserLists, AConnectionNotLoggedInIsListedWithItsAddressAndIdAlone) {
    Connect(3);
    ClearSent();
    ASSERT_NE(ServerUser(3), nullptr);
    EXPECT_FALSE(IsLoggedIn(3));
    ASSERT_EQ(Dispatch(1, "6"), MessageOutcome::Served);
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], u"3~!:3");
    // The records follow the connection numbers, 1, 2, 3, and the count in front is 3, the same
    // number as in the count message.
    EXPECT_EQ(sent[1], u"5~!:5~!:3~!:" + RecordOf(*ServerUser(1)) + RecordOf(*ServerUser(2)) +
                           RecordOf(*ServerUser(3)));
    const vx::clsUserInfo& newcomer = *ServerUser(3);
    EXPECT_EQ(newcomer.Name, "");
    EXPECT_EQ(newcomer.CharName, "");
    EXPECT_EQ(newcomer.ConnectionID, 3);
    EXPECT_EQ(newcomer.Address, ServerConnection(3)->Address);
    EXPECT_FALSE(newcomer.Address.empty());
}

// The list is made of code and value pairs in an order of its own, neither that of the assignments
// below nor rising: 3 is the character name, 6 the guild, 14 the alignment, 1 the in-game flag and
// 32 automap flag 1, whose -1 is written as True. Setting the group to -1 adds no pair to the
// expected list.
TEST_F(UserLists, ChangeListsComeInTheirOrderAndForms) {
    SettleTicks();
    vx::clsUserInfo& ann = *ServerUser(1);
    ann.Alignment = 2;
    ann.Guild = 3;
    ann.CharName = "Hero";
    ann.InGame = true;
    ann.SetGroup(-1);
    ann.AutomapFlag(1) = -1;
    ann.SetSpecial(9, 5); // whole records only
    KeepAliveTick();
    const Strings expected = {"8", "3~!:2", "48~!:1~!:|3|Hero|6|3|14|2|1|True|32|True"};
    EXPECT_EQ(Sent(1), expected);
    EXPECT_EQ(Sent(2), expected) << "every target gets the same list in one tick";
    ClearSent();
    // The first tick copied Ann's state as last sent, so the second finds no difference. The "8"
    // and the count go out with or without changes.
    vb::AdvanceClock(2);
    KeepAliveTick();
    EXPECT_EQ(Sent(1), (Strings{"8", "3~!:2"})) << "nothing moved since the copy";
}

// The clock steps through three ticks. 15:09:59 is still in the settled minute and sends no
// records, 15:10:01 is in a new one and sends them, and 15:10:03 is quiet again. On the minute
// pass each user has a message of its own with count 1, unlike the complete form, which packs all
// records into one.
TEST_F(UserLists, WholeRecordsGoOutWhenTheMinuteChanged) {
    SettleTicks();
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(15, 9, 59));
    KeepAliveTick();
    EXPECT_EQ(Sent(1), (Strings{"8", "3~!:2"}));
    ClearSent();
    vb::AdvanceClock(2); // 15:10:01: a new minute, not on its first second
    KeepAliveTick();
    const auto units = SentUnits(2);
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[2], u"5~!:5~!:1~!:" + RecordOf(*ServerUser(1)));
    EXPECT_EQ(units[3], u"5~!:5~!:1~!:" + RecordOf(*ServerUser(2)));
    ClearSent();
    vb::AdvanceClock(2);
    KeepAliveTick();
    EXPECT_EQ(Sent(2), (Strings{"8", "3~!:2"}));
}

TEST_F(UserLists, ADeactivationStartsTheLastSentStatesAfresh) {
    SettleTicks();
    // The full name is needed because inside a test of this fixture the plain name UserLists means
    // the fixture class and not the server's function. The check itself makes sure there is
    // something for the deactivation to clear.
    ASSERT_FALSE(vx::server::UserLists().LastSentUsers.empty());
    transport.Deactivated();
    EXPECT_TRUE(vx::server::UserLists().LastSentUsers.empty());
}

TEST_F(UserLists, AMovementIsStoredAndRelayedToEveryOtherConnection) {
    Connect(3);
    ClearSent();
    // The position is three 16-bit numbers, low byte first, in the order X, Z, Y: 0A 00 is X 10,
    // 02 00 is Z 2 and 05 00 is Y 5. Z stands before Y, which is easy to swap.
    const std::u16string position = vx::BytesToUnits(std::vector<std::uint8_t>{0x0A, 0, 0x02, 0, 0x05, 0});
    ASSERT_EQ(DispatchUnits(1, u"5~!:7~!:2~!:" + position + u"~!:3"), MessageOutcome::Served);
    EXPECT_EQ(ServerUser(1)->LocationX(), 10);
    EXPECT_EQ(ServerUser(1)->LocationZ(), 2);
    EXPECT_EQ(ServerUser(1)->LocationY(), 5);
    // The relay is the client's message with the sender's connection number, 1, put in after the
    // two codes. The sender gets no copy.
    const std::u16string relay = u"5~!:7~!:1~!:2~!:" + position + u"~!:3";
    EXPECT_EQ(SentUnits(2), std::vector<std::u16string>{relay});
    EXPECT_TRUE(Sent(1).empty());

    EXPECT_EQ(DispatchUnits(1, u"5~!:7~!:2~!:" + position), MessageOutcome::Refused)
        << "without its facing nothing moves";
    // This message has no fields of its own, so what the others receive is its two codes with the
    // sender's number added at the end.
    EXPECT_EQ(Dispatch(1, "5~!:8"), MessageOutcome::Served);
    EXPECT_EQ(Sent(2).back(), "5~!:8~!:1");
}

// A whole record with forbidden fields is still served: the name, address and id in it are passed
// over while the character name, hits, specials and automap are taken. Id 2 is Bea's, so accepting
// it would give two users one number.
TEST_F(UserLists, AClientsRecordCannotSetItsNameAddressOrId) {
    vx::UserRecord record = vx::UserRecordOf(*ServerUser(1));
    vx::AssignFixed(record.Name, "Eve", 30);
    vx::AssignFixed(record.CharName, "Hero", 30);
    vx::AssignFixed(record.Address, "6.6.6.6:666", 128);
    record.ConnectionID = 2;
    record.Hits = 17;
    record.Special[2] = 2.5f;
    record.Automap[0] = -1;
    ASSERT_EQ(DispatchUnits(1, ClientRecord(record)), MessageOutcome::Served);
    const vx::clsUserInfo& ann = *ServerUser(1);
    EXPECT_EQ(ann.Name, "Ann");
    EXPECT_EQ(ann.CharName, "Hero");
    EXPECT_EQ(ann.Address, "127.0.0.1:40001");
    EXPECT_EQ(ann.ConnectionID, 1);
    EXPECT_EQ(ann.Hits, 17);
    EXPECT_EQ(ann.SpecialValue(2), 2) << "halves to the even one";
    EXPECT_EQ(ann.Automap[0], -1);

    // A change list behaves the same way. The pairs for name (2), address (4) and id (5) have no
    // effect and the unfamiliar code 99 does not stop the reading, since the hits (7) before it
    // and the automap flag (32) after it both arrive.
    ASSERT_EQ(Dispatch(1, "5~!:48~!:|2|Eve|4|1.1.1.1:1|5|2|7|12|99|x|32|True"), MessageOutcome::Served);
    EXPECT_EQ(ann.Name, "Ann");
    EXPECT_EQ(ann.Address, "127.0.0.1:40001");
    EXPECT_EQ(ann.ConnectionID, 1);
    EXPECT_EQ(ann.Hits, 12);
    EXPECT_EQ(ann.Automap[1], -1);
}

TEST_F(UserLists, AGroupOutsideTheDungeonIsRefusedWithTheWholeMessage) {
    ServerUser(1)->Hits = 5;
    // The hits pair, 7 and 9, stands before the bad group pair, 13, yet the hits stay at 5. The
    // group must therefore be checked before anything in the list is applied.
    for (const char* list : {"|7|9|13|5", "|7|9|13|-2"}) {
        EXPECT_EQ(Dispatch(1, std::string("5~!:48~!:") + list), MessageOutcome::Refused) << list;
        EXPECT_EQ(ServerUser(1)->Hits, 5) << list;
    }
    vx::UserRecord record = vx::UserRecordOf(*ServerUser(1));
    record.Group = 3;
    record.Hits = 9;
    EXPECT_EQ(DispatchUnits(1, ClientRecord(record)), MessageOutcome::Refused);
    EXPECT_EQ(ServerUser(1)->Hits, 5);
    // Group -1 is accepted, so the lower bound lies between -2 and -1, and the hits in the same
    // list now go through.
    EXPECT_EQ(Dispatch(1, "5~!:48~!:|13|-1|7|9"), MessageOutcome::Served);
    EXPECT_EQ(ServerUser(1)->Hits, 9);
    EXPECT_EQ(DispatchUnits(1, u"5~!:5~!:short"), MessageOutcome::Refused);
}

TEST_F(UserLists, AUserLeftByItsOwnSixIsListedAndEndedLikeAnyOther) {
    // These two hold the identity the server keeps for the connection apart from its user. They
    // are set by hand here so that the user made again further down can be seen to take its name
    // and id from them.
    ServerConnection(1)->Name = "Ann";
    NetState().checks[1].qvuid = "ID1";
    ASSERT_EQ(Dispatch(1, "5~!:6"), MessageOutcome::Served);
    EXPECT_EQ(ServerUser(1), nullptr);
    // The others hear that user 1 left, but the count stays at 2, because the connection is still
    // open.
    EXPECT_EQ(Sent(2), (Strings{"5~!:6~!:1", "3~!:2"}));
    ClearSent();
    Dispatch(2, "6");
    // The first eleven characters take in both codes and the count 1, enough to show that a
    // connection without a user adds no record.
    EXPECT_EQ(Sent(2)[1].substr(0, 11), "5~!:5~!:1~!") << "Bea alone is listed";
    KeepAliveTick();
    EXPECT_FALSE(Sent(1).empty()) << "still pinged";

    // A whole record brings the user back with the server's identity.
    vx::UserRecord record = vx::UserRecordOf(vx::clsUserInfo{});
    vx::AssignFixed(record.Name, "Eve", 30);
    ASSERT_EQ(DispatchUnits(1, ClientRecord(record)), MessageOutcome::Served);
    ASSERT_NE(ServerUser(1), nullptr);
    EXPECT_EQ(ServerUser(1)->Name, "Ann");
    EXPECT_EQ(ServerUser(1)->QVUID, "ID1");

    // The user leaves a second time before the connection ends. The count must drop by one for the
    // connection and not once more for the user, which gives 1 and not 0.
    Dispatch(1, "5~!:6");
    TerminateConnection(1);
    EXPECT_EQ(Info().NumUsers, 1) << "the count follows the connection";
}

} // namespace
