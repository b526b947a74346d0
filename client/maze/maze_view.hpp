// The renderer operations the maze tables call, behind one interface so that the
// tables can be used (and tested) without a view. The renderer bridge installs the
// real one; until then, and whenever no view exists, NoMazeView answers as the
// renderer does without a view: nothing placed, nothing read back.
#pragma once

#include <array>
#include <cstdint>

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

    // The camera, light and door operations of the movement rules. Each answers as the
    // renderer does without a view (nothing done, 0) until a view overrides it.
    // Moves the camera by one step: 1 forward, 7 a quarter turn right, 8 a level up, 9 down.
    virtual void VXVMovePlayer(std::int32_t /*code*/) {}
    virtual void VXVSetCameraSpeed(float /*move*/, float /*turn*/) {}
    virtual void VXVSetCameraHeightOverride(float /*height*/, float /*second*/) {}
    // Type 1 the short camera effect; type 2 (flag 0) ends the light effect; type 3 the
    // underwater view on (1) or off (0).
    virtual void VXVAction(std::int32_t /*type*/, std::int32_t /*flag*/) {}
    virtual void VXVSetTorchRange(std::int32_t /*cells*/) {}
    virtual void VXVSetTorchColor(const std::array<float, 3>& /*colour*/) {}
    virtual void VXVSetLightSensitivity(float /*value*/) {}
    // A timed flash of the ambient light in the colour, with its two timing values.
    virtual void VXVAmbientLightEffect(const std::array<float, 3>& /*colour*/, float /*first*/,
                                       float /*second*/) {}
    // Door directions: 0 north, 1 south, 4 east, 5 west. 1 when a door animation started.
    virtual int VXVOpenDoor(Point3i /*cell*/, std::int32_t /*direction*/, float /*speed*/) { return 0; }
    virtual int VXVCloseDoor(Point3i /*cell*/, std::int32_t /*direction*/, float /*speed*/) { return 0; }
    // -1 shows the automap cursor, 0 hides it; the cursor (and the level shown) on a cell.
    virtual void VXVSetAutomapCursor(std::int32_t /*show*/) {}
    virtual void VXVSetAutomapPos(Point3i /*cell*/) {}
    // Completes a camera move at once.
    virtual void VXVInstantaneous() {}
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

} // namespace vx
