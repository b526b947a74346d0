// The renderer library's exports for the maze and the party's place in it: the maze's size
// and cells, sight between points, the camera and its moves, light and doors. Callers reach
// them with Service<RendererMazeExports>(); the wiring installs the bound library. The
// default is the renderer without a view: nothing set, moved or read back (0 and zeros).
#pragma once

#include <array>

#include "client/foundation/service_slot.hpp"
#include "view/engine/view_types.hpp"

namespace vx {

class RendererMazeExports {
  public:
    virtual ~RendererMazeExports() = default;
    // True once the view has been created on the dungeon windows (the client's own flag of
    // the started view, not an export).
    virtual bool ViewStarted() { return false; }
    // The maze's size and cells.
    virtual int VXVSetMazeDimensions(const vxv::Point3i& /*size*/) { return 0; }
    virtual int VXVSetCellWalls(const vxv::Point3i& /*cell*/, const std::array<int, 6>& /*walls*/) {
        return 0;
    }
    virtual int VXVSetCellWallsFast(const vxv::Point3i& /*cell*/, const std::array<int, 6>& /*walls*/) {
        return 0;
    }
    virtual int VXVGetCellWalls(const vxv::Point3i& /*cell*/, std::array<int, 6>& walls) {
        walls = {};
        return 0;
    }
    virtual int VXVSetCellMisc(const vxv::Point3i& /*cell*/, int /*value*/, int /*type*/) { return 0; }
    virtual int VXVGetCellMisc(const vxv::Point3i& /*cell*/, int& value, int& type) {
        value = 0;
        type = 0;
        return 0;
    }
    virtual int VXVCheckLineOfSight(const vxv::Vec3& /*from*/, const vxv::Vec3& /*to*/) { return 0; }
    // Whether the party's own view shows the object (its field, its depth, the maze between).
    virtual int VXVCheckObjectInView(std::uint32_t /*object*/) { return 0; }
    // The camera.
    virtual void VXVSetCameraPos(const vxv::Location& /*location*/) {}
    virtual vxv::Location VXVGetCameraPos() { return {}; }
    // Direction and position to a Location (pitch and yaw in turns), and back.
    virtual vxv::Location VXVLookToLoc(const vxv::Vec3& position, const vxv::Vec3& direction);
    virtual vxv::Vec3 VXVLocToLook(const vxv::Location& location);
    // The camera, light and door exports that the movement rules use.
    // Move codes: 1 forward, 5 half turn, 6 quarter left, 7 quarter right, 8 up, 9 down.
    enum MoveCode : int {
        kMoveForward = 1,
        kMoveHalfTurn = 5,
        kMoveQuarterLeft = 6,
        kMoveQuarterRight = 7,
        kMoveUp = 8,
        kMoveDown = 9
    };
    virtual int VXVMovePlayer(int /*code*/) { return 0; }
    // Completes a camera move at once.
    virtual int VXVInstantaneous() { return 0; }
    // Draws the frame from the location ahead, unseen, so the first frame shown costs what any does.
    virtual int VXVPrepareFirstFrame(const vxv::Location& /*at*/) { return 0; }
    virtual int VXVSetCameraSpeed(float /*turnRate*/, float /*moveRate*/) { return 0; }
    virtual int VXVSetCameraHeightOverride(float /*height*/, float /*sway*/) { return 0; }
    virtual int VXVAction(int /*type*/, int /*flag*/) { return 0; }
    virtual int VXVSetTorchRange(int /*cells*/) { return 0; }
    virtual int VXVSetTorchColor(const std::array<float, 3>& /*colour*/) { return 0; }
    virtual int VXVSetLightSensitivity(float /*value*/) { return 0; }
    virtual int VXVAmbientLightEffect(const std::array<float, 3>& /*colour*/, float /*fadeIn*/,
                                      float /*fadeOut*/) {
        return 0;
    }
    // Door sides: 0 north, 1 south, 4 east, 5 west. 1 when a door animation started.
    virtual int VXVOpenDoor(const vxv::Point3i& /*cell*/, int /*side*/, float /*duration*/) { return 0; }
    virtual int VXVCloseDoor(const vxv::Point3i& /*cell*/, int /*side*/, float /*duration*/) { return 0; }
};

VX_DECLARE_SERVICE(RendererMazeExports);

} // namespace vx
