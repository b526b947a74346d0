// Walking on the recording driver: path search costs and order, straight walks,
// walk requests and their refusals, the far-and-unseen jump, whole walks through a
// door with their movement and idle animations, and the flyer's bob.
#include "tests/view/objects/monster_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vxv;

namespace {

using Walking = vxvtest::MonsterView;

// The cells a search walks when asked again from each cell it moves to.
std::vector<Point3i> FollowPath(Point3i s, const Point3i& g, bool flyer, int group) {
    std::vector<Point3i> path;
    // PathSearch moves s one cell on, so each round searches afresh from there. The path leaves
    // out the start and includes the goal. The limit of 64 exceeds the 36 cells of the box and
    // ends a walk that would go back and forth. Only x and z are compared, so both points must be
    // on the same level.
    for (int i = 0; i < 64 && !(s.x == g.x && s.z == g.z); ++i) {
        if (!PathSearch(s, g, flyer, group)) break;
        path.push_back(s);
    }
    return path;
}

TEST_F(Walking, PathSearchWeighsDoorsAndPassableWalls) {
    // A wall between x = 2 and x = 3 with a gap at z = 5.
    for (int z = 0; z < 5; ++z)
        Wall(2, 0, z, kSidePlusX, kStone);
    struct Case {
        const char* name;
        int kind; // put between (2, 1) and (3, 1); 0: none
        int firstX, firstZ, steps;
    };
    // Round the gap at z = 5 the way takes 3 steps across, 4 out and 4 back, 11 in all. Its first
    // step may go along x or z at equal length, so -1 leaves that cell unchecked. Through the
    // opening it is 3 steps.
    for (const Case& c : {Case{"around", 0, -1, -1, 11}, Case{"door costs 8", kOpenDoor, 2, 1, 3},
                          Case{"passable wall costs 1", kCurtain, 2, 1, 3}}) {
        SCOPED_TRACE(c.name);
        // Overwrites the side left by the case before, which is why the first case has to put the
        // stone back.
        Wall(2, 0, 1, kSidePlusX, c.kind ? c.kind : kStone);
        Point3i s{1, 0, 1};
        ASSERT_TRUE(PathSearch(s, Point3i{4, 0, 1}, false, -1));
        if (c.firstX >= 0) {
            EXPECT_EQ(s.x, c.firstX);
            EXPECT_EQ(s.z, c.firstZ);
        }
        const std::vector<Point3i> path = FollowPath(Point3i{1, 0, 1}, Point3i{4, 0, 1}, false, -1);
        EXPECT_EQ(static_cast<int>(path.size()), c.steps);
    }
    // From farther off, going round costs less than the door.
    Wall(2, 0, 1, kSidePlusX, kOpenDoor);
    // From z = 4 the gap is one row away: 3 steps across and 2 aside make 5. The door at z = 1
    // would need 9 steps even before its own cost.
    const std::vector<Point3i> round = FollowPath(Point3i{1, 0, 4}, Point3i{4, 0, 4}, false, -1);
    EXPECT_EQ(round.size(), 5u);
    for (const Point3i& p : round)
        EXPECT_GE(p.z, 4);
}

TEST_F(Walking, PathSearchRefusals) {
    for (int z = 0; z < 6; ++z)
        Wall(2, 0, z, kSidePlusX, kStone);
    struct Case {
        const char* name;
        Point3i start, goal;
    };
    for (const Case& c :
         {Case{"start is goal", {1, 0, 1}, {1, 0, 1}}, Case{"walled off", {1, 0, 1}, {4, 0, 1}},
          Case{"another level", {1, 0, 1}, {1, 1, 1}}, Case{"start outside", {-1, 0, 1}, {1, 0, 1}}}) {
        SCOPED_TRACE(c.name);
        // PathSearch takes the start by reference and writes the next cell into it. On a refusal
        // it must leave it alone, so a caller can go on using its position.
        Point3i s = c.start;
        EXPECT_FALSE(PathSearch(s, c.goal, false, -1));
        EXPECT_EQ(s.x, c.start.x);
        EXPECT_EQ(s.z, c.start.z);
    }
}

TEST_F(Walking, GroupsFloorsAndBlockersSteerWalkersButNotFlyers) {
    // The direct row z = 1 from x = 1 to x = 4: its middle cells are another group,
    // a hole, or hold a blocker for walkers.
    const std::uint32_t crate = VXVInstallObjectDefFile(0, 0, 1, 0, kRestsOnFloor, -1, "Crate");
    ASSERT_NE(crate, 0u);
    // The whole box joins group 3, so that the detour round (2, 1) is open to a search limited to
    // that group; then that one cell is moved to group 4.
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z)
            ASSERT_EQ(VXVSetCellMisc(Cell(x, 0, z), 3, -1), 1);
    ASSERT_EQ(VXVSetCellMisc(Cell(2, 0, 1), 4, -1), 1);
    Point3i s{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, false, 3));
    EXPECT_NE(s.x, 2); // around the other group's cell
    // Set back before each search, because the previous one has already moved s.
    s = Point3i{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, false, -1));
    EXPECT_EQ(s.x, 2); // any group

    SetSide(2, 0, 1, kSideFloor, 0);
    s = Point3i{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, false, -1));
    EXPECT_NE(s.x, 2);
    s = Point3i{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, true, -1));
    EXPECT_EQ(s.x, 2);
    // The floor returns before the crate is placed, so the crate alone is what turns the walker
    // aside.
    SetSide(2, 0, 1, kSideFloor, kFloor);

    const Location at{2, 0, 1, 0, 0, 0};
    ASSERT_NE(VXVAddObject(&at, crate, 0), 0u);
    s = Point3i{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, false, -1));
    EXPECT_NE(s.x, 2);
    s = Point3i{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{3, 0, 1}, true, -1));
    EXPECT_EQ(s.x, 2);
}

TEST_F(Walking, EqualRoutesAreDecidedByTheHeapOrder) {
    // (1, 1) to (2, 2): over (2, 1) or over (1, 2); both sum 3 when pushed, +x first.
    Point3i s{1, 0, 1};
    ASSERT_TRUE(PathSearch(s, Point3i{2, 0, 2}, false, -1));
    EXPECT_EQ(s.x, 2);
    EXPECT_EQ(s.z, 1);
    // On the way back x changes first again, which leads over (1, 2). The return is therefore not
    // the outward route reversed, which went over (2, 1).
    s = Point3i{2, 0, 2};
    ASSERT_TRUE(PathSearch(s, Point3i{1, 0, 1}, false, -1));
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.z, 2);
}

TEST_F(Walking, StraightWalksNeedPassableSidesAndEnterableCells) {
    const std::uint32_t crate = VXVInstallObjectDefFile(0, 0, 1, 0, kRestsOnFloor, -1, "Crate");
    // Each barrier has its own row between x = 1 and x = 2, and the crate stands in row 1, so no
    // case meets another's obstacle.
    Wall(1, 0, 3, kSidePlusX, kStone);
    Wall(1, 0, 4, kSidePlusX, kCurtain);
    Wall(1, 0, 5, kSidePlusX, kOpenDoor);
    const Location at{4, 0, 1, 0, 0, 0};
    ASSERT_NE(VXVAddObject(&at, crate, 0), 0u);
    Frame();
    struct Case {
        const char* name;
        Vec3 p, q;
        bool walker, flyer;
    };
    // The open floor line runs from cell (0, 0) to cell (4, 2). It passes z = 1.5 near x = 2.35,
    // so it is in row 2 well before x = 4 and misses the crate at (4, 1). The door is refused here
    // although PathSearch goes through doors: a way through one has to come from the search.
    const Case cases[] = {
        {"same point", {1, 0, 1}, {1, 0, 1}, true, true},
        {"open floor", {0.2f, 0, 0.3f}, {3.6f, 0, 2.2f}, true, true},
        {"stone wall", {1, 0, 3}, {3, 0, 3}, false, false},
        {"passable wall", {1, 0, 4}, {3, 0, 4}, true, true},
        {"a door with a model", {1, 0, 5}, {3, 0, 5}, false, false},
        {"across a blocker", {3, 0, 1}, {5, 0, 1}, false, true},
        {"into a blocker", {3, 0, 1}, {4, 0, 1}, true, true}, // the last cell is not entered
        {"outside", {-2, 0, 1}, {3, 0, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsStraightWalkable(c.p, c.q, false), c.walker);
        EXPECT_EQ(IsStraightWalkable(c.p, c.q, true), c.flyer);
    }
}

TEST_F(Walking, WalkRequestsOutsideTheGroupOrUnreachableAreRefusedWithThinking) {
    for (int z = 0; z < 6; ++z)
        Wall(2, 0, z, kSidePlusX, kStone);
    Frame();
    // The camera stands one cell from the monster, since a walk that is far off and unseen would
    // jump instead.
    CameraAt(1, 2);
    const std::uint32_t h = Add(1, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
    ObjectInstance& o = O(h);
    const Location walled{4, 0, 1, 0, 0.1f, 0};
    EXPECT_FALSE(o.WalkTo(walled));
    // Each refusal adds half a second to the delay, so the values expected below grow from 0.5 to
    // 1.0 to 1.5, and the target stays at the monster's own place.
    EXPECT_NEAR(o.thinkDelay, 0.5f, 1e-6f);
    EXPECT_NEAR(o.walkTarget.x, 1, 1e-6f);
    EXPECT_EQ(VXVMonsterWalk(h, &walled), 1); // the export says yes whatever happens
    EXPECT_NEAR(o.thinkDelay, 1.0f, 1e-6f);

    ASSERT_EQ(VXVSetMonsterGroup(h, 2), 1);
    const Location near{1, 0, 3, 0, 0, 0};
    EXPECT_FALSE(o.WalkTo(near));
    EXPECT_NEAR(o.thinkDelay, 1.5f, 1e-6f);
    // Only the target cell joins group 2. The cell between, (1, 2), is left as it was, and the
    // request is accepted all the same.
    ASSERT_EQ(VXVSetCellMisc(Cell(1, 0, 3), 2, -1), 1);
    EXPECT_TRUE(o.WalkTo(near));
    EXPECT_NEAR(o.walkTarget.z, 3, 1e-6f);
}

TEST_F(Walking, AWalkFarFromTheViewerAndOutOfSightJumpsAtOnce) {
    Box(12, 1, 3);
    for (int z = 0; z < 3; ++z)
        Wall(3, 0, z, kSidePlusX, kStone);
    Frame();
    CameraAt(0, 1);
    const std::uint32_t h = Add(9, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
    ObjectInstance& o = O(h);
    const Location to{10.5f, 0, 2, 0, 0.2f, 0};
    EXPECT_TRUE(o.WalkTo(to));
    // Checked with no frame in between: the position changes inside WalkTo itself.
    EXPECT_NEAR(o.position.x, 10.5f, 1e-6f);
    EXPECT_NEAR(o.position.z, 2, 1e-6f);
    EXPECT_NEAR(o.thinkDelay, 0.75f, 1e-6f);

    // In sight (no wall), the same request walks.
    Box(12, 1, 3);
    Frame();
    CameraAt(0, 1);
    const std::uint32_t seen = Add(9, 1);
    ASSERT_EQ(VXVSetMonsterMode(seen, 4), 1);
    EXPECT_TRUE(O(seen).WalkTo(to));
    EXPECT_NEAR(O(seen).position.x, 9, 1e-6f);
    // The way is straight and open, so the first waypoint is already the target.
    EXPECT_NEAR(O(seen).waypoint.x, 10.5f, 1e-6f);
}

TEST_F(Walking, AWalkToItsOwnPlaceOnlyTurns) {
    CameraAt(1, 1);
    const std::uint32_t h = Add(3, 3, 0);
    ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
    ObjectInstance& o = O(h);
    const Location here{3, 0, 3, 0, 0.25f, 0};
    EXPECT_TRUE(o.WalkTo(here));
    // The request is accepted, but there is no place left to go to, so what remains is the turn.
    EXPECT_FALSE(o.NextWaypoint());
    Frames(60);
    EXPECT_NEAR(o.position.x, 3, 1e-6f);
    EXPECT_NEAR(o.position.z, 3, 1e-6f);
    EXPECT_NEAR(o.Heading(), 0.25f, 1e-3f);
    // The orientation carries the yaw with the opposite sign of Heading().
    EXPECT_NEAR(YawOf(o.orientation), -0.25f, 1e-3f);
}

TEST_F(Walking, AMonsterWalksThroughADoorWithItsMovementAnimations) {
    // Closes the line z = 2.5 except for the door at x = 2, so a walk from (4, 1) to (4, 4) has to
    // go two cells aside and back.
    for (int x = 0; x < 6; ++x)
        Wall(x, 0, 3, kSideMinusZ, x == 2 ? kOpenDoor : kStone);
    Frame();
    CameraAt(0, 0);
    const std::uint32_t h = Add(4, 1);
    ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
    ObjectInstance& o = O(h);
    const Location to{4, 0, 4, 0, 0.25f, 0};
    ASSERT_EQ(VXVMonsterWalk(h, &to), 1);
    ASSERT_NEAR(o.walkTarget.z, 4, 1e-6f);
    EXPECT_NE(o.waypoint.z, 4); // a waypoint of the path, not the target
    Frame();
    EXPECT_TRUE(Plays(h, 4));
    EXPECT_EQ(o.moving, 1);
    bool crossedAtDoor = false;
    float lastZ = o.position.z;
    // The squared distance of 1e-4 means 0.01 of a cell. The limit of 600 frames lets a stuck
    // monster fail the checks below instead of looping forever.
    for (int i = 0; i < 600 && Distance2(o.position, Target(o)) > 1e-4f; ++i) {
        Frame();
        // Catches the frame in which z passes 2.5, the plane of the wall, and tests that x then
        // lies within half a cell of the door's middle.
        if (lastZ < 2.5f && o.position.z >= 2.5f) crossedAtDoor = std::abs(o.position.x - 2) < 0.5f;
        lastZ = o.position.z;
    }
    EXPECT_TRUE(crossedAtDoor);
    EXPECT_NEAR(o.position.x, 4, 0.03f);
    EXPECT_NEAR(o.position.z, 4, 0.03f);
    // Arriving does not finish the walk: the monster still has to stop and turn to the requested
    // yaw.
    Frames(40);
    EXPECT_EQ(o.moving, 0);
    EXPECT_NEAR(o.Heading(), 0.25f, 2e-3f);
    // Standing: the stop animation, then idle ones.
    bool idled = false;
    // Plays looks only at the front of the queue, so it is asked after each frame until an idle
    // animation gets there.
    for (int i = 0; i < 400 && !idled; ++i) {
        Frame();
        idled = Plays(h, 2) || Plays(h, 3);
    }
    EXPECT_TRUE(idled);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Walking, AFlyerRisesTowardItsBobWhileMovingAndWalkersStayOnTheFloor) {
    Box(12, 1, 3);
    Frame();
    CameraAt(0, 1);
    const std::uint32_t flyer = Add(1, 1), walker = Add(1, 2);
    ASSERT_EQ(VXVMonsterSetFlying(flyer, 1), 1);
    const Location to{3, 0, 1, 0, 0, 0}, beside{3, 0, 2, 0, 0, 0};
    for (std::uint32_t h : {flyer, walker})
        ASSERT_EQ(VXVSetMonsterMode(h, 4), 1);
    ASSERT_EQ(VXVMonsterWalk(flyer, &to), 1);
    ASSERT_EQ(VXVMonsterWalk(walker, &beside), 1);
    // Both start beyond the heights expected below, so the first sample replaces them.
    float lowest = 1, highest = -1;
    // The loop below runs while the flyer moves, so one frame must set it moving first; otherwise
    // no height would be sampled.
    Frame();
    ASSERT_EQ(O(flyer).moving, 1);
    for (int i = 0; i < 200 && O(flyer).moving != 0; ++i) {
        Frame();
        lowest = std::min(lowest, O(flyer).position.y);
        highest = std::max(highest, O(flyer).position.y);
        EXPECT_FLOAT_EQ(O(walker).position.y, 0);
    }
    // Levels grow downward: the bob lifts it 0.0575 +- 0.03 toward its waypoint.
    EXPECT_GE(lowest, -0.0875f - 1e-4f);
    // The lower bound is the full bob, 0.0575 + 0.03 = 0.0875 upward. This one asks for a clear
    // rise without requiring that the short walk reaches the bob's height, and the last keeps the
    // flyer from sinking below the floor.
    EXPECT_LT(lowest, -0.02f);
    EXPECT_LE(highest, 1e-6f);
}

} // namespace
