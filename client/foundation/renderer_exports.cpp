// The slots of the renderer library's exports, one per concern.
#include "client/foundation/renderer_callback_exports.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_effect_exports.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_resource_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"

#include <algorithm>
#include <cmath>

namespace vx {

VX_DEFINE_SERVICE(RendererViewExports, RendererViewExports)
VX_DEFINE_SERVICE(RendererResourceExports, RendererResourceExports)
VX_DEFINE_SERVICE(RendererMazeExports, RendererMazeExports)
VX_DEFINE_SERVICE(RendererObjectExports, RendererObjectExports)
VX_DEFINE_SERVICE(RendererEffectExports, RendererEffectExports)
VX_DEFINE_SERVICE(RendererWindowExports, RendererWindowExports)
VX_DEFINE_SERVICE(RendererCallbackExports, RendererCallbackExports)
VX_DEFINE_SERVICE(RendererDriverExports, RendererDriverExports)

// The renderer's conversions between a look direction and a Location, for exports without
// the library: pure arithmetic, the same in every renderer.
vxv::Location RendererMazeExports::VXVLookToLoc(const vxv::Vec3& position, const vxv::Vec3& direction) {
    constexpr double kTurn = 6.283185307179586;
    // Doubles keep the squares of large float components from overflowing.
    double dx = direction.x, dy = direction.y, dz = direction.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A direction of almost no length cannot be divided by it; it counts as +z, which gives pitch
    // 0 and yaw 0.
    if (length < 1e-18) {
        dx = 0;
        dy = 0;
        dz = 1;
    } else {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    vxv::Location out;
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    // Rounding can leave dy just beyond 1, where asin would give NaN, hence the clamp. Pitch runs
    // from -0.25 (straight down) to 0.25 (straight up).
    out.pitch = static_cast<float>(std::asin(std::clamp(dy, -1.0, 1.0)) / kTurn);
    // Yaw is measured from +z towards +x: direction (3, 0, 0) becomes (1, 0, 0), and atan2(1, 0)
    // is a quarter turn, 0.25.
    out.yaw = static_cast<float>(std::atan2(dx, dz) / kTurn);
    return out;
}

// Inverse of VXVLookToLoc for the direction only: the position is ignored and the result has
// length 1, whatever length went in. Yaw 0.25 with pitch 0 gives about (1, 0, 0).
vxv::Vec3 RendererMazeExports::VXVLocToLook(const vxv::Location& location) {
    constexpr double kTurn = 6.283185307179586;
    const double pitch = location.pitch * kTurn, yaw = location.yaw * kTurn;
    return vxv::Vec3{static_cast<float>(std::cos(pitch) * std::sin(yaw)), static_cast<float>(std::sin(pitch)),
                     static_cast<float>(std::cos(pitch) * std::cos(yaw))};
}

} // namespace vx
