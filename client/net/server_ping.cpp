#include "client/net/server_ping.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "platform/tcp/icmp_echo.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>

namespace vx {
namespace {

constexpr std::size_t kPacketSize = 32;
constexpr float kWarnThresholdMs = 50;
// Said once when the system refuses the ping socket; the setting that allows it is named, so
// that whoever runs the machine knows what to change.
constexpr const char* kPingRefused =
    "Pinging is not allowed on this system (net.ipv4.ping_group_range); pings are off.";

bool& Off() {
    static bool off = false;
    return off;
}

} // namespace

std::string PingHost(const std::string& address) {
    const std::size_t colon = address.find(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

bool PingingOff() {
    return Off();
}

void ResetServerPing() {
    Off() = false;
}
VX_GAME_STATE_PART(Session, Net, "server ping", ResetServerPing)

int PingServer(const std::string& address, int entry) {
    if (Off()) return 0;
    try {
        tcp::IcmpEcho* echo = EchoControl();
        if (echo == nullptr) vb::Raise(vb::ErrObjectRequired, "The echo control is not available");
        echo->SetActive(false);
        echo->SetRemoteHost(PingHost(address));
        echo->SetActive(true);
        echo->SetIcmpType(tcp::IcmpEchoRequest);
        echo->SetIcmpCode(0);
        PingState& ping = NetState().ping;
        ping.warnThreshold = kWarnThresholdMs;
        ping.sentAt = vb::Timer();
        ping.time = -1;
        ping.target = static_cast<std::int16_t>(entry);
        echo->SetDataToSend(tcp::Bytes(kPacketSize, static_cast<std::uint8_t>('*')));
        return -1;
    } catch (const std::exception& error) {
        Off() = true;
        const vb::RuntimeError runtime = AsRuntimeError(error);
        if (runtime.number() == tcp::ErrSocketTypeNotSupported) {
            // A system that refuses ping sockets is no fault of the player's: the window's ping
            // label and message list say so, and the log keeps it; no box interrupts play.
            LogNotice(std::string(kPingRefused) + " (" + runtime.description() + ")");
            MultiplayerWindowView().ShowPingUnavailable(kPingRefused);
        } else
            ReportError(ErrorReportText(runtime.description(), "frmMultiPlayer", "PingServer"));
        return 0;
    }
}

bool SetAddressPing(int index, std::int32_t milliseconds, double date) {
    AddressBookState& book = AddressBookData();
    if (index < 0 || index >= book.AddressBookCount) return false;
    ServerAddressEntry& entry = book.AddressBook[static_cast<std::size_t>(index)];
    // A reply slower than an Integer holds shows as the longest.
    entry.Ping = static_cast<std::int16_t>(std::clamp<std::int32_t>(milliseconds, 0, 32767));
    entry.LastPingTime = date;
    return true;
}

} // namespace vx
