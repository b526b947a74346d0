// Room geometry on the recording driver: corners shared through the corner grid,
// faces as triangles per texture, doors shared by the rooms on both sides, texture
// coordinates, wall effects, the cache of built rooms, and the room pass's walks.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/maze/maze_drawing.hpp"
#include "view/maze/rooms.hpp"

#include <cmath>
#include <numeric>
#include <set>
#include <sstream>

using namespace vxv;
using vxvtest::MazeView;

namespace {

class MazeDrawing : public MazeView {
  protected:
    int Triangles() {
        int total = 0;
        for (const std::string& call : Log().calls) {
            const auto at = call.find(".AddTriangles ");
            if (at != std::string::npos) total += std::stoi(call.substr(at + 14));
        }
        return total;
    }
    int Count(const std::string& needle) {
        return static_cast<int>(
            std::count_if(Log().calls.begin(), Log().calls.end(),
                          [&](const std::string& c) { return c.find(needle) != std::string::npos; }));
    }
    void Build(int room) {
        Log().calls.clear();
        Log().vertices.clear();
        Log().vertexFlags.clear();
        BuildRoomGeometry(View(), room);
    }
};

TEST_F(MazeDrawing, OneCellWithSixTexturedWallsGivesEightCornersAndTwelveTriangles) {
    StartMazeView();
    Box(1, 1, 1);
    EnsureRooms();
    Build(0);
    const Room& room = M().rooms[0];
    EXPECT_EQ(room.vertexCount, 8);
    EXPECT_EQ(Triangles(), 12);
    EXPECT_TRUE(room.geometry);
    ASSERT_EQ(room.instances.size(), 1u); // the geometry's own instance
    EXPECT_EQ(Count("SetBoundingSphere 0 0 0 1.29904"), 1);
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();
    // Every corner lies half a cell from the centre on each axis.
    for (const auto& v : Log().vertices)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(std::fabs(v[static_cast<std::size_t>(axis)]), 0.5f);
}

TEST_F(MazeDrawing, CellsOfARoomShareTheCornersOfTheirOpenSide) {
    StartMazeView();
    Box(2, 1, 1);
    EnsureRooms();
    Build(0);
    EXPECT_EQ(M().rooms[0].vertexCount, 12);
    EXPECT_EQ(Triangles(), 20); // the open side between them has no face
    // Unlit world-mapped textures give coplanar neighbours the same corner vertex:
    // 6 on each long wall and the floor, 4 on each end wall; the ceiling's face
    // coordinates run against its cell count, so its two faces share none (8).
    Log().materialsLit = false;
    Log().materialsWorldMapped = true;
    Build(0);
    EXPECT_EQ(Log().vertices.size(), 34u);
}

TEST_F(MazeDrawing, ADoorBetweenTwoRoomsIsOneDoorInBothRooms) {
    StartMazeView();
    Box(1, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kDoor);
    EnsureRooms();
    const int a = RoomAt(0, 0, 0), b = RoomAt(0, 0, 1);
    // Before its room's geometry is built a door cannot be opened.
    EXPECT_EQ(VXVOpenDoor(Cell(0, 0, 0), kSidePlusZ, 0.0f), 0);
    Build(a);
    EXPECT_EQ(Count("Driver1.CreateObjectInstance"), 2); // the geometry and the door
    EXPECT_EQ(Count(".SetTransform 0 0 0 1 0 0 0"), 1);  // on the +z face of the cell before it
    Build(b);
    EXPECT_EQ(Count("Driver1.CreateObjectInstance"), 1); // the geometry only
    ASSERT_EQ(M().rooms[a].doors.size(), 1u);
    ASSERT_EQ(M().rooms[b].doors.size(), 1u);
    const DoorLink& la = M().rooms[a].doors[0];
    const DoorLink& lb = M().rooms[b].doors[0];
    EXPECT_EQ(la.door, lb.door);
    EXPECT_EQ(la.neighbourRoom, b);
    EXPECT_EQ(lb.neighbourRoom, a);
    EXPECT_EQ(la.side, kSidePlusZ);
    EXPECT_EQ(lb.side, kSideMinusZ);
    EXPECT_FLOAT_EQ(la.FaceCentre().z, 0.5f);
    EXPECT_FLOAT_EQ(lb.FaceCentre().z, 0.5f);
    // Building a room again finds its door once, still the shared one.
    Build(a);
    ASSERT_EQ(M().rooms[a].doors.size(), 1u);
    EXPECT_EQ(M().rooms[a].doors[0].door, lb.door);
    // A closed door hides the room beyond; an open one lets the walks and sight through.
    EXPECT_FALSE(RoomCanSee(a, b));
    EXPECT_EQ(VXVOpenDoor(Cell(0, 0, 1), kSideMinusZ, 0.0f), 1);
    EXPECT_TRUE(la.door->IsOpen());
    EXPECT_TRUE(RoomCanSee(a, b));
    EXPECT_EQ(VXVCloseDoor(Cell(0, 0, 0), kSidePlusZ, 0.5f), 1);
    EXPECT_FALSE(la.door->IsOpen());
    EXPECT_TRUE(RoomCanSee(a, b));                              // still closing
    EXPECT_EQ(VXVOpenDoor(Cell(0, 0, 0), kSidePlusX, 0.0f), 0); // no door on that side
}

// A textured door is drawn by its model alone: a face in the wall's place would show it shut
// while the model swings open. A wall decoration's model stands before its face, which stays.
TEST_F(MazeDrawing, ATexturedDoorLeavesItsFaceToItsModel) {
    struct Case {
        const char* what;
        int door;
        int triangles; // of the cell with the kind on its +z side
    };
    const Case cases[] = {{"door", 1, 10}, {"decoration", 0, 12}};
    StartMazeView();
    constexpr int kTexturedKind = 6;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(VXVInstallWallKind(kTexturedKind, 1, "Door", k.door, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        Box(1, 1, 2);
        Wall(0, 0, 0, kSidePlusZ, kTexturedKind);
        ClearRooms();
        EnsureRooms();
        Build(RoomAt(0, 0, 0));
        EXPECT_EQ(Triangles(), k.triangles);
        EXPECT_EQ(Count("Driver1.CreateObjectInstance"), 2); // the geometry and the model
    }
}

TEST_F(MazeDrawing, ADoorModelAlwaysStandsOnThePlusFaceOfTheCellBeforeIt) {
    struct Case {
        int side;
        Point3i size, cell;
        const char* transform; // orientation x, y, z, w and position
    };
    const Case cases[] = {
        {kSidePlusZ, {1, 1, 2}, {0, 0, 0}, "0 0 0 1 0 0 0"},
        {kSideMinusZ, {1, 1, 2}, {0, 0, 1}, "0 0 0 1 0 0 0"},
        {kSideFloor, {1, 2, 1}, {0, 0, 0}, "0.707107 0 0 -0.707107 0 0 0"},
        {kSideCeiling, {1, 2, 1}, {0, 1, 0}, "0.707107 0 0 -0.707107 0 0 0"},
        {kSidePlusX, {2, 1, 1}, {0, 0, 0}, "0 0.707107 0 0.707107 0 0 0"},
        {kSideMinusX, {2, 1, 1}, {1, 0, 0}, "0 0.707107 0 0.707107 0 0 0"},
    };
    StartMazeView();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.side);
        Box(k.size.x, k.size.level, k.size.z);
        Wall(k.cell.x, k.cell.level, k.cell.z, k.side, kDoor);
        ClearRooms();
        EnsureRooms();
        Build(RoomAt(k.cell.x, k.cell.level, k.cell.z));
        std::vector<std::string> placed;
        for (const std::string& call : Log().calls)
            if (const auto at = call.find(".SetTransform "); at != std::string::npos)
                placed.push_back(call.substr(at + 14));
        EXPECT_EQ(placed, std::vector<std::string>{k.transform});
    }
}

TEST_F(MazeDrawing, WorldMappedTexturesCountWholeCellsAcrossTheRoom) {
    StartMazeView();
    Box(3, 1, 1);
    EnsureRooms();
    Log().materialsWorldMapped = true;
    Log().materialsLit = false;
    Build(0);
    // The +z wall of the room: u runs 0..3 along x, v 0..1.
    float lowU = 100, highU = -100;
    for (const auto& v : Log().vertices)
        if (v[2] == 0.5f && v[5] == 1.0f) { // +z face: z = 0.5, normal +z
            lowU = std::min(lowU, v[6]);
            highU = std::max(highU, v[6]);
            EXPECT_TRUE(v[7] == 0 || v[7] == 1);
        }
    EXPECT_FLOAT_EQ(lowU, 0);
    EXPECT_FLOAT_EQ(highU, 3);
    // Without world mapping every face has the four fixed coordinates.
    Log().materialsWorldMapped = false;
    Build(0);
    for (const auto& v : Log().vertices) {
        EXPECT_TRUE(v[6] == 0 || v[6] == 1);
        EXPECT_TRUE(v[7] == 0 || v[7] == 1);
    }
}

TEST_F(MazeDrawing, WallEffectsMoveCornersWithinTheirBoundsButNotThoseOfPlainFaces) {
    StartMazeView();
    Box(4, 2, 4);
    ASSERT_EQ(VXVSetWallEffects(kStone, 1), 1);
    ClearRooms();
    EnsureRooms();
    bool moved = false;
    for (std::size_t r = 0; r < M().rooms.size(); ++r) {
        Build(static_cast<int>(r));
        for (const auto& v : Log().vertices) {
            const float dx = v[0] - std::round(v[0] + 0.5f) + 0.5f,
                        dy = v[1] - std::round(v[1] + 0.5f) + 0.5f,
                        dz = v[2] - std::round(v[2] + 0.5f) + 0.5f;
            EXPECT_LE(std::fabs(dx), 0.12f + 1e-5f);
            EXPECT_LE(std::fabs(dy), 0.025f + 1e-5f);
            EXPECT_LE(std::fabs(dz), 0.12f + 1e-5f);
            moved |= std::fabs(dx) > 1e-4f || std::fabs(dz) > 1e-4f;
            // A corner on the floor or the ceiling is shared with a plain face: it stays.
            if (std::fabs(v[4]) > 0.9f && (v[1] > 1.4f || v[1] < -0.4f)) {
                EXPECT_NEAR(dx, 0, 1e-5f);
                EXPECT_NEAR(dz, 0, 1e-5f);
            }
        }
    }
    EXPECT_TRUE(moved);
}

// Two faces in one plane, each seen from both sides, would show through each other wherever depth
// rounding favours the one behind. A face is seen from inside its cell only where the cell across
// covers its back: with a solid face, or a see-through face when both are see-through (each cell then
// sees its own). Where nothing or only a see-through face or a door's model lies across, the face
// stays two-sided; the grid's outer walls are seen from inside only.
TEST_F(MazeDrawing, AFaceIsOneSidedWhereTheCellAcrossCoversItsBack) {
    // How a face is seen: from its front only, from both sides, or there is no face.
    enum Seen { kNoFace = -1, kBothSides = 0, kFrontOnly = 1 };
    struct Case {
        const char* what;
        int nearKind, farKind; // +z of the first cell, -z of the second
        Seen nearFace, farFace;
    };
    constexpr int kGrate = 6;
    const Case cases[] = {
        {"solid both", kStone, kStone, kFrontOnly, kFrontOnly},
        {"solid one way", kStone, 0, kBothSides, kNoFace},
        {"grate both", kGrate, kGrate, kFrontOnly, kFrontOnly},
        {"grate before solid", kGrate, kStone, kFrontOnly, kBothSides},
        {"solid before a door", kStone, kDoor, kBothSides, kNoFace},
    };
    StartMazeView();
    ASSERT_EQ(VXVInstallWallKind(kGrate, 1, nullptr, 0, 1, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    Log().materialsLit = false; // plain normals tell the two faces apart
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Box(1, 1, 2);
        SetSide(0, 0, 0, kSidePlusZ, k.nearKind);
        SetSide(0, 0, 1, kSideMinusZ, k.farKind);
        ClearRooms();
        EnsureRooms();
        int nearSeen = kNoFace, farSeen = kNoFace, outer = 0, outerOneSided = 0;
        std::set<int> rooms{RoomAt(0, 0, 0), RoomAt(0, 0, 1)};
        for (int r : rooms) {
            Build(r);
            for (std::size_t i = 0; i < Log().vertices.size(); ++i) {
                const auto& v = Log().vertices[i];
                const int oneSided = (Log().vertexFlags[i] & kVertexOneSided) ? 1 : 0;
                EXPECT_EQ(Log().vertexFlags[i] & ~kVertexOneSided, 1);
                if (v[2] == 0.5f && v[5] == 1.0f) nearSeen = oneSided;
                if (v[2] == 0.5f && v[5] == -1.0f) farSeen = oneSided;
                if (v[2] == -0.5f || v[2] == 1.5f) {
                    ++outer;
                    outerOneSided += oneSided;
                }
            }
        }
        EXPECT_EQ(nearSeen, k.nearFace);
        EXPECT_EQ(farSeen, k.farFace);
        EXPECT_GT(outer, 0);
        EXPECT_EQ(outerOneSided, outer);
    }
}

TEST_F(MazeDrawing, TheCacheKeepsTheLast192BuiltRooms) {
    StartMazeView();
    const int n = static_cast<int>(kGeometryCacheRooms) + 1;
    Box(n, 1, 1);
    for (int x = 1; x < n; ++x)
        Wall(x, 0, 0, kSideMinusX, kStone);
    EnsureRooms();
    ASSERT_EQ(M().rooms.size(), static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        BuildRoomGeometry(View(), r);
    EXPECT_FALSE(M().rooms[0].geometry);
    EXPECT_TRUE(M().rooms[1].geometry);
    EXPECT_EQ(M().geometryQueue.size(), kGeometryCacheRooms);
    BuildRoomGeometry(View(), 0);
    EXPECT_TRUE(M().rooms[0].geometry);
    EXPECT_FALSE(M().rooms[1].geometry);
}

TEST_F(MazeDrawing, AFrameDrawsTheCameraRoomAndWhatItSeesThroughAnOpenDoor) {
    StartMazeView();
    Box(1, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kDoor);
    Frame();
    const int a = RoomAt(0, 0, 0), b = RoomAt(0, 0, 1);
    EXPECT_TRUE(M().rooms[a].geometry);
    EXPECT_FALSE(M().rooms[b].geometry); // behind a closed door
    EXPECT_EQ(View().frameCounters[1], 1);
    ASSERT_EQ(VXVOpenDoor(Cell(0, 0, 0), kSidePlusZ, 0.0f), 1);
    Log().calls.clear();
    Frame();
    EXPECT_TRUE(M().rooms[b].geometry);
    EXPECT_EQ(Count("Camera1.PushPortal"), 1);
    EXPECT_EQ(Count("Camera1.PopPortal"), 1);
    EXPECT_GE(Count(".SetPose 1"), 1); // the door shown open
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();
}

TEST_F(MazeDrawing, ANewRoomReportsTheGroupsNearItOnce) {
    StartMazeView();
    Box(2, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kDoor);
    Wall(1, 0, 0, kSidePlusZ, kStone);
    for (const auto& [x, z, group] : {std::tuple{0, 0, 5}, {1, 0, 5}, {0, 1, 7}, {1, 1, 8}}) {
        const Point3i c{x, 0, z};
        ASSERT_EQ(VXVSetCellMisc(&c, group, 0), 1);
    }
    static std::vector<std::string> reports;
    reports.clear();
    ASSERT_EQ(VXVSetGroupIDCallback([](int group, const Vec3* cell, int flag) {
                  std::ostringstream s;
                  s << group << " (" << cell->x << "," << cell->z << ") " << flag;
                  reports.push_back(s.str());
              }),
              1);
    const auto place = [](float x, float z) {
        const Location l{x, 0, z, 0, 0, 0};
        VXVSetCameraPos(&l);
        VXVInstantaneous();
    };
    // The room's cells, last to first, once per group; its doors are not known yet.
    Frame();
    EXPECT_EQ(reports, (std::vector<std::string>{"5 (0,0) 1"}));
    Frame(); // the same room: nothing new
    EXPECT_EQ(reports.size(), 1u);
    place(0, 1);
    Frame();
    EXPECT_EQ(reports, (std::vector<std::string>{"5 (0,0) 1", "7 (0,1) 1", "8 (1,1) 1"}));
    // Back again: now the cell beyond its closed door is reported with flag 0.
    reports.clear();
    place(0, 0);
    Frame();
    EXPECT_EQ(reports, (std::vector<std::string>{"5 (0,0) 1", "7 (0,1) 0"}));
}

// The first frame drawn ahead, as the client does while its loading window shows: from the
// party's place, into the driver's warm-up target, never presented. The camera stays where it
// was, no group is reported, and the next frame starts as it would have: it builds the rooms
// from the cells as they are then and advances no time, as the frame that clears them does.
TEST_F(MazeDrawing, TheFirstFrameDrawnAheadLeavesTheViewAndTheGameAsTheyWere) {
    StartMazeView();
    Box(2, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kDoor);
    static int reports = 0;
    reports = 0;
    ASSERT_EQ(VXVSetGroupIDCallback([](int, const Vec3*, int) { ++reports; }), 1);
    const Location camera{1, 0, 0, 0, 0, 0};
    VXVSetCameraPos(&camera);
    VXVInstantaneous();
    const Location party{0, 0, 0, 0, 0.25f, 0};
    EXPECT_EQ(VXVPrepareFirstFrame(nullptr), 0);
    Log().calls.clear();
    ASSERT_EQ(VXVPrepareFirstFrame(&party), 1);
    EXPECT_EQ(Count("Driver1.BeginWarmUpFrame"), 1);
    EXPECT_EQ(Count("Driver1.BeginFrame"), 0);
    EXPECT_EQ(Count("Driver1.PresentFrame"), 0);
    EXPECT_EQ(Count("Driver1.ReadFrame"), 1);
    EXPECT_GT(Count(".Draw"), 0) << "the room of the party's place is drawn";
    EXPECT_EQ(reports, 0) << "the client hears of the rooms with the first frame shown";
    Location at;
    VXVGetCameraPos(&at);
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.yaw, 0.0f);
    EXPECT_TRUE(View().flags & kClearRooms) << "the marks stay for the next frame";
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();

    const Location there{0, 0, 0, 0, 0.25f, 0};
    VXVSetCameraPos(&there);
    VXVInstantaneous();
    Log().calls.clear();
    Frame();
    const auto& calls = Log().calls;
    EXPECT_GT(Count("Driver1.CreateModel"), 0) << "built from the cells as they are now";
    EXPECT_EQ(Count("Driver1.PresentFrame"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Material1.Advance 0"), 1)
        << "the frame that clears the rooms advances no time";
    EXPECT_EQ(reports, 1);
}

} // namespace
