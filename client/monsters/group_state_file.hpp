// The group state file VEXMORMazeMonsters.VXD, in which a single-player game keeps the
// state of every monster group between runs: six ignored characters, the dungeon header,
// then four MonsInfo records per group and one TreasureInfo per group, in file form.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/maze/dungeon_records.hpp"
#include "client/monsters/group_state.hpp"

namespace vx {

inline constexpr const char* kGroupStateFileName = "VEXMORMazeMonsters.VXD";
// Bytes of one group on file: four sub-groups and the treasure.
inline constexpr std::size_t kGroupFileBytes = 4 * kMonsInfoFileSize + kTreasureInfoFileSize;

// The data part (from position 13) of the file for `state`'s tables and the dungeon's
// header. Raises "Subscript out of range" when the tables hold fewer groups than the header.
std::vector<std::uint8_t> BuildGroupStateData(const MonsterGroupState& state, const DungeonHeader& header);

// Reads the data part for a dungeon of `groupCount` groups into fresh tables of `into`
// (records skipped while `shared`). Throws DataError, naming the record and offset, when
// the data is too short; `into` is then untouched. Bytes beyond the records are ignored,
// so a new world's file, which holds its version text with a length, reads as blank groups.
void ParseGroupStateData(std::span<const std::uint8_t> data, std::int32_t groupCount, bool shared,
                         MonsterGroupState& into);

// Reads the file of the game system into the tables: 0 read; -2 missing, refused or
// damaged (the tables are kept then); -3 read, but sealing it again failed. Errors are
// reported.
std::int16_t QVReadMonGroupFile();
// Writes the tables to the file (sealed, through a temporary file): 0, or -3 on any error.
std::int16_t QVWriteMonGroupFile();

} // namespace vx
