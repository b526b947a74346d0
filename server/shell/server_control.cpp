#include "server/shell/server_control.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {
VX_DEFINE_SERVICE(server::ServerControl, server::ServerControl)
} // namespace vx

namespace vx::server {

void ServerControl::Listen(const std::string&, int) {
    vb::Raise(vb::ErrObjectRequired, "The TCP server control is not available");
}

} // namespace vx::server
