// The object lists of maze cells and rooms, and the per-cell questions that placing,
// walking and path search ask: can a mover enter the cell, what does crossing it
// cost, and how high does an object stand in it.
#pragma once

#include "view/maze/maze_state.hpp"

namespace vxv {

// Path costs of cells a walker cannot cross: a closed drop (the floor kind's seventh
// flag) and no floor at all.
inline constexpr int kCostBlocked = 10000;
inline constexpr int kCostNoFloor = 20000;

// Appends the object to the cell's list and its room's list.
void CellAddObject(MazeCell& cell, CellObject* object);
// Removal from the cell's list only (a move within one room); an object missing from
// the list is reported and nothing changes.
void CellRemoveObject(MazeCell& cell, CellObject* object);
// Removal from the cell's room and the cell; a missing object is no fault here.
void CellRemoveObjectAndRoom(MazeCell& cell, CellObject* object);
// Empties the cell, then retires every object it held, first to last.
void CellRetireAll(MazeCell& cell);

void RoomAddObject(Room& room, CellObject* object);
void RoomRemoveObject(Room& room, CellObject* object);

bool CellIsEnterable(const MazeCell& cell, bool flying);
int CellPathCost(const MazeCell& cell, bool flying);

struct StandingResult {
    float height = 0; // negative raises: levels grow downward
    bool floorFlag = false;
};
StandingResult StandingHeight(const MazeCell& cell, const Vec3& position, bool restsOnFloor,
                              bool restsOnObjects);

// Asks the automap to redraw the cell of a position, when there is a view.
void InvalidateAutomapAt(const Vec3& position);

} // namespace vxv
