// The renderer operations the maze tables call, behind one interface so that the
// tables can be used (and tested) without a view. The renderer bridge installs the
// real one; until then, and whenever no view exists, NoMazeView answers as the
// renderer does without a view: nothing placed, nothing read back.
#pragma once

#include <array>
#include <cstdint>

#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/service_slot.hpp"

namespace vx {

// A renderer cell: x = column - 1, y = level - 1, z = row - 1.
struct Point3i {
    std::int32_t x = 0, y = 0, z = 0;
};

// A renderer placement: the point (x = column - 1 + offset, y = level - 1, z = row - 1)
// and three further values whose meaning is the renderer's.
struct ViewLocation {
    float x = 0, y = 0, z = 0;
    float a = 0, b = 0, c = 0;
};

inline Point3i CellPoint(int column, int row, int level) {
    return Point3i{column - 1, level - 1, row - 1};
}

class MazeView {
  public:
    virtual ~MazeView() = default;
    // The view flag: true once the view has been created on the dungeon windows.
    virtual bool ViewStarted() const = 0;
    // The cell's misc value (group id) and state (0, 1 or 3); 0 and no outputs without a cell.
    virtual int VXVGetCellMisc(Point3i cell, std::int32_t& value, std::int32_t& type) = 0;
    // Places an instance of an object definition; its handle, 0 on failure.
    virtual std::int32_t VXVAddObject(const ViewLocation& location, std::int32_t definition,
                                      std::int32_t flag) = 0;
    virtual void VXVRemoveObject(std::int32_t handle) = 0;
};

// The answers of a renderer with no view.
class NoMazeView final : public MazeView {
  public:
    bool ViewStarted() const override { return false; }
    int VXVGetCellMisc(Point3i, std::int32_t&, std::int32_t&) override { return 0; }
    std::int32_t VXVAddObject(const ViewLocation&, std::int32_t, std::int32_t) override { return 0; }
    void VXVRemoveObject(std::int32_t) override {}
};

VX_DECLARE_SERVICE(MazeView);

// The view the maze tables talk to (NoMazeView until the wiring installs the bridge's).
inline MazeView& CurrentMazeView() {
    return Service<MazeView>();
}

// A maze cell as the renderer's exports take it.
inline vxv::Point3i RendererCell(Point3i cell) {
    return vxv::Point3i{cell.x, cell.y, cell.z};
}

// Sets the camera's move and turn rates; the export takes the turn rate first.
inline void SetCameraMoveAndTurnSpeed(float move, float turn) {
    Service<RendererMazeExports>().VXVSetCameraSpeed(turn, move);
}

} // namespace vx
