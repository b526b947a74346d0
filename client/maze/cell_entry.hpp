// Entering a cell: the whole party brought to the leader's cell, the cell's lists refreshed,
// its special squares applied, the automap records and cursor, group areas, the dungeon text
// and falling through the floor.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// The check after every arrival in a cell. `level` is the level the caller regards as the
// party's before the move; `inPlace` non-zero after taking an item (no pit, no fall).
void QVmazCheckStep(int level, int inPlace = 0);

// What the special squares of one check share with it.
struct CellEntryPass {
    int inPlace = 0;
    bool nested = false; // the check for a teleporter's destination: its teleporter is not followed
    std::string text;    // the dungeon text being built
    bool hurt = false;
    bool teleported = false;
};

// The special squares of the party's cell, in the check's order.
void SenseSecretDoors();
void ApplyEntrySquares(CellEntryPass& pass);  // water, under water, lava, perceived squares, facing, rotator
void ApplyMemberSquares(CellEntryPass& pass); // extinguish, pit and description per member
void ApplyItemSquare(CellEntryPass& pass);
void ApplyTeleporter(CellEntryPass& pass);

} // namespace vx
