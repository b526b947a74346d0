// The maze drawn room by room: each room's geometry (one driver model of its wall,
// floor and ceiling faces, an instance per door and decoration), the cache of built
// rooms, the two walks through rooms and doors, and the room pass of a frame.
#pragma once

#include "view/engine/graph_driver.hpp"

#include <vector>

namespace vxv {

class DungeonView;

inline constexpr std::size_t kGeometryCacheRooms = 192;

void BuildRoomGeometry(DungeonView& view, int room);
void DrawSolidWalk(int room, GraphDriver& driver, std::vector<int>& visited, float visibility);
void DrawBlendedWalk(DungeonView& view, int room, GraphDriver& driver, std::vector<int>& visited);
// Drops finished objects of the room, then updates the others.
void UpdateRoomObjects(int room);
// The room of the camera (building the rooms when there are none), reporting the
// groups near it to the client when it changed; -1 for none.
int RoomChangeStep(DungeonView& view);
// The room pass after the party light.
bool DrawRooms(DungeonView& view, float dt, bool soundFrame);

} // namespace vxv
