// The multiplayer client's passes over its connection: the queue pass that hands one received
// message to the dispatcher, and the one place where an internet game ends, whatever ended it,
// putting the client back into single-player order.
#pragma once

#include <functional>
#include <string>

namespace vx {

// What the client drives outside its own layer, handed in by the wiring: the main window's
// connection labels and watch, and taking the player out of play. A step left empty does
// nothing.
struct ClientWindows {
    std::function<void(bool connected, int users)> showConnection;
    std::function<void()> outOfGame; // qvOutOfGame
};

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
int ProcessDisconnection(const ClientWindows& windows);

// UpdateServerInfo: the main window's connection labels shown as the connection stands.
void UpdateServerInfo(const ClientWindows& windows);

} // namespace vx
