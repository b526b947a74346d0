// Teleport moves: the reach and the facing of typed offsets, wrapping round the level, every
// outcome with the party's death in parties of one and several, the editor's move, and the
// follower's move after its leader's message.
#include "client/protocol/server_link.hpp"
#include "client/spells/teleport_moves.hpp"

#include <algorithm>

#include "client/rules/party_state.hpp"
#include "tests/client/spells/moves_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace spelltest {
namespace {

using vx::Party;

// Columns, rows and levels a spell may cross, counted either way from the party: five columns pass
// and a sixth is refused, two levels pass and a third is refused.
const vx::SpellReach kReach{5, 5, 2};

class TeleportTest : public MovesTest {
  protected:
    // The kind decides how the text is read: TELEPORT and DISPLACEMENT take it as offsets from the
    // party, EDITTELEPORT as the place itself. The result tells a move, a death and nothing done
    // apart.
    std::int16_t Teleport(const std::string& coordinates, const std::string& kind = "TELEPORT",
                          vx::SpellReach reach = kReach) {
        return vx::qvcharTeleport(kind, coordinates, reach);
    }
};

struct ReachCase {
    std::string name;
    std::string kind;
    std::string coordinates;
    bool accepted;
};

class TeleportReach : public TeleportTest, public testing::WithParamInterface<ReachCase> {};

// The party starts on level 2 so that an offset of one level up, -1, still lands on level 1
// instead of above the city. A refusal must leave the place alone and say why, while an accepted
// offset logs nothing.
TEST_P(TeleportReach, EachAxisIsHeldToItsReachByMagnitude) {
    PlaceParty(1, 4, 3, 2);
    const auto& c = GetParam();
    // A displacement gets no level reach at all, so "1,1,1" fails on its level alone. "-5,5"
    // leaves the level out, which counts as zero and passes.
    const vx::SpellReach reach = c.kind == "DISPLACEMENT" ? vx::SpellReach{5, 5, 0} : kReach;
    const std::int16_t result = Teleport(c.coordinates, c.kind, reach);
    if (c.accepted) {
        EXPECT_EQ(result, vx::kTeleportMoved);
        EXPECT_TRUE(moves_.log.empty());
        return;
    }
    EXPECT_EQ(result, vx::kTeleportNothing);
    EXPECT_EQ(Position(), (std::vector<int>{4, 3, 2}));
    // The refusal repeats the text as it was typed, so "+6,0,0" keeps its plus sign.
    EXPECT_EQ(moves_.log,
              std::vector<std::string>{"The passed coords of '" + c.coordinates +
                                       "' are out of the power level of this spell.  Try a closer "
                                       "location..."});
    EXPECT_TRUE(renderer_.calls.empty()) << "no sound before the reach is known";
}

INSTANTIATE_TEST_SUITE_P(Axes, TeleportReach,
                         testing::ValuesIn(std::vector<ReachCase>{
                             {"SixLeft", "TELEPORT", "-6,0,0", false},
                             {"SixRight", "TELEPORT", "+6,0,0", false},
                             {"FiveBack", "TELEPORT", "0,-5,0", true},
                             {"SixForward", "TELEPORT", "0,6,0", false},
                             {"ThreeDown", "TELEPORT", "0,0,3", false},
                             {"OneUpOneRight", "TELEPORT", "1,0,-1", true},
                             {"DisplacementDown", "DISPLACEMENT", "1,1,1", false},
                             {"DisplacementFlat", "DISPLACEMENT", "-5,5", true},
                         }),
                         vxtest::ParamName());

struct FacingCase {
    std::string name;
    // 1 is north, 2 east, 3 south and 4 west; with 0 the offsets turn into no movement.
    int facing;
    std::string coordinates;
    int column, row;
};

class TeleportFacing : public TeleportTest, public testing::WithParamInterface<FacingCase> {};

// The first offset goes to the party's right and the second ahead. From column 4, row 3, "1,2,0"
// facing north adds 1 to the column and 2 to the row, giving 5, 5; facing east, ahead is a higher
// column and right a lower row, giving 6, 2.
TEST_P(TeleportFacing, OffsetsTurnWithTheFacingAndWrapRoundTheLevel) {
    const auto& c = GetParam();
    // Names that begin with "Edge" start in the corner cell 1, 1 and the others at 4, 3, so the
    // prefix of a case's name is part of its setup.
    PlaceParty(2, c.name.rfind("Edge", 0) == 0 ? 1 : 4, c.name.rfind("Edge", 0) == 0 ? 1 : 3, 1, c.facing);
    // Moves the start to the far side, from where one step right must come out in column 1.
    // Setting member 0 is enough, as the offsets count from its place.
    if (c.name == "EdgeLastColumn") Member(0).MazeX = kColumns;
    EXPECT_EQ(Teleport(c.coordinates), vx::kTeleportMoved);
    EXPECT_EQ(Position(), (std::vector<int>{c.column, c.row, 1}));
}

// A wrap keeps the rest of the distance: from row 1, five back gives -4, and the level's six rows
// bring that to 2. NoFacing still counts as moved although the party ends where it began.
INSTANTIATE_TEST_SUITE_P(Facings, TeleportFacing,
                         testing::ValuesIn(std::vector<FacingCase>{
                             {"North", 1, "1,2,0", 5, 5},
                             {"East", 2, "1,2,0", 6, 2},
                             {"South", 3, "1,2,0", 3, 1},
                             {"West", 4, "1,2,0", 2, 4},
                             {"NoFacing", 0, "1,2,0", 4, 3},
                             {"EdgeLeftOfColumnOne", 1, "-1,0,0", kColumns, 1},
                             {"EdgeLastColumn", 1, "1,0,0", 1, 1},
                             {"EdgeBackFromRowOne", 1, "0,-1,0", 1, kRows},
                             {"EdgeFullCircle", 1, "0,-5,0", 1, 2},
                         }),
                         vxtest::ParamName());

// Fields left out count as zero, so an empty text and a lone "0" behave like "0,0,0". This differs
// from a refusal for reach, which writes a line in the log.
TEST_F(TeleportTest, NothingTypedOrThreeZerosMovesNothingSilently) {
    PlaceParty(1, 4, 3);
    for (const std::string text : {"", "0,0,0", "0"}) {
        EXPECT_EQ(Teleport(text), vx::kTeleportNothing) << text;
        EXPECT_EQ(Position(), (std::vector<int>{4, 3, 1}));
    }
    EXPECT_TRUE(moves_.log.empty());
    EXPECT_TRUE(renderer_.calls.empty());
    EXPECT_EQ(vx::Movement().LastStepColumn, 0) << "no cell entered";
}

// Follows one good jump from level 1 to level 2 through everything it sets off: the new place, the
// cell entry, the sound and the camera. Both members must come out alive.
TEST_F(TeleportTest, AMoveShowsTheJumpAndRunsTheCellEntryFromTheOldLevel) {
    PlaceParty(2, 4, 3);
    Member(0).CellGroup = 5;
    EXPECT_EQ(Teleport("0,1,1"), vx::kTeleportMoved);
    EXPECT_EQ(Position(), (std::vector<int>{4, 4, 2}));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(LastStep(), (std::vector<int>{4, 4, 2})) << "the party enters the cell it landed in";
    EXPECT_EQ(Cell(4, 4, 2).words[vx::WordState], 3) << "and sees it";
    // The cell ahead has no floor in this maze: the party sees the drop and marks it.
    EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"Sound 29", "CellGroup 3 1 4 3"}));
    // The camera counts cells from zero: column 4 and row 4 both become 3, and level 2 becomes the
    // 1 between them.
    EXPECT_EQ(view_.Calls("VXVSetCameraPos"), std::vector<std::string>{"VXVSetCameraPos (3,1,3,0,0,0)"});
    EXPECT_EQ(view_.Calls("VXVAction 1"), std::vector<std::string>{"VXVAction 1 1"});
    EXPECT_TRUE(vxtest::LinesWith(moves_.calls, "Box").empty()) << "the automap file of the new level opens";
    EXPECT_EQ(DeadStates(), (std::vector<int>{0, 0}));
}

// Modifier 9 on the landing cell is what forbids the arrival. The jump changes row and level
// together, so a restore that forgot either of them would show in the position.
TEST_F(TeleportTest, AnAntiTeleportDestinationPutsTheWholePositionBack) {
    PlaceParty(1, 4, 3);
    AddModifierAt(9, 4, 4, 2);
    EXPECT_EQ(Teleport("0,1,1"), vx::kTeleportNothing);
    EXPECT_EQ(Position(), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(moves_.log, std::vector<std::string>{"Anti-teleport at the destination!"});
    EXPECT_EQ(vx::Movement().LastStepColumn, 0) << "no cell entered";
    EXPECT_TRUE(vxtest::LinesWith(moves_.calls, "Box").empty())
        << "the automap file opens for the level and again on the way back";
    EXPECT_TRUE(view_.calls.empty());
}

struct DeathCase {
    std::string name;
    int members;
    std::string coordinates;
    // Starting on the last level makes any step down leave the dungeon, and starting on level 1 or
    // 2 lets a short step up reach the city's height.
    int startLevel;
    std::string message; // in the log, or the box text
    bool box;
    // The state each member is left in: 1 after a fall or a solid object, 8 after solid rock,
    // which includes the ground below the last level.
    int deadState;
};

class TeleportDeath : public TeleportTest, public testing::WithParamInterface<DeathCase> {};

// The wording depends on the party's size: one member is addressed as "You", while a larger party
// reads "The party" or the name of a member. The deaths do not depend on it, since everyone dies
// either way.
TEST_P(TeleportDeath, KillsEveryMemberWithTheOutcomesText) {
    const auto& c = GetParam();
    PlaceParty(c.members, 4, 3, c.startLevel);
    // The case's name chooses the obstacle. It stands at column 4, row 4 on the starting level,
    // just where "0,1,0" leads from row 3.
    if (c.name.find("Rock") != std::string::npos) Cell(4, 4, c.startLevel).rock = 1;
    if (c.name.find("Object") != std::string::npos) AddBlockingObjectAt(4, 4, c.startLevel);
    EXPECT_EQ(Teleport(c.coordinates), vx::kTeleportPartyDied);
    // The parentheses matter: they build one copy of the state for each member, so three members
    // and state 8 give 8, 8, 8. Braces would build a list of two numbers.
    EXPECT_EQ(DeadStates(), std::vector<int>(static_cast<std::size_t>(c.members), c.deadState));
    if (c.box) {
        EXPECT_NE(std::find(moves_.calls.begin(), moves_.calls.end(), "Box 48 Teleport: " + c.message),
                  moves_.calls.end());
    } else {
        // Only the first line is compared, as a death may log more after it. The checked access
        // fails the test on an empty log instead of reading past its end.
        EXPECT_EQ(moves_.log.at(0), c.message);
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TeleportDeath,
    testing::ValuesIn(std::vector<DeathCase>{
        {"AboveTheCityAlone", 1, "0,0,-1", 1,
         "You have teleported hundreds of feet above the city and fallen to your death!", true, 1},
        {"AboveTheCityParty", 3, "0,0,-2", 2,
         "The party has teleported hundreds of feet above the city and fallen to their deaths!", true, 1},
        {"BelowTheLastLevelAlone", 1, "0,0,1", kLevels, "You teleported into solid rock!", false, 8},
        {"BelowTheLastLevelParty", 2, "0,0,2", kLevels, "\"Arin\" teleported into solid rock!", false, 8},
        {"RockAlone", 1, "0,1,0", 1, "You teleported into solid rock!", false, 8},
        {"RockParty", 3, "0,1,0", 2, "\"Arin\" teleported into solid rock!", false, 8},
        {"ObjectAlone", 1, "0,1,0", 1, "You teleported into a solid object!", false, 1},
        {"ObjectParty", 2, "0,1,0", 1, "\"Arin\" teleported into a solid object!", false, 1},
    }),
    vxtest::ParamName());

// Checks where the bodies end up, which the death cases leave open: in the rock cell itself, now
// marked like a visited one, or in the city.
TEST_F(TeleportTest, RockMarksTheCellAndTheFallAboveTheCityLandsOnLevelZero) {
    PlaceParty(1, 4, 3);
    Cell(4, 4, 1).rock = 1;
    EXPECT_EQ(Teleport("0,1,0"), vx::kTeleportPartyDied);
    EXPECT_EQ(Cell(4, 4, 1).words[vx::WordState], 3);
    EXPECT_EQ(Position(), (std::vector<int>{4, 4, 1})) << "the party stays in the rock";

    PlaceParty(1, 4, 3);
    // Two levels up from level 1 would be -1, but the level is held at 0.
    EXPECT_EQ(Teleport("0,0,-2"), vx::kTeleportPartyDied);
    EXPECT_EQ(Member(0).MazeLevel, 0);
    EXPECT_TRUE(reports_.empty());
}

// The typed numbers are the destination, not offsets, and the spell's reach does not bind them:
// level 3 is accepted although the reach passed in allows only 2.
TEST_F(TeleportTest, TheEditorMovesToTypedCoordinatesAndRefusesBadOnes) {
    PlaceParty(1, 4, 3);
    AddModifierAt(9, 2, 5, 3);
    EXPECT_EQ(Teleport("2,5,3", "EDITTELEPORT"), vx::kTeleportMoved) << "the editor ignores anti-teleport";
    EXPECT_EQ(Position(), (std::vector<int>{2, 5, 3}));

    // Each text has one bad axis: a negative or too large column, a row past the last, a level
    // past the last or below zero.
    for (const std::string bad : {"-1,2,1", "9,2,1", "2,7,1", "3,4,9", "3,4,-1"}) {
        PlaceParty(1, 4, 3);
        EXPECT_EQ(Teleport(bad, "EDITTELEPORT"), vx::kTeleportNothing) << bad;
        EXPECT_EQ(Position(), (std::vector<int>{4, 3, 1})) << bad;
    }
    EXPECT_TRUE(reports_.empty());
}

// The typed place is a valid one; the start on level 0 is what fails. The error must stay inside
// the call, which still returns an ordinary result.
TEST_F(TeleportTest, AnErrorIsReportedOnceAndMovesNothing) {
    PlaceParty(1, 4, 3, 0);
    EXPECT_EQ(Teleport("2,2,1", "EDITTELEPORT"), vx::kTeleportNothing) << "the city has no level to measure";
    EXPECT_EQ(Position(), (std::vector<int>{4, 3, 0}));
    EXPECT_EQ(reports_,
              std::vector<std::string>{
                  "Error 'Subscript out of range' occurred in (VEXMOR)modMainModule2:qvcharTeleport!"});
}

// Each number takes two bytes, the low one first. Column 258 is 1 times 256 plus 2 and so goes out
// as 2, 1, which a column below 256 would not prove.
TEST_F(TeleportTest, TheLeadersPositionGoesOutAsSixRawBytes) {
    PlaceParty(1, 258, 3, 2);
    vx::SendLeaderTeleport();
    ASSERT_EQ(moves_.sent.size(), 1u);
    EXPECT_EQ(moves_.sent[0],
              (std::vector<vx::MessageField>{vx::MessageField::Text("47"), vx::MessageField::Text("10"),
                                             vx::MessageField::Raw({2, 1, 3, 0, 2, 0})}));
}

// This client is connection 1 in a party led by connection 5, so a message from 5 is one it should
// obey. The refusal cases change one part of that at a time.
class FollowerTest : public TeleportTest {
  protected:
    void SetUp() override {
        TeleportTest::SetUp();
        PlaceParty(1, 4, 3);
        moves_.ownConnectionId = 1;
        auto& info = Party().PartyInfo;
        info.SetMembers({"5", "1"});
        info.Leader = "5";
    }
    // Packs the place into the bytes of a message, so the tests also cover unpacking them.
    bool Follow(const std::string& sender, const vx::PartyPlace& place) {
        return vx::ProcessLeaderTeleport(sender, vx::PartyPlaceBytes(place));
    }
};

// The place is absolute: it is taken as sent, without regard to the follower's own position,
// facing or reach.
TEST_F(FollowerTest, FollowsItsLeaderToTheReceivedPosition) {
    EXPECT_TRUE(Follow("5", {2, 5, 2}));
    EXPECT_EQ(Position(), (std::vector<int>{2, 5, 2}));
    EXPECT_EQ(moves_.log, std::vector<std::string>{"Party Leader has teleported the party!"});
    EXPECT_EQ(LastStep(), (std::vector<int>{2, 5, 2})) << "the follower enters its leader's cell";
}

TEST_F(FollowerTest, RefusesAnyoneButTheLeaderAndPositionsOutsideTheDungeon) {
    struct Case {
        const char* what;
        std::string sender;
        vx::PartyPlace place;
        std::string leader;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"another sender", "7", {2, 5, 2}, "5", {"5", "1"}},
        {"the follower is the leader", "1", {2, 5, 2}, "1", {"5", "1"}},
        {"a party of one", "5", {2, 5, 2}, "5", {"5"}},
        {"the city", "5", {2, 5, 0}, "5", {"5", "1"}},
        {"below the last level", "5", {2, 5, kLevels + 1}, "5", {"5", "1"}},
        {"column 0", "5", {0, 5, 1}, "5", {"5", "1"}},
        {"past the last row", "5", {2, kRows + 1, 1}, "5", {"5", "1"}},
    };
    const auto before = LastStep();
    for (const auto& c : cases) {
        // Set again on every pass, because a case that changes the leader or the members would
        // otherwise spoil the next one.
        Party().PartyInfo.Leader = c.leader;
        Party().PartyInfo.SetMembers(c.members);
        EXPECT_FALSE(Follow(c.sender, c.place)) << c.what;
        EXPECT_EQ(Position(), (std::vector<int>{4, 3, 1})) << c.what;
    }
    // Four bytes hold a column and a row but no level, so the field must be refused as a whole.
    EXPECT_FALSE(vx::ProcessLeaderTeleport("5", {2, 0, 5, 0})) << "a short position field";
    EXPECT_TRUE(moves_.log.empty());
    EXPECT_EQ(LastStep(), before) << "no cell entered";
}

// The result is still true, because it says that the message was accepted, not that the party
// survived.
TEST_F(FollowerTest, ALeaderWhoTeleportsThePartyIntoRockIsBlamed) {
    Cell(2, 5, 2).rock = 1;
    EXPECT_TRUE(Follow("5", {2, 5, 2}));
    // With three lines or more, the blame at the end cannot be one of the two lines checked before
    // it.
    ASSERT_GE(moves_.log.size(), 3u);
    EXPECT_EQ(moves_.log[0], "Party Leader has teleported the party!");
    EXPECT_EQ(moves_.log[1], "You teleported into solid rock!");
    EXPECT_EQ(moves_.log.back(),
              "The idiot party leader just teleported the party into an object, or solid rock!!!")
        << "after the death's own lines";
    EXPECT_EQ(DeadStates(), std::vector<int>{8});
}

// The leader's line is logged before the destination is tried, so it stands even when the move is
// undone. Nobody died, so no blame follows.
TEST_F(FollowerTest, AnAntiTeleportDestinationPutsTheFollowersOwnPlaceBack) {
    AddModifierAt(9, 2, 5, 2);
    EXPECT_TRUE(Follow("5", {2, 5, 2}));
    EXPECT_EQ(Position(), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(moves_.log, (std::vector<std::string>{"Party Leader has teleported the party!",
                                                    "Anti-teleport at the destination!"}));
}

} // namespace
} // namespace spelltest
