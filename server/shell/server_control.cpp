#include "server/shell/server_control.hpp"

namespace vx {
VX_DEFINE_SERVICE(server::ServerControl, server::ServerControl)
} // namespace vx
