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
// A room reached by the solid walk: the visibility its doors leave it, whether the camera
// sees it, and its distance from the viewer.
struct SolidRoom {
    int room;
    float visibility;
    bool seen;
    float distance = 0;
};
// The rooms the camera can see into from its room: the room's links, and the links of every
// room beyond a door that lets sight through, faces the viewer and is in view; sorted.
// Unlike the walks it does not depend on the order rooms are met in.
std::vector<int> SeeableRooms(int cameraRoom, const Vec3& viewer, GraphCamera* camera);
// Walks from the room through the doors that let sight through, each room once a pass,
// appending every room reached; rooms beyond a door are collected in `visited`. A room is
// marked seen when it is built, seeable and in view; the others are reached all the same,
// so the walk and the rooms whose objects are updated do not depend on the view.
void SolidWalk(int room, const Vec3& viewer, GraphCamera* camera, const std::vector<int>& seeable,
               std::vector<int>& visited, float visibility, std::vector<SolidRoom>& reached);
// Orders the rooms nearest first and draws the opaque parts of those seen; the objects
// and doors of the others only take their pose.
void DrawSolidRooms(std::vector<SolidRoom>& reached, const Vec3& viewer);
void DrawBlendedWalk(DungeonView& view, int room, GraphDriver& driver, std::vector<int>& visited);
// Drops finished objects of the room, then updates the others.
void UpdateRoomObjects(int room);
// The room of the camera (building the rooms when there are none), reporting the
// groups near it to the client when it changed; -1 for none.
int RoomChangeStep(DungeonView& view);
// The room pass after the party light.
bool DrawRooms(DungeonView& view, float dt, bool soundFrame);
// What a room pass does besides drawing: none (a warm-up frame: nothing of the game moves and
// the client hears nothing), the frame's object updates and exploration, and with them the
// sound step.
enum class RoomSteps { None, Frame, WithSounds };
// The walks and draws of the room pass from the camera's room: its linked rooms built when
// they have no geometry, the opaque parts nearest first, then the blended walk.
void DrawRoomsFrom(DungeonView& view, int room, RoomSteps steps);

} // namespace vxv
