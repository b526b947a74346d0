// The server link of a test's rules services: whether a client is connected and a
// multiplayer game runs as the test sets them, and every message sent kept as its fields.
#pragma once

#include <vector>

#include "client/rules/users_link.hpp"

namespace rulestest {

template <class Services> class ServerLinkFake : public Services {
  public:
    bool connected = false;
    bool multiplayerGame = false;
    std::vector<std::vector<vx::MessageField>> sent;
    bool ClientConnected() override { return connected; }
    bool MultiplayerGame() override { return multiplayerGame; }
    void SendMessageToServer(const std::vector<vx::MessageField>& fields) override { sent.push_back(fields); }
};

} // namespace rulestest
