// Items lying in the maze: the index of scattered items (VEXMORMazeItemIndex.VXD), the
// home places of unique items (VEXMORMazeItems.VXD), putting an item into a cell and
// taking it out, and the scatter and take-back rule the game-update timer runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/maze/maze_state.hpp"

namespace vx {

inline constexpr const char* kMazeItemIndexFileName = "VEXMORMazeItemIndex.VXD";
inline constexpr const char* kMazeItemsFileName = "VEXMORMazeItems.VXD";

// The fields of an item kind the maze reads.
struct MazeItemKind {
    std::string name;
    std::int16_t number = 0;     // the item kind's own number
    std::int16_t level = 0;      // item level
    std::int16_t frequency = 0;  // weight of a random choice; 0 or less never chosen
    std::int16_t itemClass = 0;  // index into the item class table
    std::int16_t uniqueness = 0; // -1 unique, -2 stays in the maze when taken
};
// The item table's kind at `index` (0 to the item count - 1; else the runtime's subscript
// error: the table's blank last row is no item).
MazeItemKind MazeItem(int index);

// Creates an empty index file and empties the index. 0 done, -3 not written.
std::int16_t qvCreateMazeItemIndexFile();
// Reads the index file. 0 done, -2 refused or damaged, -3 not sealed again.
std::int16_t qvLoadMazeItemIndexFile();
// Writes the index file. 0 done, -3 not written.
std::int16_t qvSaveMazeItemIndexFile();

// Scatters items over the levels and takes some back as play time passes; with an item
// kind number (above 0) that item is scattered without the chance roll, on `level` when
// given. `place` receives the last place scattered to in this call.
void qvmazPlaceItem(MazeItemPlace& place, std::int16_t itemNumber = 0, std::int16_t level = 0);
// Puts the item (by item table index) into the cell: its item modifier and its object.
bool AddItemObjectToMaze(std::int16_t itemIndex, std::int16_t column, std::int16_t row, std::int16_t level);
// Takes the item (by item kind number) out of the cell. True (false only after a reported error).
bool QVRemoveItemFromMaze(std::int16_t itemNumber, std::int16_t column, std::int16_t row, std::int16_t level);
// True when the item kind has a home place; `place` then holds it. The shipped file is only read.
bool CheckMazeItem(std::int16_t itemNumber, MazeItemPlace& place);
// Takes the first index entry at `place` out of the index.
void RemoveMazeItemEntry(const MazeItemPlace& place);

// The chance in percent (1..50) of an item event after the play time since the last one
// (both Currency, x10000 seconds).
int ItemEventChance(std::int64_t playClock, std::int64_t lastEvent);
// A random item kind for `level` (its item table index), -1 when none could be chosen.
int ChooseRandomItem(std::int16_t level);
// The object kind string id of an item class: its name without blanks, in capitals, 6 characters at most.
std::string ItemClassStringId(const std::string& className);

std::vector<std::uint8_t> MazeItemIndexFileData(const MazeItemIndex& index, std::int16_t levelCount);
void ParseMazeItemIndexFileData(std::span<const std::uint8_t> data, std::int16_t levelCount,
                                MazeItemIndex& index);
// A home-place file's data: item kind numbers with their places.
using MazeItemHome = std::pair<std::int16_t, MazeItemPlace>;
std::vector<std::uint8_t> MazeItemsFileData(const std::vector<MazeItemHome>& homes);
std::int16_t WriteMazeItemsFile(const std::vector<MazeItemHome>& homes, const std::string& folder = "");

} // namespace vx
