/*
 * Gives the ServerSends slot its definition, matching the header's service declaration.
 */
#include "client/protocol/server_sends.hpp"

namespace vx {
VX_DEFINE_SERVICE(ServerSends, ServerSends)
} // namespace vx
