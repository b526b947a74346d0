/*
 * Defines the city hub's service slot, with the do-nothing CityHooks as default.
 */
#include "client/foundation/city_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(CityHooks, CityHooks)

} // namespace vx
