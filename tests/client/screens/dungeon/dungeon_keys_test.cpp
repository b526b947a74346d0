/*
 * Presses movement and camera keys on a small dungeon level, then checks where the party stands,
 * which way it faces and what reached the renderer, the sounds and the message log. DungeonKeys
 * prepares the state shared by the tests, and the parameterised suites run one press for each row
 * of their tables. Results are read from the party members, the global game state and the recorded
 * lines, so the order of the recorded calls counts as well as the final position. Recordings pile
 * up within a test, so a check on a later press alone needs the journal cleared first.
 */
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/texture_records.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_records.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::PlayKeysTest;
namespace keys = vx::screens::keys;

// Positions of the north and south walls in a cell's words. The wall between two cells is held
// twice: the north word of cell 2, 2 and the south word of cell 2, 3 are the same wall, so a test
// has to set both.
constexpr int kNorthWord = 2, kSouthWord = 3;

class DungeonKeys : public PlayKeysTest {
  protected:
    // The base fixture must be set up first. InDungeon without arguments then puts the party at
    // column 2, row 2, facing north, which the tests that give no position of their own rely on.
    void SetUp() override {
        PlayKeysTest::SetUp();
        InDungeon();
        vx::Flags().RendererStarted = true;
        // Wall kind 1: a secret door the party walks through.
        auto& kinds = vx::Maze().textures.wallKinds;
        // Entry 1 carries number 1, so index and number agree; entry 0 keeps its defaults.
        kinds.assign(2, vx::WallKind{});
        kinds[1].number = 1;
        kinds[1].walkThrough = 1;
    }
    // The move commands in the order they were sent. As the tables show, 1 is a step forward, 5 a
    // turn about, 6 a turn left and 7 a turn right.
    std::vector<std::string> Moves() const { return Lines("VXVMovePlayer"); }
    // Counts refused steps by the sound they make. Searching with rfind from position 0 can match
    // only at the start of the line, so this is a prefix test.
    int Bumps() const {
        int n = 0;
        for (const auto& s : sounds.calls)
            if (s.rfind("VXSPlayWaveObject 35", 0) == 0) ++n;
        return n;
    }
};

// ---- turning -----------------------------------------------------------------------------

struct TurnRow {
    const char* name;
    int key;
    int from;
    int to;
    const char* move;
};
// Facings run 1 north, 2 east, 3 south, 4 west. Right adds one, left takes one away and about adds
// two, wrapping within 1 to 4: about from south gives 3 + 2 = 5, which wraps to 1.
const TurnRow kTurns[] = {
    {"RightFromNorth", keys::kRight, 1, 2, "VXVMovePlayer 7"},
    {"RightFromWestWraps", keys::kRight, 4, 1, "VXVMovePlayer 7"},
    {"LeftFromNorthWraps", keys::kLeft, 1, 4, "VXVMovePlayer 6"},
    {"LeftFromSouth", keys::kLeft, 3, 2, "VXVMovePlayer 6"},
    {"AboutFromNorth", keys::kDown, 1, 3, "VXVMovePlayer 5"},
    {"AboutFromEast", keys::kDown, 2, 4, "VXVMovePlayer 5"},
    {"AboutFromSouth", keys::kDown, 3, 1, "VXVMovePlayer 5"},
    {"AboutFromWest", keys::kDown, 4, 2, "VXVMovePlayer 5"},
};
class Turns : public DungeonKeys, public testing::WithParamInterface<TurnRow> {};

TEST_P(Turns, TurnTheWholePartyAndTheView) {
    const TurnRow& row = GetParam();
    InDungeon(2, 2, row.from);
    EXPECT_TRUE(Press(row.key));
    EXPECT_EQ(Member(0).Facing, row.to);
    EXPECT_EQ(Member(1).Facing, row.to) << "every member takes the leader's facing";
    EXPECT_EQ(Moves(), std::vector<std::string>{row.move});
    EXPECT_EQ(Member(0).MazeX, 2);
    EXPECT_EQ(Member(0).MazeZ, 2);
    EXPECT_EQ(Lines("UpdateInfo"), std::vector<std::string>{"UpdateInfo 1"}) << "the view is refreshed";
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Keys, Turns, testing::ValuesIn(kTurns), vxtest::ParamName());

// ---- the camera --------------------------------------------------------------------------

struct CameraRow {
    const char* name;
    int key;
    int facing;
    const char* camera;
};
// Yaw is a share of a full turn: facing 1 is 0, facing 2 is 0.25, facing 3 is 0.5. Looking aside
// adds or takes away 0.125, so right from east gives 0.25 + 0.125 = 0.375, and left from south
// gives 0.5 - 0.125 = 0.375 as well.
const CameraRow kCameraRows[] = {
    {"AltUpTilts", keys::kUp, 1, "VXVSetCameraPos pitch 0.1 yaw 0"},
    {"AltKeypad8Tilts", keys::kNumpad8, 1, "VXVSetCameraPos pitch 0.1 yaw 0"},
    {"AltDownTiltsTheOtherWay", keys::kDown, 1, "VXVSetCameraPos pitch -0.1 yaw 0"},
    {"AltKeypad2", keys::kNumpad2, 1, "VXVSetCameraPos pitch -0.1 yaw 0"},
    {"AltRightLooksAnEighthRight", keys::kRight, 2, "VXVSetCameraPos pitch 0 yaw 0.375"},
    {"AltKeypad6", keys::kNumpad6, 2, "VXVSetCameraPos pitch 0 yaw 0.375"},
    {"AltLeftLooksAnEighthLeft", keys::kLeft, 2, "VXVSetCameraPos pitch 0 yaw 0.125"},
    {"AltKeypad4", keys::kNumpad4, 3, "VXVSetCameraPos pitch 0 yaw 0.375"},
};
class CameraKeys : public DungeonKeys, public testing::WithParamInterface<CameraRow> {};

TEST_P(CameraKeys, LookWithoutMovingTheParty) {
    const CameraRow& row = GetParam();
    InDungeon(2, 2, row.facing);
    // With Alt held the press returns false, while the turning and stepping keys return true.
    EXPECT_FALSE(Press(row.key, keys::kAlt));
    EXPECT_EQ(Lines("VXVSetCameraPos"), std::vector<std::string>{row.camera});
    EXPECT_EQ(Member(0).Facing, row.facing);
    EXPECT_TRUE(Moves().empty());
}
INSTANTIATE_TEST_SUITE_P(Keys, CameraKeys, testing::ValuesIn(kCameraRows), vxtest::ParamName());

// Each look starts again from the party's facing. A second Alt+Up gives pitch 0.1 and not 0.2, and
// Alt+Left afterwards drops the pitch; facing north, its yaw is 0 - 0.125.
TEST_F(DungeonKeys, LookOffsetsDoNotAddUp) {
    Press(keys::kUp, keys::kAlt);
    Press(keys::kUp, keys::kAlt);
    Press(keys::kLeft, keys::kAlt);
    const std::vector<std::string> expected = {"VXVSetCameraPos pitch 0.1 yaw 0",
                                               "VXVSetCameraPos pitch 0.1 yaw 0",
                                               "VXVSetCameraPos pitch 0 yaw -0.125"};
    EXPECT_EQ(Lines("VXVSetCameraPos"), expected);
}

TEST_F(DungeonKeys, Keypad5AndClearGiveTheStandardView) {
    EXPECT_FALSE(Press(keys::kNumpad5));
    EXPECT_FALSE(Press(keys::kClear));
    EXPECT_EQ(Lines("SetCameraView").size(), 2u);
}

// ---- stepping ----------------------------------------------------------------------------

struct StepRow {
    const char* name;
    int facing;
    int column, row;
    int toColumn, toRow;
};
// Rows grow to the north and columns to the east, so a step south from row 2 ends on row 1.
const StepRow kSteps[] = {
    {"North", 1, 2, 2, 2, 3},
    {"East", 2, 2, 2, 3, 2},
    {"South", 3, 2, 2, 2, 1},
    {"West", 4, 2, 2, 1, 2},
};
class Steps : public DungeonKeys, public testing::WithParamInterface<StepRow> {};

TEST_P(Steps, MoveOneCellTheWayThePartyFaces) {
    const StepRow& s = GetParam();
    InDungeon(s.column, s.row, s.facing);
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(Member(0).MazeX, s.toColumn);
    EXPECT_EQ(Member(0).MazeZ, s.toRow);
    EXPECT_EQ(Moves(), std::vector<std::string>{"VXVMovePlayer 1"});
    EXPECT_EQ(Bumps(), 0);
    // The maze's rules ran for the cell entered, and the view was refreshed after them.
    EXPECT_EQ(vx::Movement().LastStepColumn, s.toColumn);
    EXPECT_EQ(vx::Movement().LastStepRow, s.toRow);
    EXPECT_EQ(Lines("UpdateInfo"), std::vector<std::string>{"UpdateInfo 1"});
    EXPECT_TRUE(reports.empty()) << reports.front();
}
INSTANTIATE_TEST_SUITE_P(Keys, Steps, testing::ValuesIn(kSteps), vxtest::ParamName());

// The party starts on an outermost cell, facing out. Columns and rows run from 1 to 3 here, and
// the target repeats the start because the step is refused.
const StepRow kEdges[] = {
    {"NorthEdge", 1, 2, 3, 2, 3},
    {"EastEdge", 2, 3, 2, 3, 2},
    {"SouthEdge", 3, 2, 1, 2, 1},
    {"WestEdge", 4, 1, 2, 1, 2},
};
class Edges : public DungeonKeys, public testing::WithParamInterface<StepRow> {};

TEST_P(Edges, BumpAndStay) {
    const StepRow& s = GetParam();
    InDungeon(s.column, s.row, s.facing);
    // A refused step still returns true: the key was used, though nothing moved.
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(Member(0).MazeX, s.toColumn);
    EXPECT_EQ(Member(0).MazeZ, s.toRow);
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(Bumps(), 1);
}
INSTANTIATE_TEST_SUITE_P(Keys, Edges, testing::ValuesIn(kEdges), vxtest::ParamName());

TEST_F(DungeonKeys, WalkingThroughASecretDoorShowsItOnBothCells) {
    // A negative word marks a secret door not yet found: -1 is wall kind 1, the walk-through kind
    // from SetUp. Passing it turns the word into plain 1 on both sides.
    vx::CellAt(2, 2, 1).words[kNorthWord] = -1;
    vx::CellAt(2, 3, 1).words[kSouthWord] = -1;
    Press(keys::kUp);
    EXPECT_EQ(Member(0).MazeZ, 3);
    EXPECT_EQ(vx::CellAt(2, 2, 1).words[kNorthWord], 1);
    EXPECT_EQ(vx::CellAt(2, 3, 1).words[kSouthWord], 1);
    const auto cells = Lines("UpdateAutomapCell");
    ASSERT_EQ(cells.size(), 2u);
    // The automap line counts from 0: cell 2, 2 on level 1 appears as 1,0,1 and cell 2, 3 as
    // 1,0,2. The cell left is updated before the cell entered.
    EXPECT_EQ(cells[0].rfind("UpdateAutomapCell 1,0,1", 0), 0u) << cells[0];
    EXPECT_EQ(cells[1].rfind("UpdateAutomapCell 1,0,2", 0), 0u) << cells[1];
    // Without this the two updates of the first crossing would still be in the journal, and the
    // empty check below would fail.
    journal.clear();
    Press(keys::kDown, keys::kShift);
    EXPECT_EQ(Member(0).MazeZ, 2) << "back south through the found door";
    EXPECT_TRUE(Lines("UpdateAutomapCell").empty());
}

TEST_F(DungeonKeys, AStepOntoTheStairsUpIntoTheCityRefreshesNoMaze) {
    InDungeon(2, 2, 3);
    // Stairs up (an object of class 1) on the first level, south of the party and facing the
    // way it steps: the cell's rules take the party up into the city as it steps onto them.
    auto& kinds = vx::Maze().objectKinds.kinds;
    kinds.assign(2, vx::ObjectKind{});
    kinds[1].number = 1;
    kinds[1].classValue = 1;
    vx::MazeObject stairs;
    stairs.kind = 1;
    // Half a turn, the same measure as the camera's yaw for facing 3, so the stairs point south
    // like the party.
    stairs.location5 = 0.5f;
    // If the object could not be added, the step would be an ordinary one and the checks below
    // would say nothing about stairs.
    ASSERT_GT(vx::AddObject(1, stairs, vx::QVCurrentPosition(2, 1, 1)), 0);
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(Member(0).MazeZ, 1);
    EXPECT_EQ(Member(0).MazeLevel, 0) << "up into the city";
    EXPECT_EQ(Lines("ReturnToCity").size(), 1u);
    EXPECT_TRUE(Lines("UpdateInfo").empty()) << "no maze is left to refresh";
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The turn is recorded before the step, and the step uses the new facing: left from north is west,
// so column 2 becomes 1.
TEST_F(DungeonKeys, ShiftTurnsThenSteps) {
    InDungeon(2, 2, 1);
    EXPECT_TRUE(Press(keys::kLeft, keys::kShift));
    EXPECT_EQ(Member(0).Facing, 4);
    EXPECT_EQ(Member(1).Facing, 4);
    EXPECT_EQ(Member(0).MazeX, 1);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"VXVMovePlayer 6", "VXVMovePlayer 1"}));
}

// The bump is the evidence of the turn: still facing north, the party would have stepped freely
// from row 2 to row 3, but facing west from column 1 it meets the edge.
TEST_F(DungeonKeys, ShiftTurnIsTakenEvenWhenTheStepIsRefused) {
    InDungeon(1, 2, 1);
    EXPECT_TRUE(Press(keys::kLeft, keys::kShift));
    EXPECT_EQ(Member(0).MazeX, 1);
    EXPECT_EQ(Bumps(), 1);
}

// The pause is tested before anything else takes effect: the chest rounds stay at 3 and the facing
// at north, yet the press returns true.
TEST_F(DungeonKeys, APausedCombatOnlyResetsTheView) {
    vx::Flags().CombatPaused = true;
    vx::Party().ChestRounds[0] = 3;
    EXPECT_TRUE(Press(keys::kRight));
    EXPECT_EQ(Member(0).Facing, 1);
    EXPECT_EQ(vx::Party().ChestRounds[0], 3);
    EXPECT_EQ(Lines("SetCameraView").size(), 1u);
    EXPECT_TRUE(Moves().empty());
}

// The chest is given up before the paralysis stops the step, so the rounds go to -1 although the
// party stays on row 2.
TEST_F(DungeonKeys, AParalysedCharacterGivesUpTheChestButDoesNotMove) {
    Member(0).Conditions[2] = 5;
    vx::Party().ChestRounds[0] = 3;
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
    EXPECT_EQ(Member(0).MazeZ, 2);
    EXPECT_TRUE(Moves().empty());
}

TEST_F(DungeonKeys, NoStepWhileAChestIsBeingOpened) {
    vx::Chests().ChestBusy = -1;
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(Member(0).MazeZ, 2);
}

TEST_F(DungeonKeys, HostileMonstersThatCannotBlockLetThePartyPass) {
    Monsters(1, 0);
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(Member(0).MazeZ, 3);
    EXPECT_TRUE(CombatLines().empty());
}

// ---- the server wait ---------------------------------------------------------------------

struct WaitRow {
    const char* name;
    float elapsed;
    const char* line;
    int row; // where the party stands afterwards
};
// The seconds shown are rounded, not cut off: 3.4 reads as 3 and 4.6 as 5. At 5.0 exactly the wait
// is over and the same key press goes on to make the step to row 3.
const WaitRow kWaits[] = {
    {"AtThreePointFourSeconds", 3.4f, "Waiting for server data...3 of 5", 2},
    {"AtFourPointSixSeconds", 4.6f, "Waiting for server data...5 of 5", 2},
    {"AtFiveSecondsTheWaitEnds", 5.0f, "Server data wait cancelled...", 3},
    {"LongAfter", 40.0f, "Server data wait cancelled...", 3},
};
class ServerWait : public DungeonKeys, public testing::WithParamInterface<WaitRow> {};

TEST_P(ServerWait, HoldsTheStepUpToFiveSeconds) {
    const WaitRow& w = GetParam();
    vb::SetClock(46000.5); // noon: the timer stands still
    auto& groups = vx::Groups();
    groups.PendingGroup = 1;
    groups.PendingGroupReady = false;
    // The start of the wait is set back from a fixed noon, so the elapsed time is the row's value
    // and no midnight falls in between.
    groups.PendingGroupTime = vb::Timer() - w.elapsed;
    EXPECT_TRUE(Press(keys::kUp));
    EXPECT_EQ(log.Texts().front(), w.line);
    EXPECT_EQ(Member(0).MazeZ, w.row);
    // Cancelling the wait marks the group as ready; while the wait lasts the mark stays false.
    EXPECT_EQ(groups.PendingGroupReady, w.row == 3);
}
INSTANTIATE_TEST_SUITE_P(Keys, ServerWait, testing::ValuesIn(kWaits), vxtest::ParamName());

} // namespace
