// The multiplayer client as the foundation reaches it: the queue pass of the main loop and
// the waits, the connection's refresh and end, the server's name and the user number, the
// lines of internet play and the time the server last sent data. Installed by the wiring in
// place of the slot's default (a client that never connected).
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
    std::string ServerName() override;
    void ShowGameMessage(const std::string& text) override;
    void DisconnectFromServer() override;
    float LastServerDataTime() override;
    void SetLastServerDataTime(float seconds) override;
    void ProcessDisconnection() override;
    void UpdateServerInfo() override;
    void CheckPartyLocation() override;
    // The echo to the connected server.
    void PingServer() override;
};

} // namespace vx
