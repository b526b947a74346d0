/*
 * Ties the callbacks of a TCP client and an ICMP echo to handlers of one object, for as long as
 * that object lives, and turns the events into calls on the multiplayer services. A successful
 * connect marks the server connected and may request the master list. Data chunks are decoded and
 * queued, with an odd byte held over in `carried_` between chunks. The handlers that end the
 * session clear that byte before they call `ProcessDisconnection`, so that half a character cannot
 * leak into a later connection. The echo reply works on the ping state recorded at sending.
 */
#include "client/screens/main/network_events.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/multiplayer_connection.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>
#include <vector>

namespace vx::screens {
namespace {

constexpr const char* kForm = "frmMain";

MultiplayerHooks& Client() {
    return Service<MultiplayerHooks>();
}
MultiplayerConnection& Connection() {
    return Service<MultiplayerConnection>();
}

[[noreturn]] void NotAvailable(const std::string& what) {
    vb::Raise(vb::ErrInvalidCall, what + " is not available");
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

MainWindowNetwork::MainWindowNetwork(forms::Label& pingLabel, tcp::TcpClient& ipMain, tcp::IcmpEcho& icmpPing)
    : lblPing_(pingLabel), ipMain_(ipMain), icmpPing_(icmpPing) {
    ipMain_.onConnected = [this](int status, const std::string& text) { ipMain_Connected(status, text); };
    ipMain_.onDataIn = [this](const tcp::Bytes& chunk, bool endOfLine) { ipMain_DataIn(chunk, endOfLine); };
    ipMain_.onDisconnected = [this](int status, const std::string& text) {
        ipMain_Disconnected(status, text);
    };
    ipMain_.onError = [this](int code, const std::string& text) { ipMain_Error(code, text); };
    // The reply's own values are not used: the ping is timed from the moment the multiplayer
    // client recorded when it sent the echo.
    icmpPing_.onReply = [this](const std::string&, int, double, const tcp::Bytes&) { ICMPPing_Reply(); };
}

// The callbacks capture `this`, while the controls are held only by reference. Clearing them here
// keeps a later event from calling into a destroyed object.
MainWindowNetwork::~MainWindowNetwork() {
    ipMain_.onConnected = nullptr;
    ipMain_.onDataIn = nullptr;
    ipMain_.onDisconnected = nullptr;
    ipMain_.onError = nullptr;
    icmpPing_.onReply = nullptr;
}

void MainWindowNetwork::ipMain_Connected(int statusCode, const std::string& description) {
    RunReported(kForm, "ipMain_Connected", [&] {
        auto& client = Client();
        auto& connection = Connection();
        client.ShowGameMessage("Connection Status: " + description + "(" + std::to_string(statusCode) + ")");
        if (statusCode != 0) {
            client.ShowGameMessage(description);
            return;
        }
        if (!connection.SetServerConnected(true)) NotAvailable("The multiplayer client");
        // The list is requested only in the master query state; in other states a good connect
        // sends nothing from here. The single field repeats the message's own code number as text.
        if (connection.ClientState() == kStateMasterQuery)
            LinkToServer().Send(MessageCode::MasterList,
                                {MessageField::Text(std::to_string(CodeNumber(MessageCode::MasterList)))});
    });
}

void MainWindowNetwork::ipMain_DataIn(std::span<const std::uint8_t> bytes, bool endOfLine) {
    auto& client = Client();
    auto& connection = Connection();
    try {
        if (!connection.ConnectionOpen()) return;
        // `carried_` joins the chunks: five bytes give two UTF-16 characters and leave one byte,
        // which the next chunk completes. Chunks must therefore be decoded in the order they
        // arrive.
        const std::u16string text = DecodeChunk(bytes, carried_);
        if (!connection.mpQueueMessage(text, !endOfLine)) NotAvailable("The receive queue");
    } catch (const std::exception& error) {
        // Data that cannot be queued leaves the session out of step: it ends first.
        carried_.reset();
        client.ProcessDisconnection();
        ReportRuntimeError(AsRuntimeError(error), kForm, "ipMain_DataIn");
    }
}

void MainWindowNetwork::ipMain_Disconnected(int statusCode, const std::string& description) {
    auto& client = Client();
    // While connecting, a disconnect event passes without a message and without ending the
    // session. The error handler has no such check, so an error ends the session in this state
    // too.
    if (Connection().ClientState() == kStateConnecting) return;
    carried_.reset();
    client.ShowGameMessage("Disconnection Status: " + description + "(" + std::to_string(statusCode) + ")");
    client.ProcessDisconnection();
}

void MainWindowNetwork::ipMain_Error(int /*errorCode*/, const std::string& description) {
    carried_.reset();
    auto& client = Client();
    client.ShowGameMessage("IPPort Error '" + description + "' -- processing disconnection");
    client.ProcessDisconnection();
}

void MainWindowNetwork::ICMPPing_Reply() {
    auto& connection = Connection();
    MultiplayerConnection::PingState* ping = connection.Ping();
    if (ping == nullptr) return; // no client: no echo was sent by this program
    // `Timer` counts in seconds and the result is in milliseconds: sent at 100.25 and answered at
    // 100.40 gives about 150.
    Skipping([&] { ping->time = std::fabs(vb::Timer() - ping->sentAt) * 1000.0f; });
    Skipping([&] {
        if (ping->target >= 0) connection.SetAddressPing(ping->target, vb::CLng(ping->time), vb::Now());
    });
    Skipping([&] {
        if (connection.ClientState() != kStateLoggedIn || ping->warnThreshold <= 0) return;
        // A high of -1 means no reading yet, so the first reply only sets it. With a threshold of
        // 100 and a high of 80, a ping of 150 raises the high silently, while 200 straight from 80
        // warns because it exceeds the high by 120.
        if (ping->high == -1) {
            ping->high = ping->time;
        } else if (ping->time > ping->high) {
            if (ping->time - ping->high > ping->warnThreshold)
                GameLog().qvcharMessage(
                    "*** WARNING -- YOUR PING HAS DEGRADED TO " + vb::CStr(ping->time) + ") ! ***", -1);
            ping->high = ping->time;
        }
    });
    Skipping([&] {
        const std::int32_t ms = vb::CLng(ping->time);
        if (!connection.ShowMultiplayerPing(ms, ping->target)) lblPing_.SetCaption(std::to_string(ms) + "ms");
    });
    // Cleared last, because the steps above use the target to store and to show the ping.
    ping->target = -1;
}

} // namespace vx::screens
