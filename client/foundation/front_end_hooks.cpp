/*
 * Defines the front end's service slot, with the do-nothing FrontEndHooks as its default.
 */
#include "client/foundation/front_end_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(FrontEndHooks, FrontEndHooks)

} // namespace vx
