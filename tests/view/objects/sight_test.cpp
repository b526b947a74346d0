// Sight and collision queries on box mazes with the recording driver: the walker's
// order, one-sided walls, doors judged by rooms, the clip box, push-out passes,
// wall clamps and mouse picking.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vxv;
using vxvtest::MazeView;

namespace {

// Builds small mazes of unit cells and puts sight, segment, push-out, clamp and picking queries to
// them. The recording driver stands in for model geometry: instancesHitFraction and
// instancesPushOut fix what its instances answer, and its call log shows how often they were
// asked. Walls and rooms can each block a view, so some tests strip the rooms to judge walls
// alone, while those that rely on rooms draw a frame after building. The object and sight scenes
// are installed before the view starts.
class Sight : public MazeView {
  protected:
    void SetUp() override {
        MazeView::SetUp();
        InstallObjectScene();
        InstallSightScene();
        StartMazeView();
    }
    void TearDown() override {
        // The driver's replies are set back to no push and no hit, so that they do not carry over
        // into the next test.
        Log().instancesPushOut = false;
        Log().instancesHitFraction = -1;
        MazeView::TearDown();
    }
    // Room tests out of the way: walls alone decide.
    void NoRooms() {
        // This writes to the cells that exist now, so a test that builds a new box has to call it
        // again.
        for (MazeCell& c : M().grid.cells)
            c.room = -1;
    }
    // Counts by the end of the entry because the instance's name in front of it varies.
    int CallsEnding(const std::string& tail) {
        return static_cast<int>(
            std::count_if(Log().calls.begin(), Log().calls.end(), [&](const std::string& c) {
                // The length is compared first, since the unsigned subtraction would wrap around
                // for entries shorter than the tail.
                return c.size() >= tail.size() && c.compare(c.size() - tail.size(), tail.size(), tail) == 0;
            }));
    }
};

TEST_F(Sight, TheWalkerStepsTheLaterAxisFirstOnTies) {
    Box(3, 1, 3);
    struct Case {
        Vec3 from, to;
        std::vector<int> sides;
        Point3i last;
    };
    // On an exact diagonal both faces are reached together and z is crossed before x. In the third
    // case z ends at 0.4, short of the face at 0.5, so only the faces at x = 0.5 and 1.5 are
    // crossed.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 0, 1}, {kSidePlusZ, kSidePlusX}, {1, 0, 1}},
        {{1, 0, 1}, {0, 0, 0}, {kSideMinusZ, kSideMinusX}, {0, 0, 0}},
        {{0, 0, 0}, {2, 0, 0.4f}, {kSidePlusX, kSidePlusX}, {2, 0, 0}},
        {{0, 0, 0}, {0.3f, 0, 0.3f}, {}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CellWalker walker(c.from, c.to);
        std::vector<int> sides;
        CellWalker::Step step;
        // The bound turns a walker that never finishes into a failed check instead of a hang.
        for (int guard = 0; guard < 10; ++guard) {
            step = walker.Advance();
            if (step.done) break;
            sides.push_back(step.side);
        }
        EXPECT_TRUE(step.done);
        EXPECT_EQ(sides, c.sides);
        // The step that reports done carries the cell of the end point, even when no face was
        // crossed.
        EXPECT_EQ(step.cell.x, c.last.x);
        EXPECT_EQ(step.cell.z, c.last.z);
    }
}

TEST_F(Sight, OnlyTheWallOfTheCellBeingLeftBlocks) {
    Box(3, 1, 1);
    // Only cell 0 gets the stone; the facing side of cell 1 stays open. That is why the view is
    // blocked from 0 to 1 but free from 1 to 0.
    SetSide(0, 0, 0, kSidePlusX, kStone);
    NoRooms();
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
    EXPECT_FALSE(HasLineOfSight(a, b));
    EXPECT_TRUE(HasLineOfSight(b, a));
    EXPECT_TRUE(HasLineOfSight(b, c));
    // Within a cell, or nearly one point, whatever surrounds it.
    EXPECT_TRUE(HasLineOfSight(Vec3{0.1f, 0, 0}, Vec3{-0.3f, 0, 0.2f}));
    // Coinciding points see each other even outside the grid, whereas the next two checks fail
    // because one end lies outside.
    EXPECT_TRUE(HasLineOfSight(Vec3{50, 0, 50}, Vec3{50, 0, 50}));
    EXPECT_FALSE(HasLineOfSight(Vec3{-1, 0, 0}, b));
    EXPECT_FALSE(HasLineOfSight(b, Vec3{9, 0, 0}));
}

TEST_F(Sight, SeeThroughKindsAndDoorsDoNotBlockByThemselves) {
    struct Case {
        int kind;
        bool sees;
    };
    for (const Case c : {Case{kStone, false}, Case{kGlass, true}, Case{kDoor, true}, Case{0, true}}) {
        // The box is built anew for each kind, so no side is left over from the case before.
        Box(2, 1, 1);
        SetSide(0, 0, 0, kSidePlusX, c.kind);
        // Without rooms a closed door lets sight through; the next test shows the room check that
        // stops it.
        NoRooms();
        EXPECT_EQ(HasLineOfSight(Vec3{0, 0, 0}, Vec3{1, 0, 0}), c.sees) << c.kind;
    }
}

TEST_F(Sight, AClosedDoorBetweenRoomsBlocksThroughTheRoomTest) {
    Box(2, 1, 1);
    Wall(0, 0, 0, kSidePlusX, kDoor);
    // The frame sorts the cells into rooms, and the closed door must part them for this test to
    // mean anything.
    Frame();
    ASSERT_NE(RoomAt(0, 0, 0), RoomAt(1, 0, 0));
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    EXPECT_EQ(VXVCheckLineOfSight(a, b), 0);
    ASSERT_EQ(VXVOpenDoor(Cell(0, 0, 0), kSidePlusX, 0.1f), 1);
    // The open door counts for sight after one more frame, without waiting for it to open fully.
    Frame();
    EXPECT_EQ(VXVCheckLineOfSight(a, b), 1);
    EXPECT_EQ(VXVCheckLineOfSight(nullptr, b), 0);
}

TEST_F(Sight, SegmentsLeavingTheMazeEndAtTheClipBox) {
    Box(10, 2, 10);
    Frame();
    struct Case {
        Vec3 vector, clipped;
    };
    // From x = 5 the outer face at 9.5 is 4.5 away and the one at -0.5 is 5.5 away; the clip box
    // ends 0.000001 short of each.
    for (const Case& c : {Case{{10, 0, 0}, {4.499999f, 0, 0}}, Case{{0, 0, 10}, {0, 0, 4.499999f}},
                          Case{{-10, 0, 0}, {-5.499999f, 0, 0}}}) {
        Vec3 v = c.vector;
        // Leaving the clip box counts as a hit although no object was added, and the vector is
        // shortened in place.
        EXPECT_TRUE(SegmentHitsObjects(Vec3{5, 0, 5}, v));
        EXPECT_NEAR(v.x, c.clipped.x, 1e-5f);
        EXPECT_NEAR(v.z, c.clipped.z, 1e-5f);
    }
}

TEST_F(Sight, SegmentTestsAskEachRoomOnceAndKeepTheNearestHit) {
    Box(4, 1, 1);
    Frame();
    const std::uint32_t def = VXVInstallObjectDefFile(0, 0, 0, 0, kRestsOnFloor, -1, "Chest");
    const Location at{0, 0, 0, 0, 0, 0};
    ASSERT_NE(VXVAddObject(&at, def, 0), 0u);
    // Inside one cell nothing is tested.
    Vec3 v{0.3f, 0, 0};
    // Instances would now report a hit halfway along, so the false result shows that they were not
    // asked.
    Log().instancesHitFraction = 0.5f;
    Log().calls.clear();
    EXPECT_FALSE(SegmentHitsObjects(Vec3{-0.2f, 0, 0}, v));
    EXPECT_EQ(CallsEnding(".IntersectSegment"), 0);
    // Across cells: every instance of the room is tested, each on the shortened vector.
    v = Vec3{3, 0, 0};
    EXPECT_TRUE(SegmentHitsObjects(Vec3{0, 0, 0}, v));
    const int tests = CallsEnding(".IntersectSegment");
    // One object was added, so at least one further instance in the room answers as well.
    EXPECT_GE(tests, 2);
    // Each hit halves what the one before left: two tests would take 3 to 1.5 and then 0.75.
    EXPECT_NEAR(v.x, 3 * std::pow(0.5f, static_cast<float>(tests)), 1e-5f);
    Log().instancesHitFraction = -1;
    // The end at x = 3 stays inside the maze, which reaches 3.5, so the clip box adds no hit of
    // its own.
    v = Vec3{3, 0, 0};
    Log().calls.clear();
    EXPECT_FALSE(SegmentHitsObjects(Vec3{0, 0, 0}, v));
    EXPECT_EQ(CallsEnding(".IntersectSegment"), tests); // one room, tested once
    EXPECT_FLOAT_EQ(v.x, 3);
}

TEST_F(Sight, PushingOutStopsAfterFourPasses) {
    Box(2, 1, 1);
    Frame();
    Log().calls.clear();
    Vec3 p{0, 0, 0};
    // Nothing pushes yet, so the search ends after one pass, and its calls give the count for a
    // single pass.
    EXPECT_FALSE(PushOutOfObjects(p, 0.2f));
    const int perPass = CallsEnding(".PushOut");
    ASSERT_GE(perPass, 1);
    Log().instancesPushOut = true;
    Log().calls.clear();
    EXPECT_TRUE(PushOutOfObjects(p, 0.2f));
    EXPECT_EQ(CallsEnding(".PushOut"), 4 * perPass);
    // Four passes at 0.01 for each push add up to 0.04 per instance.
    EXPECT_NEAR(p.x, 0.04f * static_cast<float>(perPass), 1e-5f);
    Vec3 outside{-3, 0, 0};
    // The driver still pushes, yet a point outside the grid is left where it was.
    EXPECT_FALSE(PushOutOfObjects(outside, 0.2f));
    EXPECT_EQ(outside.x, -3);
}

TEST_F(Sight, ClampsGiveTheInwardNormalOfPlainWallsOnly) {
    Box(3, 1, 3);
    Wall(1, 0, 1, kSidePlusX, kDoor);
    struct Case {
        Vec3 p, reference;
        bool moved;
        Vec3 position, normal;
    };
    // Faces lie 0.5 from a cell's centre, so a margin of 0.1 holds the point within 0.4 of it. The
    // floor is at positive y, hence its inward normal of -1. A point outside the grid is brought
    // just inside with no margin and no normal.
    const std::vector<Case> cases = {
        {{0.2f, 0, -0.45f}, {0, 0, 0}, true, {0.2f, 0, -0.4f}, {0, 0, 1}}, // stone at -z
        {{-0.45f, 0, 0}, {0, 0, 0}, true, {-0.4f, 0, 0}, {1, 0, 0}},       // stone at -x
        {{1.45f, 0, 1}, {1, 0, 1}, true, {1.4f, 0, 1}, {0, 0, 0}},         // door: no normal
        {{1.2f, 0.45f, 1}, {1, 0, 1}, true, {1.2f, 0.4f, 1}, {0, -1, 0}},  // floor
        {{1, 0, 1}, {1, 0, 1}, false, {1, 0, 1}, {0, 0, 0}},
        {{-3, 0, 1}, {-3, 0, 1}, true, {-0.484374f, 0, 1}, {0, 0, 0}}, // outside the grid
    };
    for (const Case& c : cases) {
        // The normal starts at 9 to prove that it is overwritten even when nothing moves.
        Vec3 p = c.p, n{9, 9, 9};
        EXPECT_EQ(ClampToCellWalls(p, c.reference, 0.1f, n), c.moved);
        EXPECT_NEAR(p.x, c.position.x, 1e-5f);
        EXPECT_NEAR(p.y, c.position.y, 1e-5f);
        EXPECT_NEAR(p.z, c.position.z, 1e-5f);
        EXPECT_EQ(n.x, c.normal.x);
        EXPECT_EQ(n.y, c.normal.y);
        EXPECT_EQ(n.z, c.normal.z);
    }
}

TEST_F(Sight, PickingTakesTheNearestObjectInFrontOfTheEye) {
    Box(5, 1, 1);
    Frame();
    const std::uint32_t def = VXVInstallObjectDefFile(0, 0, 0, 0, kRestsOnFloor, -1, "Chest");
    std::uint32_t h[3];
    for (int i = 0; i < 3; ++i) {
        // The objects stand at x = 1, 2 and 3, so an eye at 1.5 finds a different one in each
        // direction.
        const Location at{static_cast<float>(i + 1), -0.2f, 0, 0, 0, 0};
        h[i] = VXVAddObject(&at, def, 0);
    }
    // The recording driver's centre is the model origin, half a cell below the position.
    const float y = 0.3f;
    EXPECT_EQ(PickObject(Vec3{0, y, 0}, Vec3{1, 0, 0}), ResolveObjectInstance(h[0]));
    EXPECT_EQ(PickObject(Vec3{1.5f, y, 0}, Vec3{1, 0, 0}), ResolveObjectInstance(h[1]));
    EXPECT_EQ(PickObject(Vec3{1.5f, y, 0}, Vec3{-1, 0, 0}), ResolveObjectInstance(h[0]));
    EXPECT_EQ(PickObject(Vec3{0, y, 0}, Vec3{1, 0, 1}), nullptr);
    // From x = 4 all three are behind the eye, so nothing is picked.
    EXPECT_EQ(PickObject(Vec3{4, y, 0}, Vec3{1, 0, 0}), nullptr);
    Vec3 centre;
    ASSERT_TRUE(Scene().pickObject);
    // The scene hook gives the same pick as a handle and also fills in the object's centre.
    EXPECT_EQ(Scene().pickObject(*CurrentView(), Vec3{0, y, 0}, Vec3{1, 0, 0}, &centre), h[0]);
    EXPECT_FLOAT_EQ(centre.x, 1);
}

} // namespace
