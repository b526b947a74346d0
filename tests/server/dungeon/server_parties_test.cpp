// The players' parties: joins and each refusal, leaving, the leader leaving, the leader's
// kicks and leaving behind, the places after a removal, the leader's moves passed on, a
// disconnection, and the parties' window told of each change.
#include "server/dungeon/server_parties.hpp"

#include "client/foundation/message_units.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace server_parties_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Checks the party rules by sending requests of code 47 as numbered users and comparing the
// answers that user by user were recorded. The Parties fixture connects seven users, logs six in
// and puts a counting window and the connection hook in place; Form builds a party and then wipes
// the record, so a test sees just what its own request caused. State is shared in three places
// that must agree: the party list, a user's PartyPosition and the messages sent. Table-driven
// suites cover refused joins, removals and refused kicks, and single tests cover moves and lost
// connections.
class CountingPartiesWindow : public PartiesWindow {
  public:
    int updates = 0;
    void UpdateParties() override { ++updates; }
};

// Users 1 to 6 logged in, alignment 1 unless set; 7 connected but not logged in.
class Parties : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        InstallPartyHandlers();
        for (int id = 1; id <= 7; ++id) {
            Connect(id);
            // Names follow the ids, as '@' + 1 is 'A' and '@' + 6 is 'F'. User 7 stays connected
            // without a log-in, to serve as a target that can't be joined.
            if (id <= 6) LogIn(id, std::string(1, static_cast<char>('@' + id)));
            ServerUser(id)->Alignment = 1;
        }
        // Connecting and logging in may send messages of their own; without this they would stand
        // in front of the party messages compared later.
        ClearSent();
    }
    vx::server::MessageOutcome Join(int joiner, int target) {
        return Dispatch(joiner, "47~!:0~!:" + std::to_string(target));
    }
    // Joins each of `joiners` to `leader`'s party, then forgets what was sent.
    void Form(int leader, std::initializer_list<int> joiners) {
        // A fatal assertion here leaves Form but not the calling test, so a failed join is
        // followed by further failures in the caller.
        for (const int joiner : joiners)
            ASSERT_EQ(Join(joiner, leader), MessageOutcome::Served);
        ClearSent();
        window.updates = 0;
    }
    static Strings Members(int leader) {
        const vx::clsPartyInfo* party = PartyLedBy(leader);
        // No party reads as an empty list, so callers that need to know the party is gone also
        // look at the party list itself.
        return party ? party->Members() : Strings{};
    }
    static std::vector<int> Places(std::initializer_list<int> ids) {
        std::vector<int> places;
        for (const int id : ids)
            places.push_back(ServerUser(id)->PartyPosition);
        return places;
    }
    CountingPartiesWindow window;
    // Members are destroyed in reverse order, so the window declared above outlives the slot that
    // was given it; the same holds for the pair below.
    vx::ScopedService<PartiesWindow> windowSlot{window};
    DungeonConnectionParties connectionParties;
    vx::ScopedService<ConnectionParties> connectionSlot{connectionParties};
};

TEST_F(Parties, AJoinsLoneBAndBLeadsTheNewParty) {
    // A place of -1 marks a user who has not been in a party; the leader's place is 0.
    EXPECT_EQ(ServerUser(1)->PartyPosition, -1);
    EXPECT_EQ(Join(1, 2), MessageOutcome::Served);
    ASSERT_EQ(PartiesState().Parties.size(), 1u);
    EXPECT_EQ(PartiesState().Parties[0].Key, "2");
    EXPECT_EQ(PartiesState().Parties[0].Leader, "2");
    EXPECT_EQ(Members(2), (Strings{"2", "1"}));
    EXPECT_EQ(Places({2, 1}), (std::vector<int>{0, 1}));
    // After sub-code 0 come the joiner, its place and the leader: 1 at place 1 under 2. The joiner
    // alone also gets a sub-code 2 line, user and place, for a member already there.
    EXPECT_EQ(Sent(2), (Strings{"47~!:0~!:1~!:1~!:2"}));
    EXPECT_EQ(Sent(1), (Strings{"47~!:0~!:1~!:1~!:2", "47~!:2~!:2~!:0"}));
    EXPECT_EQ(window.updates, 1);
}

TEST_F(Parties, AJoinerOfAMemberEntersItsLeadersParty) {
    Form(2, {1});
    // The target is 1, a plain member, yet the notice names 2 as leader: the join is resolved to
    // the party and not to a new one led by 1.
    EXPECT_EQ(Join(3, 1), MessageOutcome::Served);
    EXPECT_EQ(PartiesState().Parties.size(), 1u);
    EXPECT_EQ(Members(2), (Strings{"2", "1", "3"}));
    EXPECT_EQ(ServerUser(3)->PartyPosition, 2);
    for (const int member : {2, 1})
        EXPECT_EQ(Sent(member), (Strings{"47~!:0~!:3~!:2~!:2"})) << member;
    EXPECT_EQ(Sent(3), (Strings{"47~!:0~!:3~!:2~!:2", "47~!:2~!:2~!:0", "47~!:2~!:1~!:1"}));
}

// Answer 2 stands for a target or joiner that can't take part, 3 for a full party of four and 4
// for alignments two or more steps apart, such as 3 or -1 against 1.
struct RefusalCase {
    const char* name;
    int joiner;
    int target;
    std::int16_t joinerAlignment;
    const char* answer; // to the joiner, the only message sent
};

// The party of 2 leads 1 and, for the full party, 3 and 4 (all alignment 1).
const RefusalCase kRefusals[] = {
    {"TargetNotConnected", 5, 9, 1, "47~!:2"},
    {"TargetNotLoggedIn", 5, 7, 1, "47~!:2"},
    {"JoinerItself", 5, 5, 1, "47~!:2"},
    {"JoinerAlreadyInAParty", 1, 5, 1, "47~!:2"},
    {"MemberJoiningItsOwnPartyAgain", 1, 2, 1, "47~!:2"},
    {"OppositeAlignmentToAParty", 5, 2, 3, "47~!:4"},
    {"OppositeAlignmentToALoneTarget", 5, 6, -1, "47~!:4"},
    {"PartyFull", 5, 2, 1, "47~!:3"},
};

class Refusal : public Parties, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, AnswersTheJoinerAndKeepsNoTrace) {
    const RefusalCase& c = GetParam();
    if (std::string(c.answer) == "47~!:3") {
        Form(2, {1, 3, 4});
    } else {
        Form(2, {1});
    }
    // Set after the party is formed, so the alignment under test can't affect the joins that build
    // it.
    ServerUser(c.joiner)->Alignment = c.joinerAlignment;
    const auto before = PartiesState().Parties.size();
    const Strings members = Members(2);
    // A join turned down by the rules still counts as Served, because the joiner gets an answer;
    // Refused is the outcome for requests that can't be read.
    EXPECT_EQ(Join(c.joiner, c.target), MessageOutcome::Served);
    EXPECT_EQ(Sent(c.joiner), (Strings{c.answer}));
    for (int id = 1; id <= 7; ++id)
        if (id != c.joiner) {
            EXPECT_TRUE(Sent(id).empty()) << id;
        }
    EXPECT_EQ(PartiesState().Parties.size(), before);
    EXPECT_EQ(Members(2), members);
    // The party of 2 exists beforehand, so for that target the lookup uses 0, which leads none.
    // For other targets it shows that no party was begun before the refusal.
    EXPECT_EQ(PartyLedBy(c.target == 2 ? 0 : c.target), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Parties, Refusal, testing::ValuesIn(kRefusals), vxtest::ParamName{});

TEST_F(Parties, AlignmentsOneStepApartShareAParty) {
    ServerUser(1)->Alignment = 0;
    ServerUser(4)->Alignment = 2;
    EXPECT_EQ(Join(1, 2), MessageOutcome::Served);
    EXPECT_EQ(Join(4, 5), MessageOutcome::Served);
    EXPECT_EQ(Members(2), (Strings{"2", "1"}));
    EXPECT_EQ(Members(5), (Strings{"5", "4"}));
    // Every member counts: 2 is one step from 3, 1 two steps.
    ServerUser(3)->Alignment = 2;
    EXPECT_EQ(Join(3, 2), MessageOutcome::Served);
    EXPECT_EQ(Sent(3), (Strings{"47~!:4"}));
    EXPECT_EQ(Members(2), (Strings{"2", "1"}));
}

// The cases are a missing target, one that is not a number, one too large for 32 bits and a
// sub-code that is not a number. They must stop before any party or window is touched.
TEST_F(Parties, AMalformedJoinIsRefusedUnanswered) {
    for (const char* payload : {"47~!:0", "47~!:0~!:x", "47~!:0~!:99999999999", "47~!:z"})
        EXPECT_EQ(Dispatch(1, payload), MessageOutcome::Refused) << payload;
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(PartiesState().Parties.empty());
    EXPECT_EQ(window.updates, 0);
}

// The order of joiners fixes the places: {1, 3} gives 2, 1, 3 the places 0, 1, 2. When 1 leaves, 3
// moves from 2 to 1, and those remaining get the notice followed by the whole list of places. A
// party reduced to one member ends, with the notice but no list. placesAfter also covers users
// whose party has ended: after the leader leaves, 1 and 3 still hold 1 and 2, so a place alone
// doesn't prove membership.
struct RemovalCase {
    const char* name;
    std::vector<int> joiners; // to the party of 2, in order
    int sender;
    std::string request;
    std::map<int, Strings> sent; // everyone else receives nothing
    Strings membersAfter;        // of the party of 2; empty: gone
    std::map<int, int> placesAfter;
};

const RemovalCase kRemovals[] = {
    {"MemberLeavesAPartyOfThree",
     {1, 3},
     1,
     "47~!:1",
     {{2, {"47~!:1~!:1", "47~!:2~!:2~!:0", "47~!:2~!:3~!:1"}},
      {3, {"47~!:1~!:1", "47~!:2~!:2~!:0", "47~!:2~!:3~!:1"}}},
     {"2", "3"},
     {{2, 0}, {3, 1}}},
    {"LastJoinedLeavesAPartyOfThree",
     {1, 3},
     3,
     "47~!:1",
     {{2, {"47~!:1~!:3", "47~!:2~!:2~!:0", "47~!:2~!:1~!:1"}},
      {1, {"47~!:1~!:3", "47~!:2~!:2~!:0", "47~!:2~!:1~!:1"}}},
     {"2", "1"},
     {{2, 0}, {1, 1}}},
    {"LeaderLeaves", {1, 3}, 2, "47~!:1", {{1, {"47~!:7"}}, {3, {"47~!:7"}}}, {}, {{1, 1}, {3, 2}}},
    {"MemberLeavesAPartyOfTwo", {1}, 1, "47~!:1", {{2, {"47~!:1~!:1"}}}, {}, {{2, 0}}},
    {"LeaveOutsideAParty", {}, 5, "47~!:1", {}, {}, {}},
    {"LeaderKicksTheSecondOfFour",
     {1, 3, 4},
     2,
     "47~!:6~!:1",
     {{1, {"47~!:6~!:1"}},
      {2, {"47~!:6~!:1", "47~!:2~!:2~!:0", "47~!:2~!:3~!:1", "47~!:2~!:4~!:2"}},
      {3, {"47~!:6~!:1", "47~!:2~!:2~!:0", "47~!:2~!:3~!:1", "47~!:2~!:4~!:2"}},
      {4, {"47~!:6~!:1", "47~!:2~!:2~!:0", "47~!:2~!:3~!:1", "47~!:2~!:4~!:2"}}},
     {"2", "3", "4"},
     {{2, 0}, {3, 1}, {4, 2}}},
    {"LeaderLeavesTheOnlyOtherBehind",
     {1},
     2,
     "47~!:8~!:1",
     {{1, {"47~!:8~!:1"}}, {2, {"47~!:8~!:1"}}},
     {},
     {}},
};

class Removal : public Parties, public testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, TellsTheMembersAndClosesUpThePlaces) {
    const RemovalCase& c = GetParam();
    for (const int joiner : c.joiners)
        ASSERT_EQ(Join(joiner, 2), MessageOutcome::Served);
    ClearSent();
    window.updates = 0;
    EXPECT_EQ(Dispatch(c.sender, c.request), MessageOutcome::Served);
    for (int id = 1; id <= 7; ++id) {
        const auto expected = c.sent.find(id);
        // Users without an entry are compared with an empty list, so a message to the wrong user
        // fails the case too.
        EXPECT_EQ(Sent(id), expected == c.sent.end() ? Strings{} : expected->second) << id;
    }
    EXPECT_EQ(Members(2), c.membersAfter);
    if (c.membersAfter.empty()) {
        EXPECT_TRUE(PartiesState().Parties.empty());
    }
    for (const auto& [id, place] : c.placesAfter)
        EXPECT_EQ(ServerUser(id)->PartyPosition, place) << id;
    // One update per request, even for a leave sent by a user outside any party, which changes
    // nothing.
    EXPECT_EQ(window.updates, 1);
}

INSTANTIATE_TEST_SUITE_P(Parties, Removal, testing::ValuesIn(kRemovals), vxtest::ParamName{});

// Sub-codes 6 and 8 share their conditions: the sender leads a party, and the number given is
// another member of that same party.
struct KickRefusalCase {
    const char* name;
    int sender;
    std::string request;
};

// The party of 2 holds 1 and 3; 5 leads a party with 6.
const KickRefusalCase kKickRefusals[] = {
    {"MemberKicks", 1, "47~!:6~!:3"},
    {"MemberLeavesBehind", 3, "47~!:8~!:1"},
    {"LeaderKicksAnotherPartysMember", 2, "47~!:6~!:6"},
    {"LeaderKicksAUserInNoParty", 2, "47~!:6~!:4"},
    {"LeaderKicksItself", 2, "47~!:6~!:2"},
    {"UserInNoPartyKicks", 4, "47~!:6~!:1"},
    {"KickWithoutMember", 2, "47~!:6"},
    {"KickOfNoNumber", 2, "47~!:8~!:one"},
};

class KickRefusal : public Parties, public testing::WithParamInterface<KickRefusalCase> {};

TEST_P(KickRefusal, ChangesNothing) {
    Form(2, {1, 3});
    Form(5, {6});
    // Unlike a join turned down by the rules, a kick without the right to it is Refused and gets
    // no answer.
    EXPECT_EQ(Dispatch(GetParam().sender, GetParam().request), MessageOutcome::Refused);
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE(Sent(id).empty()) << id;
    EXPECT_EQ(Members(2), (Strings{"2", "1", "3"}));
    EXPECT_EQ(Members(5), (Strings{"5", "6"}));
    EXPECT_EQ(Places({2, 1, 3}), (std::vector<int>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Parties, KickRefusal, testing::ValuesIn(kKickRefusals), vxtest::ParamName{});

// These sub-codes include 2, which the server itself sends for places; coming from a client it
// must not move anyone. The four requests give four window updates.
TEST_F(Parties, OtherSubCodesChangeNothingButTheWindowIsTold) {
    Form(2, {1});
    for (const char* payload : {"47~!:2", "47~!:2~!:1~!:0", "47~!:5", "47~!:11"})
        EXPECT_EQ(Dispatch(1, payload), MessageOutcome::Served) << payload;
    EXPECT_EQ(window.updates, 4);
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_EQ(Members(2), (Strings{"2", "1"}));
}

// A place as the clients send it: three Integers, the middle one holding the separator's units.
std::u16string Place() {
    // Taken as 16-bit values, low byte first, these bytes spell "~!:". A handler that cut the
    // payload at separators would break the place apart, so it has to be taken by its length of
    // six bytes.
    return vx::BytesToUnits(std::vector<std::uint8_t>{'~', 0, '!', 0, ':', 0});
}

TEST_F(Parties, TheLeadersMovesReachEveryMemberOnlyFromTheLeader) {
    Form(2, {1, 3});
    // With no joiners this creates no party; user 5 stays alone for the dropped teleport below.
    Form(5, {});
    const std::u16string move = u"47~!:9~!:" + Place() + u"~!:3";
    const std::u16string teleport = u"47~!:10~!:" + Place();
    EXPECT_EQ(DispatchUnits(2, move), MessageOutcome::Served);
    EXPECT_EQ(DispatchUnits(2, teleport), MessageOutcome::Served);
    // The leader is among the receivers, and the units must arrive exactly as they were sent.
    for (const int member : {1, 2, 3})
        EXPECT_EQ(SentUnits(member), (std::vector<std::u16string>{move, teleport})) << member;
    ClearSent();
    // A member's notice, and a user of no party (a party of one), are dropped.
    EXPECT_EQ(DispatchUnits(1, move), MessageOutcome::Served);
    EXPECT_EQ(DispatchUnits(5, teleport), MessageOutcome::Served);
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE(Sent(id).empty()) << id;
    // A place that is not six bytes, or a move without its number.
    const std::u16string bad[] = {u"47~!:10~!:ab", u"47~!:9~!:" + Place(), u"47~!:9~!:" + Place() + u"~!:x"};
    for (const std::u16string& payload : bad)
        EXPECT_EQ(DispatchUnits(2, payload), MessageOutcome::Refused);
    for (int id = 1; id <= 7; ++id)
        EXPECT_TRUE(Sent(id).empty()) << id;
}

TEST_F(Parties, ADisconnectionLeavesThePartyAndTheWindowFollows) {
    Form(2, {1, 3});
    EXPECT_TRUE(DisconnectUser(1));
    EXPECT_EQ(Members(2), (Strings{"2", "3"}));
    // Just the first message is compared, as the place list and whatever else the disconnection
    // sends come after it.
    EXPECT_EQ(Sent(2).front(), "47~!:1~!:1");
    EXPECT_EQ(Places({2, 3}), (std::vector<int>{0, 1}));
    EXPECT_EQ(window.updates, 1);
    // The socket closing for a member: the same, without the disconnection's steps.
    ClearSent();
    // Two members are left, so losing 3 ends the party. The record was cleared first, or front()
    // would still be the notice about 1.
    transport.Ended(3, 0, "closed");
    EXPECT_TRUE(PartiesState().Parties.empty());
    EXPECT_EQ(Sent(2).front(), "47~!:1~!:3");
    EXPECT_EQ(window.updates, 2);
    // A user in no party: nothing told, the window left alone.
    EXPECT_TRUE(DisconnectUser(4));
    // The count stays at 2 because user 4 had no party to leave.
    EXPECT_EQ(window.updates, 2);
}

TEST_F(Parties, TheLeaderDisconnectingEndsTheParty) {
    Form(2, {1, 3});
    transport.Ended(2, 0, "reset");
    EXPECT_TRUE(PartiesState().Parties.empty());
    EXPECT_EQ(Sent(1).front(), "47~!:7");
    EXPECT_EQ(Sent(3).front(), "47~!:7");
    // Its id, given to a new connection, is in no party.
    Connect(2);
    LogIn(2, "B2");
    EXPECT_EQ(PartyOf(2), nullptr);
    EXPECT_EQ(Join(1, 3), MessageOutcome::Served);
    EXPECT_EQ(Members(3), (Strings{"3", "1"}));
}

} // namespace server_parties_test
