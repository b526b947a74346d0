// Rooms: the order cells are claimed and rooms numbered, links through one-sided
// walls, the split into blocks, doors as borders, and the flood's depth limit.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/maze/rooms.hpp"

#include <algorithm>
#include <set>

using namespace vxv;
using vxvtest::MazeView;

namespace {

class Rooms : public MazeView {
  protected:
    std::vector<int> Links(int room) {
        const auto& l = M().rooms.at(static_cast<std::size_t>(room)).links;
        return std::vector<int>(l.begin(), l.end());
    }
};

TEST_F(Rooms, AClosedRegionIsOneRoomClaimedFromTheLastCell) {
    StartMazeView();
    Box(3, 1, 3);
    EnsureRooms();
    ASSERT_EQ(M().rooms.size(), 1u);
    EXPECT_EQ(Links(0), std::vector<int>{0});
    std::vector<std::vector<int>> claimed;
    for (const Room::CellPos& c : M().rooms[0].cells)
        claimed.push_back({c.x, c.level, c.z});
    // The scan starts at the highest z and x; the flood takes +z, -z, floor, ceiling,
    // +x, -x in that order.
    const std::vector<std::vector<int>> expected = {{2, 0, 2}, {2, 0, 1}, {2, 0, 0}, {1, 0, 0}, {1, 0, 1},
                                                    {1, 0, 2}, {0, 0, 2}, {0, 0, 1}, {0, 0, 0}};
    EXPECT_EQ(claimed, expected);
    const Room& r = M().rooms[0];
    EXPECT_EQ((std::vector<int>{r.maxZ, r.minZ, r.maxLevel, r.minLevel, r.maxX, r.minX}),
              (std::vector<int>{2, 0, 0, 0, 2, 0}));
    EXPECT_EQ(M().levelRooms, (std::vector<std::vector<std::int16_t>>{{0}}));
}

TEST_F(Rooms, RoomsAreNumberedInScanOrderAndLevelsScannedFromTheLast) {
    StartMazeView();
    Box(2, 2, 1);
    Wall(1, 0, 0, kSideMinusX, kStone); // level 0: two rooms
    Wall(0, 0, 0, kSideFloor, kFloor);  // the levels apart
    Wall(1, 0, 0, kSideFloor, kFloor);
    EnsureRooms();
    ASSERT_EQ(M().rooms.size(), 3u);
    EXPECT_EQ(RoomAt(1, 1, 0), 0); // the last level first
    EXPECT_EQ(RoomAt(0, 1, 0), 0);
    EXPECT_EQ(RoomAt(1, 0, 0), 1);
    EXPECT_EQ(RoomAt(0, 0, 0), 2);
    EXPECT_EQ(M().levelRooms, (std::vector<std::vector<std::int16_t>>{{1, 2}, {0}}));
    EXPECT_EQ(RoomOfCell(0, 0, 0), 2);
    EXPECT_EQ(RoomOfCell(5, 0, 0), -1);
}

TEST_F(Rooms, AWallOpenOnOneSideLinksTheTwoRooms) {
    StartMazeView();
    Box(2, 1, 1);
    SetSide(1, 0, 0, kSideMinusX, kStone); // closed from the cell scanned first only
    EnsureRooms();
    ASSERT_EQ(M().rooms.size(), 2u);
    EXPECT_EQ(RoomAt(1, 0, 0), 0);
    EXPECT_EQ(RoomAt(0, 0, 0), 1);
    EXPECT_EQ(M().rooms[0].cells.size(), 1u);
    EXPECT_EQ(M().rooms[1].cells.size(), 1u);
    EXPECT_EQ(Links(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(Links(1), (std::vector<int>{0, 1}));
    EXPECT_TRUE(RoomCanSee(0, 1));
}

TEST_F(Rooms, LargeRegionsAreSplitIntoBlocksAtTheirLimits) {
    struct Case {
        int x, levels, z;
        std::size_t rooms;
    };
    const Case cases[] = {{7, 3, 7, 1}, {7, 4, 7, 8}, {8, 1, 1, 2}, {1, 1, 8, 2}, {10, 1, 10, 9}};
    StartMazeView();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "x" + std::to_string(k.levels) + "x" + std::to_string(k.z));
        Box(k.x, k.levels, k.z);
        ClearRooms();
        EnsureRooms();
        ASSERT_EQ(M().rooms.size(), k.rooms);
        std::set<int> all;
        for (std::size_t i = 0; i < k.rooms; ++i) {
            EXPECT_EQ(M().rooms[i].index, static_cast<int>(i));
            EXPECT_EQ(M().rooms[i].links.size(), k.rooms); // every block links every block
            const Room& r = M().rooms[i];
            EXPECT_LE(r.maxX - r.minX, k.rooms > 1 ? 3 : 6);
            EXPECT_LE(r.maxLevel - r.minLevel, k.rooms > 1 ? 1 : 2);
            for (const Room::CellPos& c : r.cells) {
                EXPECT_EQ(RoomAt(c.x, c.level, c.z), static_cast<int>(i));
                all.insert(c.x + 100 * c.level + 10000 * c.z);
            }
        }
        EXPECT_EQ(all.size(), static_cast<std::size_t>(k.x * k.levels * k.z));
    }
}

TEST_F(Rooms, ADoorSeparatesTwoRoomsWithoutLinkingThem) {
    StartMazeView();
    Box(1, 1, 2);
    Wall(0, 0, 0, kSidePlusZ, kDoor);
    EnsureRooms();
    ASSERT_EQ(M().rooms.size(), 2u);
    EXPECT_NE(RoomAt(0, 0, 0), RoomAt(0, 0, 1));
    EXPECT_EQ(Links(0), std::vector<int>{0});
    EXPECT_EQ(Links(1), std::vector<int>{1});
    // Without door links (no geometry yet) nothing is seen across it.
    EXPECT_FALSE(RoomCanSee(0, 1));
}

TEST_F(Rooms, AFloodDeeperThanItsLimitStopsWithAMessageAndEveryCellGetsARoom) {
    StartMazeView();
    Box(100, 1, 100);
    EnsureRooms();
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("Obscenely huge room detected at (", 0), 0u) << errors.texts[0];
    EXPECT_NE(errors.texts[0].find(")!  Aborting!!"), std::string::npos);
    for (const MazeCell& c : M().grid.cells)
        EXPECT_GE(c.room, 0);
}

TEST_F(Rooms, AChangedWallDiscardsTheRoomsAndTheNextFrameRebuildsThem) {
    StartMazeView();
    Box(2, 1, 2);
    Frame();
    ASSERT_EQ(M().rooms.size(), 1u);
    Wall(0, 0, 0, kSidePlusX, kStone);
    EXPECT_TRUE(View().flags & kClearRooms);
    EXPECT_EQ(M().rooms.size(), 1u); // until the next frame
    const double before = Clock().GameTime();
    const Location was = View().cameraState.current;
    ASSERT_EQ(VXVMovePlayer(1), 1);
    Frame();
    EXPECT_FALSE(View().flags & kClearRooms);
    // The rebuilding frame runs with no elapsed time: the camera has not moved.
    EXPECT_FLOAT_EQ(View().cameraState.current.z, was.z);
    EXPECT_GT(Clock().GameTime(), before);
    EXPECT_EQ(M().rooms.size(), 1u); // the wall only splits the cells inside, still linked through z
}

} // namespace
