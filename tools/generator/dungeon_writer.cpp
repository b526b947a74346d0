/*
 * Builds a small dungeon in memory and writes it out as game files. DungeonBuilder lays out cells,
 * and its Finish derives the group cell lists from the group ids stored in them.
 * BuildStarterDungeon drives that builder, adds the texture and kind tables, then uses
 * BaseSetBuilder to place stairs, pits and other entries by position. WriteDungeonFiles hands the
 * result to the file writers, passing the placed entries through the shared maze state. Columns,
 * rows and levels count from 1, and the kind tables keep an empty entry 0 so that a number is also
 * its index.
 */
#include "tools/generator/dungeon_writer.hpp"

#include <stdexcept>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/texture_table.hpp"

namespace vx::generator {

namespace {

// BuildStarterDungeon has per-level arrays with an unused entry 0, so they hold kLevels + 1
// values. Raising the count means adding a value to each of them.
constexpr int kLevels = 3;
constexpr int kSize = 16;

// A wall between two cells is stored twice, once in each cell. This holds the word in the cell
// itself, the word in the neighbour, and the step to that neighbour: the east wall of column 8 is
// also the west wall of column 9.
struct WallPair {
    CellWord own, beyond;
    int dColumn, dRow;
};

// Rows grow towards the north, so North steps to row + 1 and South to row - 1. West shares the
// default branch with any value outside the enum.
WallPair WallsOf(Side side) {
    switch (side) {
    case North:
        return {WordNorth, WordSouth, 0, 1};
    case East:
        return {WordEast, WordWest, 1, 0};
    case South:
        return {WordSouth, WordNorth, 0, -1};
    default:
        return {WordWest, WordEast, -1, 0};
    }
}

Texture MakeTexture(std::int16_t number, const std::string& id, const std::string& file) {
    Texture t;
    t.number = number;
    // The first file is drawn; the second, never blank, names the companion surface.
    t.firstFile = file;
    t.secondFile = file;
    t.stringId = id;
    return t;
}

// The record's name text stays blank: a name there is the model the renderer draws the wall with.
WallKind MakeWallKind(std::int16_t number, std::int16_t texture) {
    WallKind w;
    w.number = number;
    w.texture = texture;
    return w;
}

ObjectKind MakeObjectKind(std::int16_t number, const std::string& name, const std::string& id,
                          const std::string& file) {
    ObjectKind k;
    k.number = number;
    k.name = name;
    k.stringId = id;
    k.definitionFile = file;
    k.scale = 1.0f;
    return k;
}

// Position in each list must equal the number of its entry, because wall kinds refer to textures
// by number and the lines below index by constant. Append new entries at the end. Kinds may share
// a texture: the secret door uses texture 1, the same as plain stone.
TextureTables StarterTextures() {
    TextureTables t;
    t.textures = {Texture{},
                  MakeTexture(1, "STONE", "stone_wall.vxt"),
                  MakeTexture(2, "FLOOR", "stone_floor.vxt"),
                  MakeTexture(3, "CEIL", "stone_ceiling.vxt"),
                  MakeTexture(4, "DOOR", "wooden_door.vxt"),
                  MakeTexture(5, "WATER", "water.vxt")};
    t.textures[5].slide1 = 0.05f; // the water flows
    t.wallKinds = {WallKind{},
                   MakeWallKind(WallStone, 1),
                   MakeWallKind(FloorStone, 2),
                   MakeWallKind(CeilingStone, 3),
                   MakeWallKind(WallDoor, 4),
                   MakeWallKind(WallSecretDoor, 1),
                   MakeWallKind(FloorStairwell, 2),
                   MakeWallKind(FloorWater, 5)};
    t.wallKinds[WallDoor].door = 1;
    t.wallKinds[WallSecretDoor].door = 1; // once found it opens like a door
    t.wallKinds[WallSecretDoor].secretValue1 = 0;
    t.wallKinds[WallSecretDoor].secretValue2 = 1;
    t.wallKinds[FloorStairwell].walkThrough = 1;
    return t;
}

ObjectKindTables StarterObjectKinds() {
    ObjectKindTables k;
    k.kinds = {ObjectKind{}, MakeObjectKind(ObjectStairs, "Stairs", "STAIRS", "stairs.vxo"),
               MakeObjectKind(ObjectPillar, "Pillar", "PILLAR", "pillar.vxo")};
    k.kinds[ObjectStairs].classValue = 1;
    k.kinds[ObjectPillar].blocking = 1;
    // One handle per kind, entry 0 included, so both lists can be indexed by the same kind number.
    k.defHandles.assign(k.kinds.size(), 0);
    return k;
}

// The base set's entries, placed by position.
class BaseSetBuilder {
  public:
    // Keeps a reference to the tables, which must outlive the builder and already have their final
    // level sizes, since cell numbers are worked out from the column counts.
    explicit BaseSetBuilder(const DungeonTables& dungeon)
        : set_(EmptyObjectSet(dungeon.header)), dungeon_(dungeon) {}

    void Modifier(int column, int row, int level, std::int16_t kind, std::int16_t value = 0,
                  const std::string& text = "") {
        CellModifier m;
        m.kind = kind;
        m.value = value;
        m.text = text;
        AppendModifier(set_, static_cast<std::int16_t>(level), m, CellNumber(column, row, level));
    }
    // An object facing `facing` (its fifth location value, the direction of a stair).
    void Object(int column, int row, int level, std::int16_t kind, float facing = 0.0f) {
        MazeObject o;
        o.kind = kind;
        // Offsets are from the cell's centre, where the renderer's cell coordinates lie.
        o.location5 = facing;
        AppendObject(set_, static_cast<std::int16_t>(level), o, CellNumber(column, row, level));
    }
    // Moves the set out, so call it last: entries added afterwards would not reach the caller.
    MazeObjectSet Take() { return std::move(set_); }

  private:
    // The number starts at 1 within its own level, unlike the index in DungeonBuilder::Cell, which
    // starts at 0 and runs over all levels. In a level 16 columns wide, column 13 of row 4 gives
    // 13 + 3 * 16 = 61. Only the level is checked here, so callers must pass a column and row
    // inside it.
    std::int16_t CellNumber(int column, int row, int level) const {
        return static_cast<std::int16_t>(
            column + (row - 1) * dungeon_.levels.at(static_cast<std::size_t>(level)).columns);
    }
    MazeObjectSet set_;
    const DungeonTables& dungeon_;
};

constexpr float kFaceNorth = 0.0f;
constexpr float kFaceSouth = 0.5f;
constexpr float kFaceWest = 0.75f;

} // namespace

DungeonBuilder::DungeonBuilder(int levels, int rows, int columns, int groups) {
    DungeonHeader& h = tables_.header;
    h.levelCount = static_cast<std::int16_t>(levels);
    h.largestRows = static_cast<std::int16_t>(rows);
    h.largestColumns = static_cast<std::int16_t>(columns);
    h.groupCount = groups;
    // One entry more than there are levels, so that a level number is its own index.
    tables_.levels.resize(static_cast<std::size_t>(levels) + 1);
    for (int n = 1; n <= levels; ++n) {
        DungeonLevel& l = tables_.levels[static_cast<std::size_t>(n)];
        l.rows = h.largestRows;
        l.columns = h.largestColumns;
        l.levelNumber = static_cast<std::int16_t>(n);
    }
    // Must follow the loop above, as the layout of the cells depends on the size of each level.
    // Cell relies on the first-cell positions being in place.
    LayOutDungeonCells(tables_);
    tables_.groupDefinitions.resize(static_cast<std::size_t>(groups));
    tables_.groupValues.resize(static_cast<std::size_t>(groups));
    for (GroupDefinition& g : tables_.groupDefinitions)
        g.SetIntegerAt(20, -1); // no background sound
}

DungeonCell& DungeonBuilder::Cell(int column, int row, int level) {
    const DungeonLevel& l = tables_.levels.at(static_cast<std::size_t>(level));
    if (column < 1 || column > l.columns || row < 1 || row > l.rows)
        throw std::out_of_range("no cell " + std::to_string(column) + "," + std::to_string(row) + "," +
                                std::to_string(level));
    // The cells of a level lie row by row after its first cell: column 4 of row 13 in a 16-column
    // level is 12 * 16 + 3 = 195 places further on.
    return tables_.cells.at(static_cast<std::size_t>(
        tables_.levelFirstCell.at(static_cast<std::size_t>(level)) + (row - 1) * l.columns + column - 1));
}

void DungeonBuilder::SetWall(int column, int row, int level, Side side, std::int16_t word) {
    const WallPair walls = WallsOf(side);
    Cell(column, row, level).words[walls.own] = word;
    const DungeonLevel& l = tables_.levels.at(static_cast<std::size_t>(level));
    const int c = column + walls.dColumn, r = row + walls.dRow;
    // On the outer edge there is no neighbour, so only the cell's own word is written. Cell would
    // throw for a position outside the level.
    if (c >= 1 && c <= l.columns && r >= 1 && r <= l.rows) Cell(c, r, level).words[walls.beyond] = word;
}

void DungeonBuilder::LayLevel(int level, std::int16_t floor, std::int16_t ceiling, std::int16_t outerWall) {
    const DungeonLevel& l = tables_.levels.at(static_cast<std::size_t>(level));
    for (int r = 1; r <= l.rows; ++r)
        for (int c = 1; c <= l.columns; ++c) {
            DungeonCell& cell = Cell(c, r, level);
            // Resets the whole cell, including rock, group and walls, so lay a level before
            // putting anything else on it.
            cell = DungeonCell{};
            cell.words[WordFloor] = floor;
            cell.words[WordCeiling] = ceiling;
        }
    for (int i = 1; i <= l.columns; ++i) {
        SetWall(i, 1, level, South, outerWall);
        SetWall(i, l.rows, level, North, outerWall);
    }
    for (int i = 1; i <= l.rows; ++i) {
        SetWall(1, i, level, West, outerWall);
        SetWall(l.columns, i, level, East, outerWall);
    }
}

// Clearing the group here, together with the rock test in SetGroup, gives the same result
// whichever of the two is called first. The walls also land on the facing sides of the neighbours.
void DungeonBuilder::SetRock(int column, int row, int level, std::int16_t wall) {
    Cell(column, row, level).rock = 1;
    Cell(column, row, level).words[WordGroup] = 0;
    for (Side side : {North, East, South, West})
        SetWall(column, row, level, side, wall);
}

// Both corners are included, and a rectangle reaching outside the level makes Cell throw. A later
// call replaces the group of cells it shares with an earlier one.
void DungeonBuilder::SetGroup(int fromColumn, int fromRow, int toColumn, int toRow, int level, int group) {
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = fromColumn; c <= toColumn; ++c)
            if (Cell(c, r, level).rock == 0)
                Cell(c, r, level).words[WordGroup] = static_cast<std::int16_t>(group);
}

DungeonTables DungeonBuilder::Finish() const {
    DungeonTables d = tables_;
    const auto groups = static_cast<std::size_t>(d.header.groupCount);
    std::vector<std::vector<GroupCellEntry>> lists(groups);
    for (int n = 1; n <= d.header.levelCount; ++n) {
        const DungeonLevel& l = d.levels[static_cast<std::size_t>(n)];
        for (int r = 1; r <= l.rows; ++r)
            for (int c = 1; c <= l.columns; ++c) {
                const DungeonCell& cell = d.cells[static_cast<std::size_t>(
                    d.levelFirstCell[static_cast<std::size_t>(n)] + (r - 1) * l.columns + c - 1)];
                // A negative id becomes a huge unsigned value, so the upper bound below drops it
                // along with ids past the last group.
                const auto group = static_cast<std::size_t>(cell.words[WordGroup]);
                // Group 0 is the dungeon outside every monster area: it lists no cells.
                if (group > 0 && group < groups && cell.rock == 0)
                    lists[group].push_back(GroupCellEntry{static_cast<std::int16_t>(c),
                                                          static_cast<std::int16_t>(r),
                                                          static_cast<std::int16_t>(n)});
            }
    }
    d.groupCellIndex.assign(groups, GroupCellRange{});
    d.groupCells.clear();
    // Joins the lists into one array and records where each group starts and how many cells it
    // has. In the starter dungeon, group 1 gets start 0 and count 128, group 2 gets 128 and 64,
    // and group 3 gets 192 and 252, its four rock cells being left out.
    for (std::size_t g = 0; g < groups; ++g) {
        d.groupCellIndex[g] = GroupCellRange{static_cast<std::int32_t>(d.groupCells.size()),
                                             static_cast<std::int16_t>(lists[g].size())};
        d.groupCells.insert(d.groupCells.end(), lists[g].begin(), lists[g].end());
    }
    return d;
}

DungeonContent BuildStarterDungeon() {
    // Four groups means ids 0 to 3, where 0 stands for no monster area.
    DungeonBuilder b(kLevels, kSize, kSize, 4);
    // Per level: the row of the door and of the secret door in the wall between columns 8 and 9.
    const int doorRow[] = {0, 4, 12, 8};
    const int secretRow[] = {0, 12, 4, 14};
    const std::int16_t capacity[] = {0, 50, 80, 100};
    for (int n = 1; n <= kLevels; ++n) {
        b.LayLevel(n, FloorStone, CeilingStone, WallStone);
        b.tables().levels[static_cast<std::size_t>(n)].ItemCapacity = capacity[n];
        for (int r = 1; r <= kSize; ++r)
            b.SetWall(8, r, n, East, WallStone);
        // Doors replace stone already laid, so they must come after the loop. On level 1 this
        // changes the wall between 8,4 and 9,4 on both sides.
        b.SetWall(8, doorRow[n], n, East, WallDoor);
        // Not found yet: both sides carry the negative word.
        b.SetWall(8, secretRow[n], n, East, static_cast<std::int16_t>(-WallSecretDoor));
        // The west half is split by a wall with an opening and a door.
        for (int c = 1; c <= 8; ++c)
            b.SetWall(c, 8, n, North, WallStone);
        b.SetWall(2, 8, n, North, 0);
        b.SetWall(6, 8, n, North, WallDoor);
    }
    // Water on level 1, stairwells from level 1 to 2 and from 2 to 3.
    for (int r = 12; r <= 13; ++r)
        for (int c = 12; c <= 13; ++c)
            b.Cell(c, r, 1).words[WordFloor] = FloorWater;
    // A stairwell is a floor above and a ceiling below at the same column and row, and the stairs
    // object placed further down stands in the lower cell. Move all three together.
    b.Cell(4, 13, 1).words[WordFloor] = FloorStairwell;
    b.Cell(4, 13, 2).words[WordCeiling] = FloorStairwell;
    b.Cell(13, 4, 2).words[WordFloor] = FloorStairwell;
    b.Cell(13, 4, 3).words[WordCeiling] = FloorStairwell;
    // Solid rock in a corner of level 3.
    for (int r = 14; r <= 15; ++r)
        for (int c = 14; c <= 15; ++c)
            b.SetRock(c, r, 3, WallStone);
    // Monster-group areas: the east half of level 1, the south-west of level 2, all of level 3.
    b.SetGroup(9, 1, 16, 16, 1, 1);
    b.SetGroup(1, 1, 8, 8, 2, 2);
    b.SetGroup(1, 1, 16, 16, 3, 3);

    DungeonContent content;
    content.dungeon = b.Finish();
    // Needs one value per group, in id order, so its length must match the group count given to
    // the builder.
    content.dungeon.groupValues = {0, 100, 150, 200};
    content.textures = StarterTextures();
    content.objectKinds = StarterObjectKinds();

    BaseSetBuilder s(content.dungeon);
    s.Object(1, 1, 1, ObjectStairs, kFaceSouth); // the way out to the city
    s.Modifier(2, 2, 1, ModDescription, 1);
    s.Modifier(5, 12, 1, ModPit);
    s.Modifier(14, 3, 1, ModTeleporter, 0, "3,14,2");
    // Covers the same four squares as the water floor laid earlier. Floor word and modifier are
    // separate records, so moving the pool means changing both loops.
    for (int r = 12; r <= 13; ++r)
        for (int c = 12; c <= 13; ++c)
            s.Modifier(c, r, 1, ModWater);
    s.Object(4, 13, 2, ObjectStairs, kFaceNorth); // up to level 1, arriving at 4,14
    s.Object(13, 4, 3, ObjectStairs, kFaceWest);  // up to level 2, arriving at 12,4
    s.Object(10, 10, 2, ObjectPillar);
    content.baseSet = s.Take();
    return content;
}

int WriteDungeonFiles(const DungeonContent& content, const std::string& folder) {
    // None of the calls below takes the base set as an argument; it reaches them only through the
    // maze state, so it must be set first. The state keeps this set after the return.
    Maze().baseSet = content.baseSet;
    // The dungeon writer works on a copy, so the caller's content stays as it was and the group
    // file is written from the original tables.
    DungeonTables dungeon = content.dungeon;
    if (const int r = QVWriteDungeonFile(dungeon, folder, false, false); r != 0) return r;
    if (const int r = WriteDungeonGroupFile(content.dungeon, folder); r != 0) return r;
    if (const int r = WriteObjectKindFile(content.objectKinds, folder); r != 0) return r;
    return WriteTextureFile(content.textures, folder);
}

} // namespace vx::generator
