/*
 * Defines the multiplayer slot, whose default acts as an unconnected client.
 */
#include "client/foundation/client_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(MultiplayerHooks, MultiplayerHooks)

} // namespace vx
