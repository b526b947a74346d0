// The dungeon of a game system: the dungeon file VEXMORDungeon.VXD and the group cell
// file VEXMORDungeonGroups.VXD, and the arithmetic that turns a position (column,
// row, level; all from 1) into a cell.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/maze/maze_state.hpp"

namespace vx {

inline constexpr const char* kDungeonFileName = "VEXMORDungeon.VXD";
inline constexpr const char* kDungeonGroupFileName = "VEXMORDungeonGroups.VXD";

// Index in the cell table of the position's cell; 0 (the entry of no level) for a
// position outside the loaded dungeon.
std::int32_t QVCurrentDataPosition(std::int16_t column, std::int16_t row, std::int16_t level);
// The cell number within its level, column + (row - 1) x columns, from 1; 0 outside the dungeon.
std::int16_t QVCurrentPosition(std::int16_t column, std::int16_t row, std::int16_t level);
// The group id of the position's cell; without a cell there: -1 in the city, 0 in the dungeon.
std::int16_t GetCellGroup(std::int16_t column, std::int16_t row, std::int16_t level);
// The renderer direction of a facing as a fraction of a turn (1 north 0.0 .. 4 west 0.75).
float QVGetVXVDirectionFromQV(std::int16_t facing);

// Reads the dungeon file of the current game system into Maze().dungeon.
// 0 read; -1 no such file; -2 refused by the secured-file check or damaged; -3 not sealed again.
std::int16_t QVReadDungeonFile();
// Writes `tables` to the dungeon file (in the sub-folder `folder` when given), taking each
// cell's state back from the view first; then, unless skipped, the object index set
// (the play set when `singlePlayer`). 0 written; -3 the file was not written; the object
// index save's own failure result (-1, -3) when that save failed.
std::int16_t QVWriteDungeonFile(DungeonTables& tables, const std::string& folder = "",
                                bool singlePlayer = false, bool skipObjectIndex = false);
// Reads the group cell file into the group cell tables of Maze().dungeon (the dungeon
// file is read first). 0 read; -2 refused, damaged or not sealed again.
std::int16_t qvReadDungeonGroupFile();
// Writes the group cell file from the group cell tables (the game only reads it; the
// game system generator writes it). 0 written; -3 the file was not written.
std::int16_t WriteDungeonGroupFile(const DungeonTables& tables, const std::string& folder = "");

// The data of the files (from their byte 13 on), for the readers and writers above.
std::vector<std::uint8_t> DungeonFileData(const DungeonTables& tables);
// Reads dungeon file data into `tables` (replaced only when the whole data is read);
// throws DataError when the data is damaged or a count is out of range.
void ParseDungeonFileData(std::span<const std::uint8_t> data, DungeonTables& tables);
std::vector<std::uint8_t> DungeonGroupFileData(const DungeonTables& tables);
// Fills the group cell tables of `tables`, whose group count comes from the dungeon file.
void ParseDungeonGroupFileData(std::span<const std::uint8_t> data, DungeonTables& tables);

// Sets levelFirstCell for levels laid one after the other from cell 1, and sizes the
// cell table to match (new cells zeroed). For callers that build a dungeon in memory.
void LayOutDungeonCells(DungeonTables& tables);

} // namespace vx
