// The maze state files a freshly installed world does not bring with it: the play set
// of the maze object index, the automap file and the monster-group state file.
#pragma once

#include <cstdint>
#include <vector>

#include "client/maze/maze_state.hpp"

namespace vx {

inline constexpr const char* kAutomapFileName = "VEXMORAutomap.VXD";
inline constexpr const char* kMonsterGroupFileName = "VEXMORMazeMonsters.VXD";
inline constexpr std::size_t kMonsInfoSize = 40;
inline constexpr std::size_t kTreasureInfoSize = 26;

// Builds an empty play set with one cell head per cell of a level of the largest size,
// gives every level the largest size and its number, and saves the play set.
// True (-1), False (0) after an error (nothing changed then).
std::int16_t qvCreateGameObjectIndexFile();
// Creates the automap file of a new world.
void CreateAutomapFile();
// Creates the monster-group state file with blank records. 0 written, -3 not written.
std::int16_t qvCreateMonGroupFile();

// The play set of a new world for the dungeon of `header` (what qvCreateGameObjectIndexFile
// builds); raises an overflow when a level would hold more than 32767 cells.
MazeObjectSet NewWorldPlaySet(const DungeonHeader& header);
// Gives every level the largest size and its number; cells keep their column and row,
// cells a level gains are zero.
void ResizeLevelsToLargest(DungeonTables& tables);
// The automap file of a new world (38 bytes) and the monster-group file's data.
std::vector<std::uint8_t> NewAutomapFileBytes();
std::vector<std::uint8_t> NewMonsterGroupFileData(const DungeonHeader& header);

} // namespace vx
