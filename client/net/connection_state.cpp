#include "client/net/connection_state.hpp"

#include "client/foundation/game_state.hpp"

namespace vx {

ConnectionState& NetState() {
    static ConnectionState state;
    return state;
}

void ResetConnectionState() {
    NetState() = ConnectionState{};
}
VX_GAME_STATE_PART(Session, Net, "server connection", ResetConnectionState)

} // namespace vx
