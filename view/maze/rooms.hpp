// Rooms: sets of cells joined through open sides, bounded by doors and solid walls,
// cut into blocks when they grow beyond 7 x 3 x 7 cells. They are derived data,
// thrown away on every change of the maze and rebuilt at the next frame.
#pragma once

namespace vxv {

// Empties the room table, the per-level lists and the geometry cache; every cell
// goes back to no room.
void ClearRooms();
// Builds the rooms of every level when level 0 has none.
void EnsureRooms();
// Whether room `other` is seen from `room`: linked, or beyond a door that lets
// sight through.
bool RoomCanSee(int room, int other);

} // namespace vxv
