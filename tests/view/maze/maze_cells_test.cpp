// The maze's cells and wall kinds through the exports: wall validation, signs, misc
// values, the wall-kind table, resizing, and the refusals without a view.
#include "tests/view/maze/maze_fixture.hpp"

using namespace vxv;
using vxvtest::MazeView;

namespace {

// The fields follow the argument order of the exports, so a brace list reads like a call. A
// default value means no wall on any side.
struct Walls {
    int plusZ = 0, minusZ = 0, plusX = 0, minusX = 0, floor = 0, ceiling = 0;
    friend bool operator==(const Walls&, const Walls&) = default;
};

// EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
// returns one.
Walls Read(const Point3i& c) {
    Walls w;
    EXPECT_EQ(VXVGetCellWalls(&c, &w.plusZ, &w.minusZ, &w.plusX, &w.minusX, &w.floor, &w.ceiling), 1);
    return w;
}

// The result is passed on unchecked so that tests can also expect a refusal.
int Write(const Point3i& c, const Walls& w) {
    return VXVSetCellWalls(&c, w.plusZ, w.minusZ, w.plusX, w.minusX, w.floor, w.ceiling);
}

class MazeCells : public MazeView {};

TEST_F(MazeCells, WallsGoToTheirSidesAndKeepTheirSign) {
    StartMazeView();
    Box(2, 1, 2);
    const Point3i c{1, 0, 1};
    // Six different values, so two swapped sides would show. The sign is part of the stored
    // reference; the kind is its absolute value.
    const Walls w{1, -2, 3, -4, 5, -1};
    ASSERT_EQ(Write(c, w), 1);
    EXPECT_EQ(Read(c), w);
    const MazeCell& cell = *M().grid.At(c);
    EXPECT_EQ(cell.walls[kSidePlusZ], 1);
    EXPECT_EQ(cell.walls[kSideMinusZ], -2);
    EXPECT_EQ(cell.walls[kSideFloor], 5);
    EXPECT_EQ(cell.walls[kSideCeiling], -1);
    EXPECT_EQ(cell.walls[kSidePlusX], 3);
    EXPECT_EQ(cell.walls[kSideMinusX], -4);
    // Null outs are skipped.
    int floor = 0;
    EXPECT_EQ(VXVGetCellWalls(&c, nullptr, nullptr, nullptr, nullptr, &floor, nullptr), 1);
    EXPECT_EQ(floor, 5);
}

TEST_F(MazeCells, AnUndefinedKindIsStoredAsNoWallAndReportedOncePerKind) {
    StartMazeView();
    Box(3, 1, 1);
    // The write itself succeeds; only the side that names the unknown kind becomes 0.
    ASSERT_EQ(Write(Point3i{0, 0, 0}, Walls{9, 0, 0, 0, 0, 0}), 1);
    // -9 names kind 9 as well, so it brings no second message. In the next write only 12 is new,
    // which leaves two messages for four bad references.
    ASSERT_EQ(Write(Point3i{1, 0, 0}, Walls{-9, 0, 0, 0, 0, 0}), 1);
    ASSERT_EQ(Write(Point3i{2, 0, 0}, Walls{12, 9, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Read(Point3i{0, 0, 0}).plusZ, 0);
    EXPECT_EQ(Read(Point3i{1, 0, 0}).plusZ, 0);
    EXPECT_EQ(Read(Point3i{2, 0, 0}), Walls{});
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"VXV wall 9 has not been defined",
                                                      "VXV wall 12 has not been defined"}));
    // The table grew to hold the warned kinds; installing one later defines it.
    EXPECT_EQ(VXVGetWallCount(), 13);
    ASSERT_EQ(VXVInstallWallKind(9, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    // The earlier write left 0 in the cell, not 9, so the wall has to be written again once its
    // kind exists.
    ASSERT_EQ(Write(Point3i{0, 0, 0}, Walls{9, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Read(Point3i{0, 0, 0}).plusZ, 9);
    // A reference no cell could store is refused without growing the table.
    const Point3i origin{0, 0, 0};
    // The call still returns 1 and the wall is dropped. Growing the table for it would mean more
    // than a million entries.
    ASSERT_EQ(VXVSetCellWalls(&origin, 1 << 20, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(VXVGetWallCount(), 13);
}

TEST_F(MazeCells, MiscTypesSetTheAutomapBits) {
    StartMazeView();
    Box(1, 1, 1);
    const Point3i c{0, 0, 0};
    struct Case {
        int before, type, value, typeAfter;
    };
    // type 2 and 255 keep the bits; 255 stores the value all the same.
    const Case cases[] = {{0, 0, 7, 0}, {0, 1, 8, 1}, {0, 3, 9, 3},    {3, 1, 1, 1},    {1, 0, 2, 0},
                          {3, 2, 4, 3}, {1, 2, 5, 1}, {3, 255, -6, 3}, {0, 255, 300, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // Puts the cell into the state of the row's first column, so no row depends on the one
        // before it.
        ASSERT_EQ(VXVSetCellMisc(&c, 0, k.before), 1);
        ASSERT_EQ(VXVSetCellMisc(&c, k.value, k.type), 1);
        int value = 0, type = 0;
        ASSERT_EQ(VXVGetCellMisc(&c, &value, &type), 1);
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(type, k.typeAfter);
    }
    // The low 16 bits, read back sign-extended.
    ASSERT_EQ(VXVSetCellMisc(&c, 0x1FFFF, 0), 1);
    int value = 0;
    ASSERT_EQ(VXVGetCellMisc(&c, &value, nullptr), 1);
    EXPECT_EQ(value, -1);
}

TEST_F(MazeCells, TheWallKindTableCountsItsHighestIndexPlusOne) {
    StartMazeView(); // kinds 1 to 5
    // Index 0 counts as an entry although it cannot be installed, removed or given effects, as a 0
    // in a cell means no wall.
    EXPECT_EQ(VXVGetWallCount(), 6);
    EXPECT_EQ(VXVInstallWallKind(0, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VXVInstallWallKind(-3, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VXVRemoveWallKind(0), 0);
    EXPECT_EQ(VXVGetWallCount(), 6);
    // Removing the last kind shrinks the table; one inside keeps its place, undefined.
    EXPECT_EQ(VXVRemoveWallKind(5), 1);
    EXPECT_EQ(VXVGetWallCount(), 5);
    // Kind 2 lies below the highest kind, so its slot stays and kinds 3 and 4 keep the numbers
    // that cells refer to.
    EXPECT_EQ(VXVRemoveWallKind(2), 1);
    EXPECT_EQ(VXVGetWallCount(), 5);
    EXPECT_FALSE(M().wallKinds[2].IsDefined());
    // Effects grow the table with default kinds.
    EXPECT_EQ(VXVSetWallEffects(0, 1), 0);
    // Index 8 grows the table to nine entries. The new kind has its effects and the default flags
    // but is not defined, so it does not count as installed.
    EXPECT_EQ(VXVSetWallEffects(8, 3), 1);
    EXPECT_EQ(VXVGetWallCount(), 9);
    EXPECT_EQ(M().wallKinds[8].effects, 3);
    EXPECT_EQ(M().wallKinds[8].flags, kWallPassable | kWallFlagSeven);
    // -1 removes all kinds at once and leaves only entry 0.
    EXPECT_EQ(VXVRemoveWallKind(-1), 1);
    EXPECT_EQ(VXVGetWallCount(), 1);
    // An index no cell could name is refused.
    EXPECT_EQ(VXVInstallWallKind(40000, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VXVGetWallCount(), 1);
}

TEST_F(MazeCells, InstallingAKindSetsItsFieldsAndTellsTheTextureWhetherItIsImpassable) {
    StartMazeView();
    // The sixth argument is 0, so the kind lacks kWallPassable and its texture, number 2, is told
    // that it is impassable.
    ASSERT_EQ(VXVInstallWallKind(7, 2, nullptr, 0, 1, 0, 1, 0.25f, 1, 2, 3, 4, 5), 1);
    // This refers into the table, which the installs below make longer, so its fields are checked
    // before them.
    const WallKind& k = M().wallKinds[7];
    EXPECT_EQ(k.opacity, 0);
    EXPECT_FLOAT_EQ(k.floorHeight, 0.25f);
    EXPECT_EQ(k.textureIndex, 2);
    EXPECT_EQ(k.flags, kWallDefined | kWallFlagSeven);
    EXPECT_EQ((std::vector<int>{k.iconPlus, k.iconMinus, k.edgeIconPlus, k.edgeIconMinus, k.edgeIconAny}),
              (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Log().CallsStartingWith("Material2.SetImpassable"),
              std::vector<std::string>{"Material2.SetImpassable 1"});
    // A named model is made once and shared by every kind naming it.
    ASSERT_EQ(VXVInstallWallKind(8, 0, "Arch", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    // The folder and the extension make no difference: both names lead to the same model object.
    ASSERT_EQ(VXVInstallWallKind(9, 0, "models/Arch.vxo", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
    // Checked on its own, since two missing models would also compare equal in the next line.
    EXPECT_TRUE(M().wallKinds[8].model);
    EXPECT_EQ(M().wallKinds[8].model, M().wallKinds[9].model);
    EXPECT_EQ(M().wallKinds[8].flags, kWallDefined | kWallPassable);
}

TEST_F(MazeCells, WallKindsFetchTheirTexturesAgainAfterTheTableChanged) {
    StartMazeView();
    Box(1, 1, 1);
    Frame();
    // Kept only to compare addresses; after the texture is removed the object may be gone, so it
    // must not be followed.
    GraphMaterial* first = M().wallKinds[kStone].texture.get();
    ASSERT_NE(first, nullptr);
    // The wall kind holds its own reference, so removing the texture from the table leaves the
    // kind's copy in place until a frame fetches again.
    ASSERT_EQ(VXVRemoveTexture(1), 1);
    EXPECT_EQ(M().wallKinds[kStone].texture.get(), first); // until the next frame
    Frame();
    EXPECT_FALSE(M().wallKinds[kStone].texture);
    // Texture 1 is filled again and the kind finds it by its number, without being installed a
    // second time.
    ASSERT_EQ(VXVInstallTextureFile("Other", nullptr, 1, 0, 0, 0), 1);
    Frame();
    EXPECT_TRUE(M().wallKinds[kStone].texture);
    EXPECT_NE(M().wallKinds[kStone].texture.get(), first);
}

TEST_F(MazeCells, TheFastVariantRebuildsRoomsOnlyWhenAWallChanged) {
    StartMazeView();
    Box(2, 1, 2);
    Frame();
    // The frame has to clear the flag first, or the checks below could not tell who set it.
    ASSERT_FALSE(View().flags & kClearRooms);
    // An empty link serves as a marker: it survives when the rooms are left alone and vanishes
    // when a rebuild is requested.
    M().openDoors.push_back(DoorLink{});
    const Point3i c{0, 0, 0};
    const Walls same = Read(c);
    ASSERT_EQ(
        VXVSetCellWallsFast(&c, same.plusZ, same.minusZ, same.plusX, same.minusX, same.floor, same.ceiling),
        1);
    EXPECT_FALSE(View().flags & kClearRooms);
    EXPECT_EQ(M().openDoors.size(), 1u);
    // A single changed side is enough to ask for new rooms and to drop the open doors.
    ASSERT_EQ(VXVSetCellWallsFast(&c, kStone, same.minusZ, same.plusX, same.minusX, same.floor, same.ceiling),
              1);
    EXPECT_TRUE(View().flags & kClearRooms);
    EXPECT_TRUE(M().openDoors.empty());
    // The plain variant always rebuilds.
    Frame();
    M().openDoors.push_back(DoorLink{});
    ASSERT_EQ(Write(c, Read(c)), 1);
    EXPECT_TRUE(View().flags & kClearRooms);
    EXPECT_TRUE(M().openDoors.empty());
}

TEST_F(MazeCells, GrowingTheMazeKeepsTheOldCells) {
    StartMazeView();
    Box(4, 2, 4);
    const Point3i corner{3, 1, 3};
    // The far corner gets a misc value because it is the cell most easily lost or moved when the
    // grid is laid out anew.
    ASSERT_EQ(VXVSetCellMisc(&corner, 42, 1), 1);
    std::vector<Walls> before;
    for (int z = 0; z < 4; ++z)
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < 4; ++x)
                before.push_back(Read(Point3i{x, l, z}));
    // Both x and z grow, so old cells must be carried over by coordinate and not as one block of
    // memory.
    const Point3i bigger{6, 2, 5};
    ASSERT_EQ(VXVSetMazeDimensions(&bigger), 1);
    Point3i size;
    EXPECT_EQ(VXVGetMazeDimensions(&size), &size);
    EXPECT_EQ((std::vector<int>{size.x, size.level, size.z}), (std::vector<int>{6, 2, 5}));
    // Counts through the saved walls, so these loops must nest in the same order as those that
    // filled the list.
    std::size_t i = 0;
    for (int z = 0; z < 4; ++z)
        for (int l = 0; l < 2; ++l)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Read(Point3i{x, l, z}), before[i++]) << x << "," << l << "," << z;
    int value = 0, type = 0;
    ASSERT_EQ(VXVGetCellMisc(&corner, &value, &type), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(type, 1);
    // One cell beyond the old x range, one beyond the old z range and one beyond both. New cells
    // have no walls, belong to no room and carry a misc value of -1.
    for (const Point3i c : {Point3i{5, 0, 0}, Point3i{0, 1, 4}, Point3i{5, 1, 4}}) {
        const MazeCell& cell = *M().grid.At(c);
        EXPECT_EQ(Read(c), Walls{});
        EXPECT_EQ(cell.room, -1);
        EXPECT_EQ(cell.miscValue, -1);
        EXPECT_EQ(cell.miscFlags, 0);
    }
}

TEST_F(MazeCells, CellsOutsideTheGridAreRefused) {
    StartMazeView();
    Box(2, 1, 2);
    int w = 0;
    // Each cell is one step outside a 2 x 1 x 2 grid: below x, above x, above the level and above
    // z.
    for (const Point3i c : {Point3i{-1, 0, 0}, Point3i{2, 0, 0}, Point3i{0, 1, 0}, Point3i{0, 0, 2}}) {
        EXPECT_EQ(VXVSetCellWalls(&c, 1, 1, 1, 1, 1, 1), 0);
        EXPECT_EQ(VXVSetCellMisc(&c, 1, 1), 0);
        EXPECT_EQ(VXVGetCellWalls(&c, &w, &w, &w, &w, &w, &w), 0);
        EXPECT_EQ(VXVGetCellMisc(&c, &w, &w), 0);
        EXPECT_EQ(VXVOpenDoor(&c, 0, 0.3f), 0);
    }
    EXPECT_EQ(VXVSetCellWalls(nullptr, 1, 1, 1, 1, 1, 1), 0);
}

TEST_F(MazeCells, WithoutAViewOnlyTheTableExportsAndTheSizeWork) {
    const Point3i size{3, 2, 4};
    EXPECT_EQ(VXVSetMazeDimensions(&size), 1); // the grid outlives views
    EXPECT_EQ(M().grid.xSize, 3);
    EXPECT_EQ(M().grid.cells.size(), 24u);
    // Starts at 9 so that an untouched result would show. Without a view the export reports 0 x 0
    // x 0, even though the grid holds 24 cells.
    Point3i out{9, 9, 9};
    VXVGetMazeDimensions(&out);
    EXPECT_EQ(out.x + out.level + out.z, 0);
    const Point3i c{0, 0, 0};
    // The cell exists in the grid; it is the missing view that makes both setters refuse.
    EXPECT_EQ(VXVSetCellWalls(&c, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VXVSetCellMisc(&c, 1, 1), 0);
    EXPECT_EQ(VXVInstallWallKind(2, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(VXVGetWallCount(), 3);
    EXPECT_EQ(VXVSetWallEffects(2, 1), 1);
    EXPECT_EQ(VXVRemoveWallKind(2), 1);
}

TEST_F(MazeCells, ImpossibleSizesAreRefusedWithAMessage) {
    StartMazeView();
    Box(2, 1, 2);
    // Negative sizes and widths or depths above 256 are refused before the grid is touched, so it
    // keeps its old width of 2.
    for (const Point3i size :
         {Point3i{-1, 1, 1}, Point3i{1, -5, 1}, Point3i{257, 1, 1}, Point3i{1, 1, 300}}) {
        EXPECT_EQ(VXVSetMazeDimensions(&size), 0);
        EXPECT_EQ(M().grid.xSize, 2);
    }
    ASSERT_EQ(errors.texts.size(), 4u);
    // The messages come in the order of the sizes, so index 2 belongs to the third, 257 x 1 x 1.
    EXPECT_NE(errors.texts[2].find("257 x 1 x 1"), std::string::npos) << errors.texts[2];
    // 256 is still allowed in x and z together, which makes 65536 cells.
    const Point3i largest{256, 1, 256};
    EXPECT_EQ(VXVSetMazeDimensions(&largest), 1);
}

} // namespace
