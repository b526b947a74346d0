// What the shell asks of the server's listening socket: whether it listens, binding and
// unbinding, the bound port, and the main window's caption to refresh. The TCP server control
// answers through this slot; the default listens nowhere: binding raises "not available".
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"

#include <string>

namespace vx::server {

// The runtime error number binding raises when the address and port cannot be had.
inline constexpr int kErrAddressNotAvailable = 25050;

class ServerControl {
  public:
    virtual ~ServerControl() = default;
    // The server is active exactly while this is true.
    virtual bool Listening() { return false; }
    // Network on, then listening on `address` (empty: every address) and `port` (0: a free
    // one); raises kErrAddressNotAvailable when they cannot be bound.
    virtual void Listen(const std::string& address, int port);
    // Stops listening; accepted connections stay open.
    virtual void StopListening() {}
    // Closes every connection; nothing is sent to the clients.
    virtual void CloseConnections() {}
    // The port listened on; -1 while not listening.
    virtual int BoundPort() { return -1; }
    // frmMain.modUpdateCaption.
    virtual void UpdateCaption() {}
};

// The forms layer's message box flags for the icons the server's boxes carry.
inline constexpr int kBoxQuestion = 32;
inline constexpr int kBoxExclamation = 48;

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ServerControl);
} // namespace vx
