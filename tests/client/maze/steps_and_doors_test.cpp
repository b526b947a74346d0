// Steps through walls and doors, doors opened and closed again, secret doors sensed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/movement_fixture.hpp"
#include "tools/generator/dungeon_writer.hpp"

namespace {

using movetest::MovementTest;
using testing::ElementsAre;

// One step attempt: where the party stands, a change made to the maze beforehand, and the answer
// expected from QVmazGetAheadWall, 0 for a free way and -1 for a blocked one.
struct StepCase {
    const char* name;
    int column, row, level, facing;
    void (*prepare)(MovementTest&);
    std::int16_t expected;
    const char* door; // the door the view opens, or nullptr
};

class StepTest : public MovementTest, public testing::WithParamInterface<StepCase> {};

// Stands in for cases without a change, because the test calls prepare without checking it for
// null.
void Nothing(MovementTest&) {}

// Columns, rows and levels count from 1 while the view's cells count from 0, so a party at column
// 8, row 4, level 1 opens a door in cell (7,0,3). Facing 2 appears as side 4 in the view and
// facing 1 as side 0.
std::vector<StepCase> StepCases() {
    return {
        {"SolidWall", 8, 5, 1, 2, Nothing, -1, nullptr},
        {"DoorOpensAndLetsThrough", 8, 4, 1, 2, Nothing, 0, "VXVOpenDoor (7,0,3) 4 0.5"},
        {"SecretDoorWordActsAsItsKind", 8, 12, 1, 2, Nothing, 0, "VXVOpenDoor (7,0,11) 4 0.5"},
        {"DoorInTheNorthWall", 6, 8, 1, 1, Nothing, 0, "VXVOpenDoor (5,0,7) 0 0.5"},
        {"WalkThroughWall", 3, 3, 1, 1,
         [](MovementTest&) {
             vx::Maze()
                 .dungeon.cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(3, 3, 1)))
                 .words[vx::WordNorth] = vx::generator::FloorStairwell;
         },
         0, nullptr},
        {"DoorWithoutTextureIsNotOpened", 8, 4, 1, 2,
         [](MovementTest&) { vx::Maze().textures.wallKinds[vx::generator::WallDoor].texture = 0; }, 0,
         nullptr},
        {"BlockingObjectAhead", 10, 9, 2, 1, Nothing, -1, nullptr},
        {"LevelEdgeWithoutWall", 3, 16, 1, 1,
         [](MovementTest&) {
             // With the wall word cleared nothing blocks the step, even at row 16: the answer
             // concerns the wall and the objects ahead and does not test for the level's edge.
             vx::Maze()
                 .dungeon.cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(3, 16, 1)))
                 .words[vx::WordNorth] = 0;
         },
         0, nullptr},
        {"FacingOutsideOneToFour", 3, 3, 1, 0, Nothing, -1, nullptr},
        {"ReentryAnswersBlocked", 8, 4, 1, 2, [](MovementTest&) { vx::Movement().AheadWallBusy = true; }, -1,
         nullptr},
        {"UnreadableWallBlocks", 3, 3, 1, 1,
         [](MovementTest&) {
             // A wall word with no matching wall kind blocks the step and is the one case that
             // also files an error report.
             vx::Maze()
                 .dungeon.cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(3, 3, 1)))
                 .words[vx::WordNorth] = 99;
         },
         -1, nullptr},
    };
}

TEST_P(StepTest, AnswersWhetherThePartyMayStep) {
    const StepCase& c = GetParam();
    AddMember("Alda");
    Place(c.column, c.row, c.level, c.facing);
    c.prepare(*this);
    // Read after prepare, since the re-entry case sets the flag itself. A refused nested call must
    // leave it set for the call that owns it, and other calls must leave it clear.
    const bool busy = vx::Movement().AheadWallBusy;
    EXPECT_EQ(vx::QVmazGetAheadWall(0, 1), c.expected);
    if (c.door != nullptr) {
        EXPECT_TRUE(Has(c.door)) << testing::PrintToString(journal_);
        EXPECT_EQ(Count("Sound 319"), 1);
    } else {
        EXPECT_EQ(Count("VXVOpenDoor"), 0);
        EXPECT_EQ(Count("Sound 319"), 0);
    }
    EXPECT_EQ(vx::Movement().AheadWallBusy, busy);
    // The case is picked out by its name, so renaming it means changing this line too.
    EXPECT_EQ(reports_.size(), std::string(c.name) == "UnreadableWallBlocks" ? 1u : 0u);
}

// The names become part of the test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, StepTest, testing::ValuesIn(StepCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(MovementTest, BlockingObjectMarksTheCellAheadKnownUnlessTheLocationIsLost) {
    AddMember("Alda");
    Place(10, 9, 2, 1);
    EXPECT_EQ(vx::QVmazGetAheadWall(0), -1);
    // From column 10, row 9, facing 1 looks to row 10, which is cell 9,1,9 for the view.
    EXPECT_TRUE(Has("CellGroup 9,1,9 3"));
    journal_.clear();
    // The second call still blocks, but a member who has lost the location must not learn the cell
    // on the map.
    vx::Party().Member(0).Disoriented[1] = -1;
    EXPECT_EQ(vx::QVmazGetAheadWall(0), -1);
    EXPECT_EQ(Count("CellGroup"), 0);
}

TEST_F(MovementTest, ADoorOpensOnceIsSentAndClosesWhenDue) {
    AddMember("Alda");
    Place(8, 4, 1, 2);
    link_.connected = true;
    ASSERT_EQ(vx::QVmazGetAheadWall(0, 1), 0);
    // The second step finds the door in the open list, so it passes without another opening,
    // sound, pause or message.
    ASSERT_EQ(vx::QVmazGetAheadWall(0, 1), 0);
    EXPECT_EQ(Count("VXVOpenDoor"), 1);
    // The opening sound comes from the wall, half a cell along x, while the closing sound below
    // comes from the cell's own position.
    EXPECT_TRUE(Has("Sound 319 at 7.5,0,3"));
    EXPECT_EQ(Count("Halt 0.1"), 1);
    ASSERT_EQ(link_.sent.size(), 1u);
    // The cell travels as three four-byte numbers, lowest byte first: 7, 0 and 3. The last field
    // is the side as text.
    EXPECT_THAT(link_.sent[0], ElementsAre(vx::MessageField::Text("36"), vx::MessageField::Text("0"),
                                           vx::MessageField::Raw({7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}),
                                           vx::MessageField::Text("4")));
    ASSERT_EQ(vx::Movement().OpenDoors.size(), 1u);

    // The door is not due after 1.5 seconds but is after 2.5, and closing it also takes it off the
    // open list.
    vb::AdvanceClock(1.5);
    vx::CloseDueDoors();
    EXPECT_EQ(Count("VXVCloseDoor"), 0);
    vb::AdvanceClock(1.0);
    vx::CloseDueDoors();
    EXPECT_TRUE(Has("VXVCloseDoor (7,0,3) 4 0.5"));
    EXPECT_TRUE(Has("Sound 320 at 7,0,3"));
    EXPECT_TRUE(vx::Movement().OpenDoors.empty());
}

TEST_F(MovementTest, ADoorOpenedJustBeforeMidnightClosesOnTheNextTick) {
    AddMember("Alda");
    Place(8, 4, 1, 2);
    // The clock is a day number plus a fraction of a day, here half a second before midnight. One
    // second later the time of day has wrapped to 0.5, and the door closes although 1.5 seconds
    // were too few in the test above.
    vb::SetClock(45000.0 + 86399.5 / 86400.0);
    vx::QVmazGetAheadWall(0, 1);
    vb::AdvanceClock(1.0);
    vx::CloseDueDoors();
    EXPECT_EQ(Count("VXVCloseDoor"), 1);
}

TEST_F(MovementTest, ADoorFromTheServerIsShownRecordedAndNotSentBack) {
    AddMember("Alda");
    Place(3, 3, 1);
    link_.connected = true;
    // The party stands elsewhere, so the door is taken from the message and not from the cell
    // ahead. There is no pause, and nothing goes back to the server, which would otherwise echo
    // the door between clients.
    EXPECT_TRUE(vx::ProcessDoorMessage(std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}, "4"));
    EXPECT_TRUE(Has("VXVOpenDoor (7,0,3) 4 0.5"));
    EXPECT_EQ(Count("Halt"), 0);
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(vx::Movement().OpenDoors.size(), 1u);
    // Its own door coming back from the server finds it open already.
    EXPECT_TRUE(vx::ProcessDoorMessage(std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}, "4"));
    EXPECT_EQ(Count("VXVOpenDoor"), 1);
    // A cell of 11 bytes is one short of three numbers, and "x" is no side. Both are refused
    // without opening anything.
    EXPECT_FALSE(vx::ProcessDoorMessage(std::vector<std::uint8_t>(11, 0), "4"));
    EXPECT_FALSE(vx::ProcessDoorMessage(std::vector<std::uint8_t>(12, 0), "x"));
    EXPECT_EQ(Count("VXVOpenDoor"), 1);
}

TEST_F(MovementTest, NoDoorOpensInTheCity) {
    AddMember("Alda");
    Place(8, 4, 0, 2);
    // Level 0 is the city: the call returns before the view, the sounds or the pause are reached.
    EXPECT_EQ(vx::qvmazOpenDoor(4, vx::Point3i{7, 0, 3}), 0);
    EXPECT_TRUE(journal_.empty());
}

TEST(DoorKeyTest, SeparatesItsNumbersSoThatTwoDoorsNeverShareAKey) {
    // The key is the midpoint of the wall: side 0 adds a half to z, and side 5 takes a half from
    // x.
    EXPECT_EQ(vx::DoorKey(vx::Point3i{3, 0, 5}, 0), "3,0,5.5");
    EXPECT_EQ(vx::DoorKey(vx::Point3i{3, 0, 5}, 5), "2.5,0,5");
    // Without the commas both keys would read 1023.5, and one open door would hide the other.
    EXPECT_NE(vx::DoorKey(vx::Point3i{1, 0, 23}, 0), vx::DoorKey(vx::Point3i{10, 2, 3}, 0));
}

struct SenseCase {
    int side, facing;
    const char* words;
};

TEST_F(MovementTest, SensingASecretDoorNamesTheSideFromTheFacing) {
    AddMember("Alda", 90);
    // The words follow from (side - facing) modulo 4: 0 is ahead, 1 right, 2 behind and 3 left.
    // Side 4 with facing 3 gives 1, to the right. Side 0 has no words, which leaves a blank before
    // the full stop.
    const SenseCase cases[] = {{1, 1, "ahead of you"},
                               {2, 1, "to your right"},
                               {3, 1, "behind you"},
                               {4, 1, "to your left"},
                               {1, 2, "to your left"},
                               {4, 3, "to your right"},
                               {0, 1, ""}};
    for (const SenseCase& c : cases) {
        vx::Party().Member(0).Facing = static_cast<std::int16_t>(c.facing);
        // The lowest roll makes the sensing succeed, so each case tests the wording alone.
        vb::ScriptRandom({0.0f});
        link_.log.clear();
        EXPECT_EQ(vx::QVmazSenseWall(0, -5, c.side), -1);
        EXPECT_THAT(link_.log,
                    ElementsAre(std::string("PERCEPTION: You have sensed a secret door ") + c.words + "."));
    }
}

TEST_F(MovementTest, SensingNeedsPerceptionAboveFiveTimesTheRoll) {
    AddMember("Alda", 90); // 90 / 5 = 18
    // Read as hundredths, the first roll gives 17 * 5 = 85, below 90, and succeeds. The second
    // gives 18 * 5 = 90, and an equal value is not enough.
    vb::ScriptRandom({0.17f, 0.18f});
    EXPECT_EQ(vx::QVmazSenseWall(0, -5, 1), -1);
    EXPECT_EQ(vx::QVmazSenseWall(0, -5, 1), 0);
    vx::Party().Member(0).Guilds[0].Level = 0; // no perception at all
    // Even the lowest roll fails, because a perception of 0 is not above 0.
    vb::ScriptRandom({0.0f});
    EXPECT_EQ(vx::QVmazSenseWall(0, -5, 1), 0);
}

TEST_F(MovementTest, ThePortalSealStartsItsFourEffects) {
    // Two places get two effects each. The recorder answers 3 for "PORTAL" and 4 for other ids, so
    // the journal shows which effect comes first.
    EXPECT_EQ(vx::ProcessPortalSeal(), -1);
    EXPECT_THAT(journal_, ElementsAre("Particle 20,29,4 3 -1", "Particle 20,29,4 4 -1",
                                      "Particle 23,29,4 3 -1", "Particle 23,29,4 4 -1"));
}

} // namespace
