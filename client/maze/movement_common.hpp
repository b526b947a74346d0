// Small pieces the movement rules share: the party's leader, cells and wall kinds looked
// up with the runtime's subscript error, sides of a cell, and the quoted names of messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/texture_records.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/character_texts.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {

// Party entry 0, which carries the party's position, facing and lost flags.
CharacterRecord& Leader();
int PartySize();

// The cell of a position; a position outside the dungeon is "Subscript out of range".
DungeonCell& CellAt(int column, int row, int level);
// The level's record; "Subscript out of range" outside the dungeon.
const DungeonLevel& LevelAt(int level);
// Whether a column, row and level name a cell of the loaded dungeon.
bool InsideDungeon(int column, int row, int level);
// The wall kind with that index (a word looked up as it is); outside the table "Subscript
// out of range".
const WallKind& WallKindAt(int index);
// A wall, floor or ceiling word the party may pass: 0, or a kind with the door or the
// walk-through flag. `byAbsolute` looks the kind up by the word's absolute value.
bool PassableWord(std::int16_t word, bool byAbsolute);

// The sides of a cell, numbered like the facings (1 north, 2 east, 3 south, 4 west).
struct SideInfo {
    int wallWord;         // the cell word of the side's wall
    int oppositeWord;     // the neighbour's matching word
    int dColumn, dRow;    // the neighbour's offset
    std::int32_t doorDir; // the renderer's door direction
    float midX, midZ;     // the mid-wall offset
};
// The side's data; nullptr for a side outside 1 to 4.
const SideInfo* Side(int side);

// A renderer cell as the bridge takes it.
std::array<std::int32_t, 3> BridgeCell(Point3i cell);

// Integer conversions of the runtime (Overflow outside the range).
std::int16_t Int16(int value);

} // namespace vx
