// The dungeon of the tests' starter system, built in memory and written with the
// game's own writers: three levels of 16 x 16 with doors, a secret door, stairs,
// a pit, a teleporter, water, a description square, monster-group areas, and the
// textures, wall kinds and object kinds they use.
#pragma once

#include <cstdint>
#include <string>

#include "client/maze/maze_state.hpp"

namespace vx::generator {

// Sides of a cell, numbered like the party's facings.
enum Side : int { North = 1, East = 2, South = 3, West = 4 };

// Builds a dungeon cell by cell; a wall set on one cell is set on its neighbour too.
class DungeonBuilder {
  public:
    DungeonBuilder(int levels, int rows, int columns, int groups);

    DungeonCell& Cell(int column, int row, int level);
    // The wall word on `side` of the cell and the matching word of the cell beyond it.
    void SetWall(int column, int row, int level, Side side, std::int16_t word);
    // Every cell of the level: this floor and ceiling, no walls; closed outer walls.
    void LayLevel(int level, std::int16_t floor, std::int16_t ceiling, std::int16_t outerWall);
    // Solid rock, walled on every side.
    void SetRock(int column, int row, int level, std::int16_t wall);
    // Cells of the rectangle join a monster-group area (rock cells excepted).
    void SetGroup(int fromColumn, int fromRow, int toColumn, int toRow, int level, int group);

    DungeonTables& tables() { return tables_; }
    // The tables with the group cell lists made from the group ids of the cells.
    DungeonTables Finish() const;

  private:
    DungeonTables tables_;
};

// Wall kinds of the starter dungeon.
enum StarterWallKind : std::int16_t {
    WallStone = 1,
    FloorStone = 2,
    CeilingStone = 3,
    WallDoor = 4,
    WallSecretDoor = 5,
    FloorStairwell = 6, // a floor the party passes through to the stairs below
    FloorWater = 7,
};

// Object kinds of the starter dungeon.
enum StarterObjectKind : std::int16_t {
    ObjectStairs = 1, // class value 1: stairs up
    ObjectPillar = 2, // blocks its cell
};

struct DungeonContent {
    DungeonTables dungeon;
    MazeObjectSet baseSet;
    ObjectKindTables objectKinds;
    TextureTables textures;
};

DungeonContent BuildStarterDungeon();

// Writes the dungeon file, its base object index, the group cell file, the object kinds
// and the texture table into `folder` (a full path ending in '/'), sealed with the
// current key texts. 0, or the first failing writer's result. Uses the maze state.
int WriteDungeonFiles(const DungeonContent& content, const std::string& folder);

} // namespace vx::generator
