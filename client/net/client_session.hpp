// The multiplayer client's passes over its connection: the queue pass that hands one received
// message to the dispatcher, and the one place where an internet game ends, whatever ended it,
// putting the client back into single-player order.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <string>

namespace vx {

// What the multiplayer client drives above its own layer: the main window's connection labels
// and watch, and taking the player out of play. The main window answers (installed by the
// wiring); the default, with no windows, does nothing.
class ClientWindows {
  public:
    virtual ~ClientWindows() = default;
    // The connection labels shown as the connection stands, with the number of users online.
    virtual void ShowConnection(bool /*connected*/, int /*users*/) {}
    // The ping in milliseconds, shown while the multiplayer window does not show it.
    virtual void ShowPing(int /*milliseconds*/) {}
    // qvOutOfGame: the player is taken out of play.
    virtual void OutOfGame() {}
};
VX_DECLARE_SERVICE(ClientWindows);

struct ClientSessionState {
    bool queueBusy = false;     // a queue pass is handing a message to the dispatcher
    bool disconnecting = false; // ProcessDisconnection runs (it waits in boxes and pumps)
};
ClientSessionState& ClientSession();
void ResetClientSession();

// ProcessClientQueue: takes at most one complete message from the receive ring and hands it
// to the dispatcher; true when it did. A pass inside a handler's nested pump returns false at
// once: the next message waits until the handler is done.
bool ProcessClientQueue();

// ProcessDisconnection: -1 when the single-player order was restored or when it was already
// running; 0 after the short path of a master-server query or after a reported error.
int ProcessDisconnection();

// UpdateServerInfo: the main window's connection labels shown as the connection stands.
void UpdateServerInfo();

} // namespace vx
