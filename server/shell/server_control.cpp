/*
 * Answers for the server's socket and its connections while nothing else fills the two slots:
 * binding raises, and each accepted connection is logged and closed.
 */
#include "server/shell/server_control.hpp"

#include "client/foundation/error_report.hpp"

#include "server/shell/frm_main.hpp"
#include "server/shell/server_logs.hpp"

namespace vx {
VX_DEFINE_SERVICE(server::ServerControl, server::ServerControl)
VX_DEFINE_SERVICE(server::ServerTransport, server::ServerTransport)
} // namespace vx

namespace vx::server {

// Raises rather than returns, so ActivateServer goes to its error branch and does not list the
// server.
void ServerControl::Listen(const std::string&, int) {
    RaiseNotAvailable("The TCP server control");
}

void ServerTransport::Accepted(int id) {
    AddProcess("Connection " + std::to_string(id) + " closed: the server's connections are not available");
    Service<ServerControl>().Close(id);
}

bool ServerTransport::DisconnectUser(int) {
    CommandNotAvailable("Disconnecting a user");
    return false;
}

} // namespace vx::server
