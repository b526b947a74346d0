/*
 * Carries messages between the rest of the client and the live connection's socket. Outgoing
 * messages are framed and handed to the socket at once; incoming text waits in the receive ring
 * until a queue pass takes a unit and has it unscrambled. The client state, the ring and the
 * Connected flag are shared with the connection's events, and closing resets them together.
 */
#include "client/net/client_link.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

tcp::TcpClient* Control() {
    return ClientControl();
}

[[noreturn]] void NotAvailable() {
    RaiseNotAvailable("The game server connection");
}

} // namespace

void NetServerLink::Send(MessageCode code, const std::vector<MessageField>& fields) {
    // The master-server query may send without the Connected flag; the socket itself must be open
    // in either case.
    if (!Flags().Connected && NetState().mpClientState != kMasterQuery) NotAvailable();
    tcp::TcpClient* control = Control();
    if (!control || !control->Connected()) NotAvailable();
    control->SetDataToSend(WireBytes(code, fields));
}

bool ConnectionOpen() {
    return Control() && Control()->Connected();
}

void QueueReceived(const std::u16string& text, bool partial) {
    // Both refusals leave by exception, so the first does not run on into the second; DataIn
    // catches them and ends the session.
    switch (NetState().ring.Queue(text, partial)) {
    case ReceiveRing::Queued::Stored:
        return;
    case ReceiveRing::Queued::TooLong:
        vb::Raise(vb::ErrOutOfMemory, "A message from the server is longer than 1 MiB; the connection ends");
    case ReceiveRing::Queued::Full:
        vb::Raise(vb::ErrOutOfMemory, std::to_string(ReceiveRing::kSlots) +
                                          " messages from the server wait unread; the connection ends");
    }
}

bool NetUsersLink::MultiplayerMode() {
    return Flags().Connected;
}

bool NetUsersLink::ClientConnected() {
    return Flags().Connected;
}

std::int16_t NetUsersLink::OwnConnectionId() {
    // Without a connection the answer stays the single-player one the rules expect.
    return Flags().Connected ? NetState().mpOwnConnectionID : std::int16_t{0};
}

std::string NetUsersLink::PlayerUserName() {
    return NetState().mpPlayerName;
}

bool NetUsersLink::MultiplayerGame() {
    return NetState().characterMode;
}

void NetUsersLink::SetMultiplayerGame(bool on) {
    NetState().characterMode = on;
}

bool TakeQueuedMessage(std::u16string& unit) {
    return NetState().ring.Take(unit);
}

bool ReceivedPayload(std::u16string& unit) {
    // Noted before unscrambling, so a unit that the framing rejects still counts as a sign of life
    // from the server.
    NetState().mpLastReceived = vb::MonotonicSeconds();
    return UnMangleMessage(unit);
}

void CloseServerConnection() {
    if (tcp::TcpClient* control = Control()) {
        // The network switch goes off with the connection; connecting turns it on again.
        control->SetNetworkEnabled(false);
        control->SetConnected(false);
    }
    // Reset even when no connection object lives, so a repeated call ends in the same state.
    ConnectionState& state = NetState();
    state.ring.Reset();
    state.mpClientState = kNotConnected;
    state.mpDisconnected = true;
    Flags().Connected = false;
}

} // namespace vx
