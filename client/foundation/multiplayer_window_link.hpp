// What the multiplayer window shows (frmMultiPlayer, a screen above this layer): the window
// declares nothing of its own to the client; the multiplayer client, and the maze when it
// saves single-player data, reach it through this slot, which the wiring fills with the window.
// The default is a window that is never loaded: every display call does nothing.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
class Form;
}

namespace vx {

class MultiplayerWindowLink {
  public:
    virtual ~MultiplayerWindowLink() = default;
    // The window (null without one); the calls below do nothing while it is not loaded.
    virtual forms::Form* Window() { return nullptr; }
    virtual bool Loaded() { return false; }
    // A line of internet play in the message list (wrapped at the list's width).
    virtual void AddMessage(const std::string& /*text*/) {}
    // UpdateControls: the master-server label, the enabling and button 0's picture.
    virtual void UpdateControls() {}
    // UpdateAddressList: the address book's rows again.
    virtual void UpdateAddressList() {}
    // The connected server's facts, its user count and its users (lines made by the client).
    virtual void ShowServerFacts(const std::vector<std::string>& /*lines*/) {}
    virtual void ShowUserCount(int /*users*/) {}
    virtual void ShowConnectedUsers(const std::vector<std::string>& /*lines*/) {}
    // The ping label ("Last Ping " + ms + "ms") and the pinged address row; false while the
    // window is not loaded.
    virtual bool ShowPing(std::int32_t /*milliseconds*/, int /*row*/) { return false; }
    // Pinging is off for this run: the ping label says so and `why` goes to the message list;
    // false while the window is not loaded.
    virtual bool ShowPingUnavailable(const std::string& /*why*/) { return false; }
};
VX_DECLARE_SERVICE(MultiplayerWindowLink);

inline MultiplayerWindowLink& MultiplayerWindowView() {
    return Service<MultiplayerWindowLink>();
}

} // namespace vx
