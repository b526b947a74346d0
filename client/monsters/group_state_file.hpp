// The group state file VEXMORMazeMonsters.VXD, in which a single-player game keeps the
// state of every monster group between runs (its data part: group_records.hpp).
#pragma once

#include <cstdint>

#include "client/monsters/group_records.hpp"

namespace vx {

// Reads the file of the game system into the tables: 0 read; -2 missing, refused or
// damaged (the tables are kept then); -3 read, but sealing it again failed. Errors are
// reported.
std::int16_t QVReadMonGroupFile();
// Writes the tables to the file (sealed, through a temporary file): 0, or -3 on any error.
std::int16_t QVWriteMonGroupFile();

} // namespace vx
