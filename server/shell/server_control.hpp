// What the shell asks of the server's listening socket: whether it listens, binding and
// unbinding, the bound port, the main window's caption to refresh, and per connection sending,
// closing, its remote end and pausing its reading. The TCP server control answers through this
// slot; the default listens nowhere: binding raises "not available".
//
// What the socket's events reach: ServerTransport, which keeps the connections and decides what
// each received line becomes. The default has no connections: it closes what it is offered.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"

#include "platform/tcp/tcp_server.hpp"

#include <cstdint>
#include <string>
#include <vector>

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

    // The limits every accepted connection gets: the longest line and the unsent bytes.
    virtual void SetLimits(const tcp::ServerLimits&) {}
    // Per connection; an id the control does not hold is not connected, takes nothing and has
    // no remote end.
    virtual bool Connected(int) { return false; }
    // Hands the bytes to the connection; false when they could not be.
    virtual bool Send(int, const std::vector<std::uint8_t>&) { return false; }
    // Closes the connection after what it was sent; its end comes as an event.
    virtual void Close(int) {}
    // The remote host and the remote port joined by ":".
    virtual std::string RemoteAddress(int) { return ""; }
    // A paused connection is not read: its lines wait and the peer is slowed.
    virtual void PauseReading(int, bool) {}
};

// The server's connections, as the socket's events and the status window reach them.
class ServerTransport {
  public:
    virtual ~ServerTransport() = default;
    // Before listening starts: the limits are read and handed to the control.
    virtual void Activating() {}
    // After listening stopped: what was last sent of the users starts afresh.
    virtual void Deactivated() {}
    // A connection was accepted (its end mark is set). The default closes it at once.
    virtual void Accepted(int id);
    // One line up to the end mark, the mark left out.
    virtual void Received(int, const std::vector<std::uint8_t>&) {}
    // A line over the length limit came; it was skipped.
    virtual void ReceiveFailed(int, int, const std::string&) {}
    // The connection ended, whoever ended it.
    virtual void Ended(int, int, const std::string&) {}
    // An error of the control itself.
    virtual void ControlError(int, const std::string&) {}
    // The main window's keep-alive timer (every 2 s): pings, user lists and silent connections.
    virtual void KeepAliveTick() {}
    // The end of a pass of the message loop: what the pass recorded reaches the disk and the
    // answers held for it go out.
    virtual void PassEnded() {}
    // The status window's commands: true when done; the default says "not available".
    virtual bool DisconnectUser(int id);
};

// The forms layer's message box flags for the icons the server's boxes carry.
inline constexpr int kBoxQuestion = 32;
inline constexpr int kBoxExclamation = 48;

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::ServerControl);
VX_DECLARE_SERVICE(server::ServerTransport);
} // namespace vx
