// The camera: the waypoint rule, the speed-up with queued targets, snapping and the
// maze box, the eye's height, bob and sway, rounding and look conversions, the view
// actions, free movement's drift, and the doors that open around a free camera.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/engine/light.hpp"

#include <cmath>

using namespace vxv;
using vxvtest::MazeView;

namespace {

// Desired reads the last queued target and Current the point the camera has reached, so a test can
// tell a requested move from one already made.
class CameraTest : public MazeView {
  protected:
    Location Desired() {
        Location l;
        VXVGetDesiredCameraPos(&l);
        return l;
    }
    Location Current() {
        Location l;
        VXVGetCameraPos(&l);
        return l;
    }
    // Setting a position only queues a target in the stepped mode; VXVInstantaneous then jumps to
    // it, which leaves one target and no glide. A failed ASSERT here ends Place alone, not the
    // test that called it.
    void Place(float x, float y, float z, float yaw = 0) {
        const Location l{x, y, z, 0, yaw, 0};
        ASSERT_EQ(VXVSetCameraPos(&l), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
    }
};

TEST_F(CameraTest, StepsAlongOneLineMoveTheLastTargetAndATurnLeavesAWaypoint) {
    StartMazeView();
    Box(4, 1, 4);
    Place(0, 0, 0);
    // Both steps lead along +z, so the second one pushes the last target from z = 1 to z = 2
    // instead of adding another.
    ASSERT_EQ(VXVMovePlayer(1), 1);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    EXPECT_EQ(Camera().queue.size(), 1u);
    EXPECT_FLOAT_EQ(Desired().z, 2);
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    // The quarter turn makes the next forward step lead along +x. That step leaves the line of the
    // first, so (0, 0, 1) stays queued as a waypoint and the camera cannot cut the corner to (1,
    // 0, 1).
    ASSERT_EQ(VXVMovePlayer(7), 1);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    ASSERT_EQ(Camera().queue.size(), 2u);
    EXPECT_FLOAT_EQ(Camera().queue[0].z, 1); // the waypoint
    EXPECT_FLOAT_EQ(Desired().x, 1);
    EXPECT_FLOAT_EQ(Desired().z, 1);
    EXPECT_FLOAT_EQ(Desired().yaw, 0.25f);
    EXPECT_FLOAT_EQ(PartyPosition().x, 1);
}

TEST_F(CameraTest, QueuedTargetsMakeTheCameraGlideFaster) {
    StartMazeView();
    Box(4, 1, 4);
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    UpdateCamera(View(), 0.04f);
    EXPECT_NEAR(Current().z, 3.5f * 0.04f, 1e-5f); // one target: move rate times 1
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    // A sideways step leaves the line of the first one, so it adds a second target. At triple
    // speed one update covers 0.42 of a cell, which is still short of the first target and keeps
    // the factor measurable.
    ASSERT_EQ(VXVMovePlayer(4), 1);
    ASSERT_EQ(Camera().queue.size(), 2u);
    UpdateCamera(View(), 0.04f);
    EXPECT_NEAR(Current().z, 3 * 3.5f * 0.04f, 1e-5f); // two targets: three times as fast
    // Enough time reaches both targets and leaves one.
    for (int i = 0; i < 50; ++i)
        UpdateCamera(View(), 0.04f);
    EXPECT_EQ(Camera().queue.size(), 1u);
    EXPECT_NEAR(Current().x, 1, 0.02f);
    EXPECT_NEAR(Current().z, 1, 0.02f);
}

TEST_F(CameraTest, TargetsAreSnappedAndClampedIntoTheMazeBox) {
    StartMazeView();
    Box(4, 1, 4);
    // Positions snap to 1/32 and angles to 1/64 of a turn: 1.01 * 32 = 32.32 gives 32/32, 0.3 * 64
    // = 19.2 gives 19/64, and 0.02 * 64 = 1.28 gives 1/64. A roll of 0.75 is the same turn as
    // -0.25.
    const Location l{1.01f, 0, 2.0f, 0.02f, 0.3f, 0.75f};
    ASSERT_EQ(VXVSetCameraPos(&l), 1);
    const Location d = Desired();
    EXPECT_FLOAT_EQ(d.x, 1.0f);
    EXPECT_FLOAT_EQ(d.yaw, 19.0f / 64);
    EXPECT_FLOAT_EQ(d.pitch, 1.0f / 64);
    EXPECT_FLOAT_EQ(d.roll, -0.25f);
    // Cells are centred on whole numbers, so four of them span -0.5 to 3.5. The clamp stops a hair
    // inside half a snapping step: 3.484374 * 32 is just below 111.5 and rounds to 111, so
    // snapping moves the target inwards and never back over the limit.
    const Location outside{-5, 3, 100, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&outside), 1);
    EXPECT_FLOAT_EQ(Desired().x, -0.46875f); // -0.484374, snapped to 1/32
    EXPECT_FLOAT_EQ(Desired().y, 0.46875f);  // 0.484374, snapped
    EXPECT_FLOAT_EQ(Desired().z, 3.46875f);  // 3.484374, snapped
}

TEST_F(CameraTest, TheEyeStandsOnRaisedFloorsAndTheHeightOverride) {
    StartMazeView();
    Box(2, 1, 1);
    // The 0.3f is the kind's floor height. As the floor of cell x = 1 it lifts the eye there by
    // the same amount, from y = 0 to -0.3.
    ASSERT_EQ(VXVInstallWallKind(6, 2, nullptr, 0, 0, 0, 0, 0.3f, 64, 64, -2, -2, -2), 1);
    Wall(1, 0, 0, kSideFloor, 6);
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(4), 1);
    for (int i = 0; i < 40; ++i)
        UpdateCamera(View(), 0.04f);
    EXPECT_NEAR(Current().x, 1, 1e-3f);
    EXPECT_NEAR(Current().y, -0.3f, 1e-3f); // y grows downward
    // A negative sway is stored as its size, while the height of 0.5 lifts the eye to y = -0.5.
    ASSERT_EQ(VXVSetCameraHeightOverride(0.5f, -0.1f), 1);
    EXPECT_FLOAT_EQ(Camera().sway, 0.1f);
    ASSERT_EQ(VXVMovePlayer(3), 1);
    for (int i = 0; i < 40; ++i)
        UpdateCamera(View(), 0.04f);
    EXPECT_NEAR(Current().y, -0.5f, 1e-3f);
}

TEST_F(CameraTest, TheDriverCameraBobsWhileWalkingAndSwaysWhenAsked) {
    StartMazeView();
    Box(4, 1, 4);
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    // Written straight into the state so that the bob has a known phase. The sine of a quarter
    // turn is 1, so the driver camera is lifted by the full 0.05.
    View().cameraState.current.z = 0.75f; // a quarter of a step left
    PlaceDriverCamera(View());
    EXPECT_NEAR(View().cameraState.transform.position.y, -0.05f * std::fabs(std::sin(6.2831855f * 0.25f)),
                1e-6f);
    // With a sway set, the expected height has no bob in it, although the camera still stands a
    // quarter step short of its target.
    ASSERT_EQ(VXVSetCameraHeightOverride(0, 0.1f), 1);
    PlaceDriverCamera(View());
    // The sway repeats every 64 units of game time. The whole periods are taken off in double
    // before the cast, which keeps the phase exact when the time is large. The clock must give the
    // same time here as it gave inside PlaceDriverCamera.
    const double t = Clock().GameTime();
    const auto phi = static_cast<float>(6.2831855 * (t / 64 - std::floor(t / 64)));
    EXPECT_NEAR(View().cameraState.transform.position.y, std::sin(10 * phi) * std::cos(7 * phi) * 0.1f,
                1e-6f);
    // One activation for each of the two placings above.
    EXPECT_EQ(Log().CallsStartingWith("Camera1.Activate").size(), 2u);
}

TEST_F(CameraTest, RoundingSnapsEachValueAndKeepsAnglesInRange) {
    StartMazeView();
    struct Case {
        Location in, step, out;
    };
    // Pitch is limited and does not wrap: 0.6 rounds to 0.5 and ends at 0.25, a look straight
    // down. Yaw and roll wrap: 0.9 rounds to 1.0, a whole turn, and becomes 0, while 0.55 becomes
    // -0.45.
    const Case cases[] = {
        {{1.4f, 0.6f, -2.6f, 0.6f, 0.3f, 0.1f}, {1, 1, 1, 0.25f, 0.25f, 0.25f}, {1, 1, -3, 0.25f, 0.25f, 0}},
        {{0.2f, 0, 0, -0.3f, 0.9f, -0.9f}, {0.5f, 1, 1, 0.25f, 0.25f, 0.25f}, {0, 0, 0, -0.25f, 0, 0}},
        {{0, 0, 0, 0, 0.55f, 0}, {1, 1, 1, 0.05f, 0.05f, 0.05f}, {0, 0, 0, 0, -0.45f, 0}},
    };
    for (const Case& k : cases) {
        Location l = k.in;
        ASSERT_EQ(VXVRoundCameraPos(&l, &k.step), 1);
        // Walks all six values from x on, so Location has to keep them as consecutive floats in
        // the order x, y, z, pitch, yaw, roll.
        const float* got = &l.x;
        const float* want = &k.out.x;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-6f) << i;
    }
}

TEST_F(CameraTest, LookVectorsAndAnglesConvertBothWays) {
    StartMazeView();
    struct Case {
        float lx, ly, lz, pitch, yaw;
    };
    // Angles are fractions of a turn. Yaw 0 looks along +z and 0.25 along +x; pitch 0.25 looks
    // along +y, which is down.
    const Case cases[] = {{1, 0, 0, 0, 0.25f}, {0, 0, 1, 0, 0},       {0, 0, -3, 0, 0.5f},
                          {0, 2, 0, 0.25f, 0}, {-1, 0, 0, 0, -0.25f}, {0, 0, 0, 0, 0}};
    for (const Case& k : cases) {
        const VXVLookLocation look{1, 2, 3, k.lx, k.ly, k.lz, 0.1f};
        Location l;
        ASSERT_EQ(VXVLookToLoc(&look, &l), 1);
        EXPECT_NEAR(l.pitch, k.pitch, 1e-6f);
        EXPECT_NEAR(l.yaw, k.yaw, 1e-6f);
        EXPECT_FLOAT_EQ(l.roll, 0.1f);
        EXPECT_FLOAT_EQ(l.z, 3);
        VXVLookLocation back{};
        ASSERT_EQ(VXVLocToLook(&l, &back), 1);
        const float length = std::sqrt(k.lx * k.lx + k.ly * k.ly + k.lz * k.lz);
        // The way back yields a unit vector, so (0, 0, -3) returns as (0, 0, -1). A zero vector
        // has no direction; it converts to angles of 0 and therefore returns as (0, 0, 1).
        const float ex = length > 0 ? k.lx / length : 0, ey = length > 0 ? k.ly / length : 0,
                    ez = length > 0 ? k.lz / length : 1;
        EXPECT_NEAR(back.lx, ex, 1e-5f);
        EXPECT_NEAR(back.ly, ey, 1e-5f);
        EXPECT_NEAR(back.lz, ez, 1e-5f);
    }
}

TEST_F(CameraTest, SpeedsAreCheckedBeforeTheView) {
    EXPECT_EQ(VXVSetCameraSpeed(1, 1), 0); // no view
    StartMazeView();
    // The turn rate comes first and must be above zero. The move rate may be zero but not
    // negative, and a refused call stores neither, so the turn rate is still 3.
    EXPECT_EQ(VXVSetCameraSpeed(0, 1), 0);
    EXPECT_EQ(VXVSetCameraSpeed(2, -1), 0);
    EXPECT_FLOAT_EQ(Camera().turnRate, 3.0f);
    EXPECT_EQ(VXVSetCameraSpeed(2, 0), 1);
    Box(4, 1, 4);
    Place(0, 0, 0);
    ASSERT_EQ(VXVMovePlayer(1), 1);
    ASSERT_EQ(VXVMovePlayer(7), 1);
    UpdateCamera(View(), 0.04f);
    EXPECT_FLOAT_EQ(Current().z, 0); // frozen in place
    EXPECT_GT(Current().yaw, 0);     // still turning
}

TEST_F(CameraTest, ActionsChangeTheLightOnlyWhenTheirStateChanges) {
    StartMazeView();
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    ASSERT_EQ(VXVSetAmbientLight(grey), 1);
    // The steps of this test build on each other, since each action changes the light the one
    // before left. Switching action 2 on adds 0.2 to the ambient red and switching it off takes
    // the same 0.2 away.
    ASSERT_EQ(VXVAction(2, 1), 1);
    EXPECT_FLOAT_EQ(View().light.baseAmbient.r, 0.7f);
    EXPECT_FLOAT_EQ(View().light.baseAmbient.g, 0.5f);
    EXPECT_FLOAT_EQ(View().light.effectColour.r, 0.15f);
    ASSERT_EQ(VXVAction(2, 5), 1); // on again: nothing
    EXPECT_FLOAT_EQ(View().light.baseAmbient.r, 0.7f);
    ASSERT_EQ(VXVAction(2, 0), 1);
    EXPECT_FLOAT_EQ(View().light.baseAmbient.r, 0.5f);
    EXPECT_FLOAT_EQ(View().light.effectColour.r, -0.45f);
    ASSERT_EQ(VXVAction(3, 1), 1);
    EXPECT_FLOAT_EQ(View().light.baseAmbient.r, 0.25f);
    EXPECT_FLOAT_EQ(View().light.baseAmbient.g, 0.38f);
    ASSERT_EQ(VXVAction(4, 0), 1); // already off
    ASSERT_EQ(VXVAction(4, 1), 1);
    // Only the real changes of actions 3 and 4 reach the driver. Action 2 works on the light
    // alone, and switching off 4 while it was off sends nothing.
    EXPECT_EQ(Log().CallsStartingWith("Driver1.SetActionState"),
              (std::vector<std::string>{"Driver1.SetActionState3 1", "Driver1.SetActionState4 1"}));
    // Action 1 takes effect even with the value 0, which for action 2 means off.
    ASSERT_EQ(VXVAction(1, 0), 1);
    EXPECT_FLOAT_EQ(View().light.effectColour.g, 2.1f);
    EXPECT_FLOAT_EQ(View().light.fadeIn, 0.4f);
}

// A floor at the bottom of every cell: y = level + 0.5.
bool FloorTest(const Vec3& origin, Vec3& vector) {
    // An origin at y = -0.4 lies in level 0: floor(0.1) + 0.5 puts its floor at 0.5.
    const float floor = std::floor(origin.y + 0.5f) + 0.5f;
    if (origin.y + vector.y <= floor) return false;
    // A hit is reported by shortening the caller's segment to end on the floor, so the length left
    // over is the distance to it.
    vector.y = floor - origin.y;
    return true;
}

TEST_F(CameraTest, FreeMovementDriftsDownToWhatLiesBelow) {
    StartMazeView();
    Box(3, 1, 3);
    ASSERT_EQ(VXVSetPlayerMovementMode(1), 1);
    Place(1, -0.4f, 1);
    // Without a surface below the camera falls to the bottom of the maze box.
    for (int i = 0; i < 100; ++i)
        UpdateCamera(View(), 0.04f);
    // The fall ends on the clamp limit itself, not on the snapped 0.46875 that a queued target
    // would get.
    EXPECT_NEAR(Current().y, 0.484374f, 1e-5f);
    // With one, the eye stays half a cell above it.
    Scene().segmentHitsObjects = &FloorTest;
    Place(1, -0.4f, 1);
    const float forward[6] = {0, 0, 1, 0, 0, 0};
    ASSERT_EQ(VXVSetPlayerMovement(forward), 1);
    for (int i = 0; i < 10; ++i)
        UpdateCamera(View(), 0.04f);
    // The floor under level 0 lies at 0.5, so half a cell above it is y = 0.
    EXPECT_NEAR(Current().y, 0.0f, 1e-4f);
    // A full forward value moves at half the move rate: ten updates of 0.04 at 1.75 cover 0.7,
    // from z = 1 to 1.7.
    EXPECT_NEAR(Current().z, 1 + 10 * 0.04f * 3.5f * 0.5f, 1e-3f);
    EXPECT_EQ(Camera().queue.size(), 1u);
    EXPECT_FLOAT_EQ(PartyPosition().z, Current().z);
    // Free movement also saves the party's position, which is where a later view starts.
    EXPECT_FLOAT_EQ(Camera().savedPlayer.x, 1);
}

struct DoorReport {
    Vec3 position;
    int opened;
};
// The door callback is a lambda without captures, so it needs a place it can reach without a
// context. The list outlives each test, and a test must clear it before counting reports.
std::vector<DoorReport>& DoorReports() {
    static std::vector<DoorReport> reports;
    return reports;
}

TEST_F(CameraTest, AFreeCameraOpensTheDoorsItReachesAndClosesThoseItLeaves) {
    StartMazeView();
    Box(1, 1, 3);
    // The door hangs between the cells z = 1 and z = 2, at z = 1.5, half a cell from where the
    // camera is placed.
    Wall(0, 0, 1, kSidePlusZ, kDoor);
    Scene().segmentHitsObjects = &FloorTest;
    DoorReports().clear();
    ASSERT_EQ(VXVSetDoorCallback([](const Vec3* p, int opened) {
                  DoorReports().push_back({*p, opened});
              }),
              1);
    Place(0, 0, 1);
    Frame(); // the rooms and their doors are built
    // In the stepped mode doors never move by themselves.
    EXPECT_TRUE(DoorReports().empty());
    ASSERT_EQ(VXVSetPlayerMovementMode(1), 1);
    Frame();
    ASSERT_EQ(DoorReports().size(), 1u);
    EXPECT_EQ(DoorReports()[0].opened, 1);
    EXPECT_FLOAT_EQ(DoorReports()[0].position.z, 1.5f);
    EXPECT_EQ(M().openDoors.size(), 1u);
    Frame(); // open and in reach: nothing more
    EXPECT_EQ(DoorReports().size(), 1u);
    // From z = 0 the door is 1.5 away and out of reach, so the next frame closes it and takes it
    // off the open list.
    Place(0, 0, 0);
    Frame();
    ASSERT_EQ(DoorReports().size(), 2u);
    EXPECT_EQ(DoorReports()[1].opened, 0);
    EXPECT_TRUE(M().openDoors.empty());
}

TEST_F(CameraTest, ASeeThroughDoorOpensOnlyWhenAsked) {
    StartMazeView();
    Box(1, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kGlass);
    Scene().segmentHitsObjects = &FloorTest;
    DoorReports().clear();
    ASSERT_EQ(VXVSetDoorCallback([](const Vec3* p, int opened) {
                  DoorReports().push_back({*p, opened});
              }),
              1);
    ASSERT_EQ(VXVSetPlayerMovementMode(1), 1);
    Place(0, 0, 0);
    // Two frames, because doors exist only once a frame has built the rooms. The glass is half a
    // cell away, a distance at which an ordinary door opens by itself.
    Frame();
    Frame();
    EXPECT_TRUE(DoorReports().empty());
    EXPECT_EQ(VXVOpenDoor(Cell(0, 0, 0), kSidePlusZ, 0.2f), 1);
    EXPECT_TRUE(M().rooms[static_cast<std::size_t>(RoomAt(0, 0, 0))].doors[0].door->IsOpen());
    // Opening through the export does not call the door callback.
    EXPECT_TRUE(DoorReports().empty());
}

TEST_F(CameraTest, ANewViewStartsWhereFreeMovementLeftTheParty) {
    StartMazeView();
    Box(3, 1, 3);
    ASSERT_EQ(VXVSetPlayerMovementMode(1), 1);
    const Location l{2, 0, 1, 0, 0, 0};
    ASSERT_EQ(VXVSetCameraPos(&l), 1);
    EXPECT_FLOAT_EQ(Current().x, 2); // at once in free movement
    // Starting again must pick up the saved x = 2, not the driver's own start, and leave a single
    // target.
    CameraAtDriverStart(View());
    EXPECT_FLOAT_EQ(Current().x, 2);
    EXPECT_EQ(Camera().queue.size(), 1u);
}

} // namespace
