/*
 * Defines the slot behind Service<MultiplayerConnection>(), with the do-nothing base class as its
 * default.
 */
#include "client/foundation/multiplayer_connection.hpp"

namespace vx {
VX_DEFINE_SERVICE(MultiplayerConnection, MultiplayerConnection)
} // namespace vx
