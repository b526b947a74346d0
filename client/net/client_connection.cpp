/*
 * Turns the socket's events into changes of the client's session: arriving bytes are decoded to
 * text and queued in the receive ring, while an error, a failed queueing or a close after the
 * connecting state leads to ProcessDisconnection. Each new connection registers itself as the live
 * one, and the accessors at the end hand out that connection's socket and echo. The echo's reply
 * works from the shared ping record, which must hold the target and the send time before the reply
 * comes.
 */
#include "client/net/client_connection.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_link.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_ping.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/message_framing.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>

namespace vx {
namespace {

constexpr const char* kForm = "frmMain";

ClientConnection*& Live() {
    static ClientConnection* live = nullptr; // not game state: the connection's own objects
    return live;
}

// Runs a step of the echo reply; a failing step is passed over.
template <class Step> void Skipping(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
        // A failing step of the echo reply is passed over.
    }
}

} // namespace

ClientConnection::ClientConnection() {
    Attach();
}

ClientConnection::ClientConnection(tcp::EchoSocketCalls echoCalls) : echo_(std::move(echoCalls)) {
    Attach();
}

// Every message of the wire ends with the end mark at an even offset.
void ClientConnection::Attach() {
    socket_.SetEndOfLine(EndMarkBytes());
    // A UTF-16LE character takes two bytes, so a match at an odd offset would join halves of two
    // neighbouring characters and cut the message there.
    socket_.SetMarkOnEvenOffsets(true);
    socket_.SetMaxLineBytes(ReceiveRing::kMostUnitBytes);
    socket_.onConnected = [this](int status, const std::string& text) { Connected(status, text); };
    socket_.onDataIn = [this](const tcp::Bytes& chunk, bool endOfLine) { DataIn(chunk, endOfLine); };
    socket_.onDisconnected = [this](int status, const std::string& text) { Disconnected(status, text); };
    socket_.onError = [this](int code, const std::string& text) { Error(code, text); };
    // The reply's own values are not used: the ping is timed from the moment the multiplayer
    // client recorded when it sent the echo.
    echo_.onReply = [this](const std::string&, int, double, const tcp::Bytes&) { EchoReply(); };
    // The connection that was live before is kept, so that the destructor can make it the live one
    // again.
    previous_ = Live();
    Live() = this;
}

ClientConnection::~ClientConnection() {
    // The handlers capture this object, and its members are destroyed after this body; once
    // cleared, no handler can run on a half-destroyed connection.
    socket_.onConnected = nullptr;
    socket_.onDataIn = nullptr;
    socket_.onDisconnected = nullptr;
    socket_.onError = nullptr;
    echo_.onReply = nullptr;
    if (Live() == this) Live() = previous_;
}

void ClientConnection::Connected(int statusCode, const std::string& description) {
    RunReported(kForm, "ipMain_Connected", [&] {
        ShowGameMessage("Connection Status: " + description + "(" + std::to_string(statusCode) + ")");
        if (statusCode != 0) {
            ShowGameMessage(description);
            return;
        }
        Flags().Connected = true;
        if (NetState().mpClientState == kMasterQuery) LinkToServer().Send(msg::MasterListRequest{});
    });
}

void ClientConnection::DataIn(std::span<const std::uint8_t> bytes, bool endOfLine) {
    try {
        // A chunk delivered after the close is dropped, so it cannot refill the ring that the
        // disconnection emptied.
        if (!socket_.Connected()) return;
        // With nothing carried, a chunk of 5 bytes gives two characters and leaves the fifth byte
        // in carried_ for the next chunk.
        QueueReceived(DecodeChunk(bytes, carried_), !endOfLine);
    } catch (const std::exception& error) {
        // Data that cannot be queued leaves the session out of step: it ends first.
        carried_.reset();
        ProcessDisconnection();
        ReportRuntimeError(AsRuntimeError(error), kForm, "ipMain_DataIn");
    }
}

void ClientConnection::Disconnected(int statusCode, const std::string& description) {
    // A close in the connecting state is passed over: the state stays kConnecting and nothing is
    // shown.
    if (NetState().mpClientState == kConnecting) return;
    carried_.reset();
    ShowGameMessage("Disconnection Status: " + description + "(" + std::to_string(statusCode) + ")");
    ProcessDisconnection();
}

void ClientConnection::Error(int /*errorCode*/, const std::string& description) {
    carried_.reset();
    ShowGameMessage("IPPort Error '" + description + "' -- processing disconnection");
    ProcessDisconnection();
}

void ClientConnection::EchoReply() {
    PingState& ping = NetState().ping;
    Skipping([&] { ping.time = std::fabs(vb::Timer() - ping.sentAt) * 1000.0f; });
    Skipping([&] {
        if (ping.target >= 0) SetAddressPing(ping.target, vb::CLng(ping.time), vb::Now());
    });
    Skipping([&] {
        if (NetState().mpClientState != kLoggedIn || ping.warnThreshold <= 0) return;
        if (ping.high == -1) {
            ping.high = ping.time;
        } else if (ping.time > ping.high) {
            // With a high of 80 and a threshold of 100, a reply of 200 ms warns, since 120 exceeds
            // 100; 180 would not. Either way the high rises, so the next warning needs a further
            // jump.
            if (ping.time - ping.high > ping.warnThreshold)
                MessageLog().qvcharMessage(
                    "*** WARNING -- YOUR PING HAS DEGRADED TO " + vb::CStr(ping.time) + ") ! ***", -1);
            ping.high = ping.time;
        }
    });
    Skipping([&] {
        const std::int32_t ms = vb::CLng(ping.time);
        if (!MultiplayerWindowView().ShowPing(ms, ping.target)) Service<ClientWindows>().ShowPing(ms);
    });
    // Cleared last, because the steps above read it to tell an address book row from the connected
    // server.
    ping.target = -1;
}

tcp::TcpClient* ClientControl() {
    return Live() ? &Live()->Socket() : nullptr;
}

tcp::IcmpEcho* EchoControl() {
    return Live() ? &Live()->Echo() : nullptr;
}

} // namespace vx
