/*
 * Defines the slot behind Service<RendererBridge>(), with the viewless base class as default.
 */
#include "client/foundation/renderer_bridge.hpp"

namespace vx {

VX_DEFINE_SERVICE(RendererBridge, RendererBridge)

} // namespace vx
