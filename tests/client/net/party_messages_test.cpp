// The party of players on the client: each party message from the server and the party of
// one it ends with, leaving, the leader's steps, a member's steps after it and the members'
// marks on the automap.
#include "client/net/player_requests.hpp"

#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/protocol/server_link.hpp"
#include "tests/client/net/player_fixture.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/support/param_name.hpp"

namespace {

using playertest::PlayerFixture;

// Reads the party back after a message. The member list is a copy, so later messages do not change
// what a test has taken.
class PartyTest : public PlayerFixture {
  protected:
    static std::vector<std::string> Members() { return vx::Party().PartyInfo.Members(); }
    static std::string Leader() { return vx::Party().PartyInfo.Leader; }
};

// ---- the party messages ------------------------------------------------------------------

struct PartyCase {
    // One message and the party around it. The leader here is the one expected afterwards; the one
    // before is taken from the member list.
    std::string name;
    std::vector<std::string> members; // before; the leader is the first
    std::vector<std::string> message; // the fields after the code
    std::vector<std::string> after;   // members after, in order
    std::string leader;
    // Compared whole, so the wording, the colour and the number of lines must match; an empty list
    // asserts that nothing is logged.
    std::vector<vxtest::RecordingMessageLog::Line> lines;
};

// Each case gets a fixture of its own, so the log and the window calls start empty.
class PartyMessages : public PartyTest, public testing::WithParamInterface<PartyCase> {};

// With red in the low byte, 0x800080 is half red and half blue.
constexpr int kYellow = 0x00FFFF, kMagenta = 0x800080;

// Sets the party, sends one message 47 through the dispatcher and compares the party, the log and
// the window calls with the case.
TEST_P(PartyMessages, ChangeThePartyAndEndInAPartyWithALeader) {
    const auto& c = GetParam();
    // An empty list has no front, so the case without a party starts with an empty leader too.
    Party(c.members, c.members.empty() ? "" : c.members.front());
    EXPECT_EQ(Receive(47, vx::TextFields(c.message)), vx::DispatchResult::Handled);
    EXPECT_EQ(Members(), c.after);
    EXPECT_EQ(Leader(), c.leader);
    EXPECT_EQ(log_.lines, c.lines);
    EXPECT_TRUE(errors_.reports.empty()) << errors_.reports.front();
    // Holds even where the party stays as it was, as with the unlisted sub-code 11.
    EXPECT_EQ(windows_.calls.back(), "UpdatePartyList") << "the portraits are rebuilt at the end";
}

// The first field is the sub-code. In {"0", "1", "2", "3"} it is a join (0) of player 1 at place 2
// under leader 3; player 1 is this client, so it enters Cid's party. In {"0", "2", "1", "1"} Bob
// joins at place 1 under this client. When this client is put out, or the leader leaves, it ends
// as the sole member and its own leader. In ALeaderStepOffTheMazeChangesNothing the text "abc"
// passes as a place, but one outside the maze.
INSTANTIATE_TEST_SUITE_P(
    SubCodes, PartyMessages,
    testing::ValuesIn(std::vector<PartyCase>{
        {"OwnJoin", {"1"}, {"0", "1", "2", "3"}, {"1", "3"}, "3", {{"You have joined Cid", kYellow}}},
        {"AnotherJoinsOwnParty",
         {"1"},
         {"0", "2", "1", "1"},
         {"1", "2"},
         "1",
         {{"Bob has joined your party!", kYellow}}},
        {"AnotherJoinsAnotherLeader",
         {"3", "1"},
         {"0", "2", "2", "3"},
         {"3", "1", "2"},
         "3",
         {{"Bob has joined the party!", kYellow}}},
        {"JoinOfAStrangerDoesNothing", {"3", "1"}, {"0", "7", "2", "3"}, {"3", "1"}, "3", {}},
        {"MemberLeft", {"3", "1", "2"}, {"1", "2"}, {"3", "1"}, "3", {{"\"Bob\" left the party!", -1}}},
        {"LeaderLeftEndsTheParty", {"3", "1", "2"}, {"1", "3"}, {"1"}, "1", {}},
        {"APlaceAddsTheMember", {"3", "1"}, {"2", "2", "2"}, {"3", "1", "2"}, "3", {}},
        // The sub-code reads as the language's Val reads a number.
        {"ASubCodeReadLeniently", {"3", "1"}, {" 2", "2", "2"}, {"3", "1", "2"}, "3", {}},
        {"ALeftBehindReadLeniently",
         {"1", "2", "3"},
         {"8 ", "3"},
         {"1", "2"},
         "1",
         {{"\"Cid\" was left behind!", kMagenta}}},
        {"Full", {"3", "1"}, {"3"}, {"1"}, "1", {{"The party you joined is already full!", -1}}},
        {"OtherAlignment",
         {"3", "1"},
         {"4"},
         {"1"},
         "1",
         {{"One or more members of the party you attempted to join is of opposite alignment!", -1}}},
        {"Closed", {"3", "1"}, {"5"}, {"1"}, "1", {{"The party you tried to join is closed!", -1}}},
        {"Disbanded", {"3", "1"}, {"7"}, {"1"}, "1", {{"The party has been disbanded!", -1}}},
        {"AnotherKicked",
         {"1", "2", "3"},
         {"6", "2"},
         {"1", "3"},
         "1",
         {{"\"Bob\" was kicked out of the party!", kMagenta}}},
        {"OwnKick",
         {"3", "1", "2"},
         {"6", "1"},
         {"1"},
         "1",
         {{"You have been kicked out of the party!", -1}}},
        {"AnotherLeftBehind",
         {"1", "2", "3"},
         {"8", "3"},
         {"1", "2"},
         "1",
         {{"\"Cid\" was left behind!", kMagenta}}},
        {"OwnLeftBehind",
         {"3", "1"},
         {"8", "1"},
         {"1"},
         "1",
         {{"You have been left behind by the party!", -1}}},
        {"ALeaderStepOffTheMazeChangesNothing", {"3", "1"}, {"9", "abc", "1"}, {"3", "1"}, "3", {}},
        {"UnlistedSubCode", {"3", "1"}, {"11"}, {"3", "1"}, "3", {}},
        {"NoPartyBecomesAPartyOfOne", {}, {"9"}, {"1"}, "1", {}},
    }),
    vxtest::ParamName());

// The place is the third field in a join and in sub-code 2 alike: the first message puts player 1
// at 2, the second puts player 4 at 3.
TEST_F(PartyTest, TheJoinersPlaceIsKept) {
    Party({"1"}, "1");
    Receive(47, {"0", "1", "2", "3"});
    EXPECT_EQ(User("1").PartyPosition, 2);
    Receive(47, {"2", "4", "3"});
    EXPECT_EQ(User("4").PartyPosition, 3);
    // Searched for rather than compared with the last call, because UpdatePartyList is what a
    // party message ends with.
    EXPECT_NE(std::find(windows_.calls.begin(), windows_.calls.end(), "UpdatePartyInfo"),
              windows_.calls.end());
}

// The sub-code may carry blanks, but the fields after it are read strictly, and they must all be
// good before the party is touched.
TEST_F(PartyTest, AMalformedPartyMessageIsRefusedAndChangesNothing) {
    // The rows cover missing fields, letters where a number is due ("x", "3x"), a number too large
    // for 16 bits with a sign (40000 against 32767), a facing of 5, and a text too short to hold a
    // place ("ab").
    for (const auto& fields : std::vector<std::vector<std::string>>{{"2"},
                                                                    {"2", "x", "1"},
                                                                    {"0", "2", "1"},
                                                                    {"0", "2", "40000", "3"},
                                                                    {"0", "2", "1", "3x"},
                                                                    {"6", "2x"},
                                                                    {"9", "abc", "5"},
                                                                    {"9", "abc", "2x"},
                                                                    {"10", "ab"}}) {
        // Set up again for each row, with the reports emptied, so that one report per message can
        // be counted.
        Party({"3", "1"}, "3");
        errors_.reports.clear();
        EXPECT_EQ(Receive(47, vx::TextFields(fields)), vx::DispatchResult::Refused) << fields.size();
        EXPECT_EQ(Members(), (std::vector<std::string>{"3", "1"}));
        EXPECT_EQ(Leader(), "3");
        EXPECT_EQ(errors_.reports.size(), 1u);
    }
}

// The fields are well formed, so the message is not refused; it fails because no user 9 exists
// among the four in the game. The joiner must not be added before the leader is found.
TEST_F(PartyTest, AJoinUnderAnUnknownLeaderIsReportedAndChangesNothing) {
    Party({"1"}, "1");
    EXPECT_EQ(Receive(47, {"0", "2", "1", "9"}), vx::DispatchResult::Failed);
    EXPECT_EQ(Members(), std::vector<std::string>{"1"});
    EXPECT_EQ(errors_.reports.size(), 1u);
}

TEST_F(PartyTest, CheckSingleTakesTheOwnConnectionAsTheCharactersKey) {
    // Undoes the key the fixture set. With 0 in its place the check has to take the own
    // connection, 1, and build the party of one from it.
    Me().UserKey = 0;
    EXPECT_TRUE(vx::CheckSingleParty());
    EXPECT_EQ(Me().UserKey, 1);
    EXPECT_EQ(Members(), std::vector<std::string>{"1"});
    EXPECT_EQ(Leader(), "1");
}

// ---- leaving ----------------------------------------------------------------------------------

TEST_F(PartyTest, LeavingAPartyOfOneSendsNothing) {
    // A party of one is already what leaving would end in, so there is nothing to tell the server
    // or the player.
    Party({"1"}, "1");
    vx::Users().LeaveParty();
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PartyTest, LeavingAPartyOfThreeLeavesAPartyOfOne) {
    Party({"3", "1", "2"}, "3");
    // A place other than 0, so that the reset checked at the end can be seen.
    User("1").PartyPosition = 1;
    vx::Users().LeaveParty();
    // Sub-code 1 goes out without naming the member. No answer is fed in before the checks below,
    // so the client makes its party of one by itself at once.
    EXPECT_EQ(Sent(), std::vector<std::string>{"47/1"});
    EXPECT_EQ(Lines(), std::vector<std::string>{"You are no longer in the party..."});
    EXPECT_EQ(Members(), std::vector<std::string>{"1"});
    EXPECT_EQ(Leader(), "1");
    EXPECT_EQ(User("1").PartyPosition, 0);
}

// The member list holds two players all along; it is the connection that decides whether it counts
// as a party.
TEST_F(PartyTest, WithoutAConnectionThereIsNoParty) {
    vx::Flags().Connected = false;
    Party({"3", "1"}, "3");
    vx::Users().LeaveParty();
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_TRUE(vx::Users().PartyMemberConnectionIds().empty());
    vx::Flags().Connected = true;
    // The keys come back as numbers in party order. That both are still there also shows that
    // LeaveParty without a connection left the list alone.
    EXPECT_EQ(vx::Users().PartyMemberConnectionIds(), (std::vector<std::int32_t>{3, 1}));
}

// ---- the leader's steps -------------------------------------------------------------------------

TEST_F(PartyTest, TheLeadersStepTakesAlongTheMembersOfBothAreasAndTellsTheServer) {
    // The members stand in areas 4 (players 1 and 2), 7 (player 3) and 9 (player 4). The leader
    // goes from 9 into 4, so those in either area come along and only player 3 is left.
    Party({"1", "2", "3", "4"}, "1");
    vx::Movement().LastStepGroup = 9; // the party came from the middle row
    User("3").SetGroup(7);            // somewhere else
    // The new place must be in the character's record before ProcessPartyMove runs, for that is
    // where the members' places and the message come from.
    Me().MazeX = 3;
    Me().MazeZ = 3;
    Me().Facing = 2;
    vx::Users().ProcessPartyMove();
    // Player 4 began in area 9 and now carries area 4, so the group is updated together with the
    // cell.
    for (const char* key : {"1", "2", "4"}) {
        EXPECT_EQ(User(key).LocationX(), 3) << key;
        EXPECT_EQ(User(key).LocationZ(), 3) << key;
        EXPECT_EQ(User(key).Group(), 4) << key;
    }
    EXPECT_EQ(User("3").Group(), 7);
    EXPECT_EQ(User("3").LocationX(), 2);
    ASSERT_EQ(link_.sent.size(), 1u);
    const auto& message = link_.sent[0];
    // Code, sub-code, place and facing; an assertion, since the lines below read the fields by
    // index.
    ASSERT_EQ(message.size(), 4u);
    EXPECT_EQ(message[1].text, "9");
    // X 3, Z 3, level 1 as three little-endian 16-bit numbers; then the facing.
    EXPECT_EQ(message[2], vx::MessageField::Raw({3, 0, 3, 0, 1, 0}));
    EXPECT_EQ(message[3].text, "2");
}

TEST_F(PartyTest, ThePositionBytesHoldNumbersBeyondOneByte) {
    Party({"1", "2"}, "1");
    Me().MazeX = 3;
    // 258 is 0x0102, so its low byte 0x02 goes first and 0x01 after it. The row lies outside the 3
    // x 3 level, yet the message is sent: the place is not checked against the maze here.
    Me().MazeZ = 258;
    Me().MazeLevel = 2;
    vx::Users().ProcessPartyMove();
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(link_.sent[0][2], vx::MessageField::Raw({0x03, 0x00, 0x02, 0x01, 0x02, 0x00}));
}

// First this client is a member but not the leader, then it is the leader of nobody else. Nothing
// is cleared in between, so the one check at the end covers both.
TEST_F(PartyTest, OnlyTheLeaderOfAPartyMovesIt) {
    Party({"3", "1"}, "3");
    vx::Users().ProcessPartyMove();
    Party({"1"}, "1");
    vx::Users().ProcessPartyMove();
    EXPECT_TRUE(link_.sent.empty());
}

// ---- a member's steps after its leader ------------------------------------------------------------

// Ann (1) stands at 2,1 facing north in Bob's (2) party; Bob's step comes as 47/9 with his new
// place and facing.
struct FollowCase {
    std::string name;
    // Each number takes two bytes, low byte first: {3, 0, 1, 0, 1, 0} is column 3, row 1, level 1.
    std::array<std::uint8_t, 6> place; // the leader's column, row and level, as the message has them
    int facing;
    std::array<int, 3> after; // Ann's column, row and facing
    // The camera moves in order; an empty list means that Ann stays where she is.
    std::vector<std::string> moves;
};

class LeaderStepTest : public PartyTest {
  protected:
    // The base set-up resets the whole state, so it has to run before the party, the hits and the
    // last step are put in.
    void SetUp() override {
        PartyTest::SetUp();
        Party({"2", "1"}, "2");
        // The base fixture gives Ann no hits. Equal to the maximum, they let her meet the cell's
        // rules unhurt.
        Me().Hits = Me().MaxHits = 20;
        // Ann's own last step brought her here: the first row is one area.
        auto& steps = vx::Movement();
        steps.LastStepLevel = 1;
        steps.LastStepGroup = 4;
        steps.LastStepColumn = 2;
        steps.LastStepRow = 1;
        // Leaves only the camera calls that the leader's step causes.
        view_.calls.clear();
    }
    // The cell's rules run as for her own step: the area she comes to has no monsters, and a
    // party without companions has none to let breathe.
    class StepRules : public rulestest::QuietEnvironment {
      public:
        // -1 is neither of the maze's areas, 4 and 9.
        int LastFetchedGroup() override { return -1; }
        bool monGetMonsters(int) override { return true; }
        void monCheckGroupInfo(int, const std::array<float, 3>&) override {}
        int monCheckGroupRegen(int) override { return 0; }
        vx::MonsterSubGroup MonsInfo(int) override { return {}; }
        void monCheckCompanionBreathing(int, int, int) override {}
    };
    StepRules rules_;
    vx::ScopedService<vx::RulesEnvironment> rulesSlot_{rules_};
    // A 47/9 from the server.
    vx::DispatchResult LeaderStepped(const std::array<std::uint8_t, 6>& place, const std::string& facing) {
        // Sent as fields, not as texts, because the place has to travel as raw bytes.
        return Receive(47, {vx::MessageField::Text("9"),
                            vx::MessageField::Raw(std::vector<std::uint8_t>(place.begin(), place.end())),
                            vx::MessageField::Text(facing)});
    }
};

class Following : public LeaderStepTest, public testing::WithParamInterface<FollowCase> {};

// A member follows when the leader's new cell is next to hers in a straight line: she turns
// towards it, steps, and then takes the leader's facing.
TEST_P(Following, AMemberWithItsLeaderStepsAfterIt) {
    const FollowCase& c = GetParam();
    EXPECT_EQ(LeaderStepped(c.place, std::to_string(c.facing)), vx::DispatchResult::Handled);
    EXPECT_EQ(Me().MazeX, c.after[0]);
    EXPECT_EQ(Me().MazeZ, c.after[1]);
    EXPECT_EQ(Me().Facing, c.after[2]);
    EXPECT_EQ(view_.Calls("VXVMovePlayer"), c.moves) << "the camera walks the way the party goes";
    // Ann's step reaches the others as her own steps do; a member's step moves no party.
    EXPECT_EQ(users_.moves, c.moves.empty() ? std::vector<int>{} : std::vector<int>{11});
    // Her own movement is caught by the recording users link, so anything here would be a party
    // message, which a member must not send.
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_TRUE(errors_.reports.empty()) << errors_.reports.front();
}

// Ann starts at 2,1 facing 1, north. Move 7 turns her right to 2 and move 6 left to 4, and move 1
// walks forward. When Bob is at 1,1 facing 3 she turns left to 4, walks, and turns left again to
// 3. The same cell, a cell two rows off, a corner, and column 9 of a maze three wide give no move,
// and her facing stays as it was.
INSTANTIATE_TEST_SUITE_P(
    LeaderSteps, Following,
    testing::ValuesIn(std::vector<FollowCase>{
        {"FromHerCellEast", {3, 0, 1, 0, 1, 0}, 2, {3, 1, 2}, {"VXVMovePlayer 7", "VXVMovePlayer 1"}},
        {"FromHerCellWest", {1, 0, 1, 0, 1, 0}, 4, {1, 1, 4}, {"VXVMovePlayer 6", "VXVMovePlayer 1"}},
        // Bob came south into the cell west of hers: she steps west and faces his way.
        {"IntoTheCellBesideHers",
         {1, 0, 1, 0, 1, 0},
         3,
         {1, 1, 3},
         {"VXVMovePlayer 6", "VXVMovePlayer 1", "VXVMovePlayer 6"}},
        {"OntoHerCell", {2, 0, 1, 0, 1, 0}, 1, {2, 1, 1}, {}},
        {"TwoStepsAway", {2, 0, 3, 0, 1, 0}, 1, {2, 1, 1}, {}},
        {"ACornerAway", {3, 0, 2, 0, 1, 0}, 1, {2, 1, 1}, {}},
        {"OffTheMaze", {9, 0, 1, 0, 1, 0}, 2, {2, 1, 1}, {}},
    }),
    vxtest::ParamName());

// Who does not follow: Bob steps east from Ann's cell, and Ann stays.
struct StayCase {
    std::string name;
    // A plain function pointer, so the cases are lambdas without captures that change the global
    // state.
    void (*prepare)();
};

class Staying : public LeaderStepTest, public testing::WithParamInterface<StayCase> {};

// Takes the step that FromHerCellEast follows, so whatever keeps Ann in place is the one thing the
// case prepared.
TEST_P(Staying, AMemberNotWithItsLeaderStays) {
    // Runs after the set-up, which would otherwise overwrite the change.
    GetParam().prepare();
    // Staying behind is an ordinary outcome: the message counts as handled and nothing is
    // reported.
    EXPECT_EQ(LeaderStepped({3, 0, 1, 0, 1, 0}, "2"), vx::DispatchResult::Handled);
    EXPECT_EQ(Me().MazeX, 2);
    EXPECT_EQ(Me().Facing, 1);
    EXPECT_TRUE(view_.Calls("VXVMovePlayer").empty());
    EXPECT_TRUE(users_.moves.empty());
    EXPECT_TRUE(errors_.reports.empty()) << errors_.reports.front();
}

// Each case spoils one condition and leaves the rest. In Alone, for example, the leader is still
// Bob, but Ann is the only member.
INSTANTIATE_TEST_SUITE_P(LeaderSteps, Staying,
                         testing::ValuesIn(std::vector<StayCase>{
                             {"TheLeaderItself", [] { vx::Party().PartyInfo.Leader = "1"; }},
                             {"Alone", [] { vx::Party().PartyInfo.SetMembers({"1"}); }},
                             {"Dead", [] { vx::Party().Member(0).DeathState = 1; }},
                             {"InTheCity", [] { vx::Party().Member(0).MazeLevel = 0; }},
                             {"NotConnected", [] { vx::Flags().Connected = false; }},
                             // A wall on the east side of her cell (2,1), the first row's second cell.
                             {"BehindAWall",
                              [] {
                                  // Two kinds, so that the wall number 1 put into the cell below
                                  // has an entry.
                                  vx::Maze().textures.wallKinds.assign(2, vx::WallKind{});
                                  // Cells count from 1 along the rows, so row 1, column 2 is cell
                                  // 2, the one Ann leaves eastwards.
                                  vx::Maze().dungeon.cells[2].words[vx::WordEast] = 1;
                              }},
                         }),
                         vxtest::ParamName());

// The place is the one she could follow to, so the facing alone is at fault: 1 to 4 are the
// compass and 5 is beyond it. The whole message is refused, and she does not take the step without
// the turn.
TEST_F(PartyTest, ALeadersStepWithAFacingOffTheCompassIsRefused) {
    Party({"2", "1"}, "2");
    EXPECT_EQ(Receive(47, {vx::MessageField::Text("9"), vx::MessageField::Raw({3, 0, 1, 0, 1, 0}),
                           vx::MessageField::Text("5")}),
              vx::DispatchResult::Refused);
    EXPECT_EQ(Me().MazeX, 2);
    EXPECT_EQ(errors_.reports.size(), 1u);
}

// ---- the automap icons ----------------------------------------------------------------------------

TEST_F(PartyTest, TheOtherMembersFiguresShowTheirPlaces) {
    User("1").PlayerObjectID = 11;
    User("2").PlayerObjectID = 12;
    User("3").PlayerObjectID = 13;
    // The place in the party must be set before the icons are configured, as Bob's mark is drawn
    // from his user entry.
    User("2").PartyPosition = 2;
    Party({"1", "2"}, "1");
    EXPECT_TRUE(vx::mulConfigurePartyIcons());
    // Every figure is first set to -1, Cid's too although he is not in the party, so marks of
    // former members go. Then Bob at place 2 gets 130. Ann's own figure gets no mark, and Dee, who
    // was given no figure here, is passed over.
    EXPECT_EQ(
        view_.Calls("VXVSetObjectIconOverride"),
        (std::vector<std::string>{"VXVSetObjectIconOverride 11 -1", "VXVSetObjectIconOverride 12 -1",
                                  "VXVSetObjectIconOverride 13 -1", "VXVSetObjectIconOverride 12 130"}));
}

TEST_F(PartyTest, ALocalCharacterMarksNoIcons) {
    User("2").PlayerObjectID = 12;
    // The connection is still up, but the character is not a multiplayer one. The function returns
    // before the first reset, so even Bob's figure is not touched.
    Me().MultiplayerCharacter = 0;
    EXPECT_FALSE(vx::mulConfigurePartyIcons());
    EXPECT_TRUE(view_.Calls("VXVSetObjectIconOverride").empty());
}

} // namespace
