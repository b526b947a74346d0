// The maze's points in the renderer and the few typed calls the maze tables make on the
// renderer's exports: whether the view runs, objects placed and removed by the maze's own
// handles, the camera's place and rates. Everything goes through the exports' slots (the maze and
// object slots), so the tables work (and are tested) without a view: the slots' defaults
// answer as the renderer without a view, nothing placed, nothing read back.
#pragma once

#include <cstdint>

#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"

namespace vx {

// A renderer cell: x = column - 1, y = level - 1, z = row - 1.
struct Point3i {
    std::int32_t x = 0, y = 0, z = 0;
};

inline Point3i CellPoint(int column, int row, int level) {
    return Point3i{column - 1, level - 1, row - 1};
}

// A maze cell as the renderer's exports take it.
inline vxv::Point3i RendererCell(Point3i cell) {
    return vxv::Point3i{cell.x, cell.y, cell.z};
}

// True once the view has been created on the dungeon windows.
inline bool MazeViewStarted() {
    return Service<RendererMazeExports>().ViewStarted();
}

// Places an instance of an object definition at a renderer placement (x = column - 1 +
// offset, y = level - 1, z = row - 1, then the renderer's three further values); its handle,
// 0 on failure.
inline std::int32_t AddMazeViewObject(const vxv::Location& at, std::int32_t definition) {
    return static_cast<std::int32_t>(
        Service<RendererObjectExports>().VXVAddObject(at, static_cast<std::uint32_t>(definition), 0.0f));
}

inline void RemoveMazeViewObject(std::int32_t handle) {
    Service<RendererObjectExports>().VXVRemoveObject(static_cast<std::uint32_t>(handle));
}

// VXVTeleportPlayer: the camera jumps to a renderer point (x, y, z) facing `heading` (a fraction
// of a turn); false, and nothing moved, without a view.
inline bool VXVTeleportPlayer(float x, float y, float z, float heading) {
    if (!MazeViewStarted()) return false;
    Service<RendererMazeExports>().VXVSetCameraPos(vxv::Location{x, y, z, 0.0f, heading, 0.0f});
    return true;
}

// Sets the camera's move and turn rates; the export takes the turn rate first.
inline void SetCameraMoveAndTurnSpeed(float move, float turn) {
    Service<RendererMazeExports>().VXVSetCameraSpeed(turn, move);
}

} // namespace vx
