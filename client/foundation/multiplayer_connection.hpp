// What the main window's connection events need of the multiplayer client beyond its hooks:
// the client's state, its connection, its receive queue, its ping state and its address book.
// Without a client each call answers that nothing was done.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class MultiplayerConnection {
  public:
    virtual ~MultiplayerConnection() = default;
    // mpClientState (1 connecting, 5 logged in, 7 master-server query); 0 without a client.
    virtual int ClientState() { return 0; }
    // Whether the TCP control holds an open connection.
    virtual bool ConnectionOpen() { return false; }
    // ServerConnected set when a connection succeeds; false when there is no client to set.
    virtual bool SetServerConnected(bool /*on*/) { return false; }
    // mpQueueMessage: received text for the receive queue, `partial` when the line goes on in
    // the next chunk; false when there is no queue to take it.
    virtual bool mpQueueMessage(const std::u16string& /*text*/, bool /*partial*/) { return false; }
    // PingTarget, PingSentAt (Timer seconds), PingTime and PingHigh (ms; -1 before the first
    // reply of a connection), PingWarnThreshold (ms).
    struct PingState {
        std::int16_t target = -1;
        float sentAt = 0;
        float time = 0;
        float high = -1;
        float warnThreshold = 0;
    };
    // Null without a client.
    virtual PingState* Ping() { return nullptr; }
    // The address book entry's last ping (ms) and its date; false when there is no such entry.
    virtual bool SetAddressPing(int /*index*/, std::int32_t /*milliseconds*/, double /*date*/) {
        return false;
    }
    // The multiplayer window's ping label and address book line; false while it is not loaded.
    virtual bool ShowMultiplayerPing(std::int32_t /*milliseconds*/, int /*target*/) { return false; }
};
VX_DECLARE_SERVICE(MultiplayerConnection);

} // namespace vx
