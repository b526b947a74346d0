/*
 * Defines the slot behind Pictures(), defaulting to the base class without graphic servers.
 */
#include "client/foundation/picture_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(PictureHooks, PictureHooks)

} // namespace vx
