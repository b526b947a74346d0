// A group's container in the maze and the free cells of a group's area: where a
// container or a monster of a kind may stand, placing the container on one such cell and
// showing it, and taking it away again.
#pragma once

#include <cstdint>
#include <vector>

#include "client/maze/dungeon_records.hpp"
#include "client/monsters/group_records.hpp"

namespace vx {

// The object kinds whose definitions show containers: a box, a chest, anything else.
inline constexpr int kBoxObjectKind = 47;
inline constexpr int kChestObjectKind = 8;
inline constexpr int kOtherContainerObjectKind = 50;

// The cells of the group's area, in file order, where nothing keeps a container or a
// monster of `kindIndex` (above 0) away: no pit, staircase or blocking object, and ground
// (or water) that suits the kind's figure. Every cell with `anyCell`. True when one is left.
bool mazGetGroupCoords(int group, std::vector<GroupCellEntry>& cells, int kindIndex = 0,
                       bool anyCell = false);

// Chooses the container's cell (kept when already stored, or the stored one with
// `useStoredPosition`) and shows it in the view when the renderer holds the game's data.
// False when the treasure has no container, one is shown already, or no cell is found
// (after 50 tries the container is given up: ContainerKind 0).
bool QVAddChestToMaze(int level, int group, TreasureInfo& treasure, int useStoredPosition = 0);
// Takes the container out of the view and clears its place, kind, gold and item; owner,
// trap, lock and opened stay. True.
bool QVRemoveChestFromMaze(int group);

} // namespace vx
