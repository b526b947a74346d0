#include "client/net/multiplayer_client.hpp"

#include "client/foundation/multiplayer_window_link.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_ping.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

constexpr float kSecondsADay = 86400.0f;

} // namespace

bool MultiplayerClient::ProcessClientQueue() {
    ExpireOpenRequests();
    return vx::ProcessClientQueue();
}

void MultiplayerClient::RefreshConnection() {
    if (tcp::TcpClient* control = ClientControl()) control->Refresh();
}

int MultiplayerClient::OwnUserNumber() {
    const ConnectionState& net = NetState();
    return net.mpClientState == kLoggedIn ? net.mpOwnConnectionID : -1;
}

std::string MultiplayerClient::ServerName() {
    return NetState().CurrentServerInfo.ServerName;
}

void MultiplayerClient::ShowGameMessage(const std::string& text) {
    vx::ShowGameMessage(text);
}

void MultiplayerClient::DisconnectFromServer() {
    vx::ProcessDisconnection();
}

// The connection keeps the time of the last data on the monotonic clock; the main window's
// watch counts silence in seconds of the day, so the two are translated here.
float MultiplayerClient::LastServerDataTime() {
    const double last = NetState().mpLastReceived;
    if (last == 0) return 0;
    float timeOfDay = vb::Timer() - static_cast<float>(vb::MonotonicSeconds() - last);
    if (timeOfDay < 0) timeOfDay += kSecondsADay;
    return timeOfDay;
}

void MultiplayerClient::SetLastServerDataTime(float seconds) {
    float ago = vb::Timer() - seconds;
    if (ago < 0) ago += kSecondsADay;
    NetState().mpLastReceived = vb::MonotonicSeconds() - ago;
}

void MultiplayerClient::ProcessDisconnection() {
    vx::ProcessDisconnection();
}

void MultiplayerClient::UpdateServerInfo() {
    vx::UpdateServerInfo();
}

void MultiplayerClient::PingServer() {
    vx::PingServer(NetState().mpServerAddress);
}

} // namespace vx
