// The connection as the message handlers ask it: a client state a test sets (5, logged in,
// unless it says otherwise).
#pragma once

#include "client/foundation/multiplayer_connection.hpp"

namespace vxtest {

class ConnectionFake : public vx::MultiplayerConnection {
  public:
    int state = 5;
    int ClientState() override { return state; }
};

} // namespace vxtest
