// The multiplayer client as the folders below net reach it: the queue pass of the main loop
// and the waits, the connection's refresh and end, the user number and the lines of internet
// play. Installed by the wiring in place of the slot's default (a client that never
// connected).
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/net/client_session.hpp"

namespace vx {

class MultiplayerClient : public MultiplayerHooks {
  public:
    // One message from the server, after the requests left unanswered too long have ended.
    bool ProcessClientQueue() override;
    void RefreshConnection() override;
    int OwnUserNumber() override;
    void ShowGameMessage(const std::string& text) override;
    void DisconnectFromServer() override;
};

} // namespace vx
