// The multiplayer client's party location check.
#include "client/net/multiplayer_client.hpp"
#include "client/net/party_leader_watch.hpp"

namespace vx {

void MultiplayerClient::CheckPartyLocation() {
    vx::CheckPartyLocation();
}

} // namespace vx
