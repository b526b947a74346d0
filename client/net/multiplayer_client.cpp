/*
 * Passes the calls of MultiplayerHooks on to the net code's free functions and connection state;
 * the object keeps no state of its own.
 */
#include "client/net/multiplayer_client.hpp"

#include "client/foundation/multiplayer_window_link.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_handlers.hpp"
#include "platform/tcp/tcp_client.hpp"

namespace vx {

bool MultiplayerClient::ProcessClientQueue() {
    ExpireOpenRequests();
    return vx::ProcessClientQueue();
}

void MultiplayerClient::RefreshConnection() {
    if (tcp::TcpClient* control = ClientControl()) control->Refresh();
}

// Any state but logged in gives -1, so a connection id left in the state is not taken for a user
// number.
int MultiplayerClient::OwnUserNumber() {
    const ConnectionState& net = NetState();
    return net.mpClientState == kLoggedIn ? net.mpOwnConnectionID : -1;
}

void MultiplayerClient::ShowGameMessage(const std::string& text) {
    vx::ShowGameMessage(text);
}

void MultiplayerClient::DisconnectFromServer() {
    vx::ProcessDisconnection();
}

} // namespace vx
