/*
 * Defines the message log's service slot, whose default drops every message.
 */
#include "client/foundation/message_log_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(MessageLogHooks, MessageLogHooks)

} // namespace vx
