// The server link of a test's rules services: whether a client is connected and a
// multiplayer game runs as the test sets them, and every message sent kept as its fields.
#pragma once

#include <vector>

#include "client/protocol/server_link.hpp"
#include "client/rules/users_link.hpp"
#include "tests/support/service_fakes.hpp"

namespace rulestest {

template <class Services> class ServerLinkFake : public Services, public vxtest::RecordingServerLink {
  public:
    bool connected = false;
    bool multiplayerGame = false;
    bool ClientConnected() override { return connected; }
    bool MultiplayerGame() override { return multiplayerGame; }
};

} // namespace rulestest
