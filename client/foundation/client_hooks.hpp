// What the foundation calls of the multiplayer client, with one slot (service_slot.hpp).
// The default describes a client without a connection; the wiring installs the multiplayer
// client's implementation, tests install fakes with ScopedService. The other subsystems the
// foundation calls have a header each beside this one (main_window_hooks.hpp, maze_hooks.hpp...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

namespace forms {
class Form;
class MdiForm;
class Visual;
} // namespace forms

namespace vx {

// A companion of a user known to the client: its monster number and the renderer object of
// its figure (0 when it has none).
struct CompanionFigure {
    std::int16_t CompType = 0;
    std::int32_t ObjectID = 0;
};

// The multiplayer client.
class MultiplayerHooks {
  public:
    virtual ~MultiplayerHooks() = default;
    // Takes at most one message from the receive ring and processes it; true when it did.
    virtual bool ProcessClientQueue() { return false; }
    // The Refresh method of the main window's TCP control.
    virtual void RefreshConnection() {}
    // The user number the server gave at log-in; -1 until then.
    virtual int OwnUserNumber() { return -1; }
    // The name field of the connected server's listing (64 characters); empty without one.
    virtual std::string ServerName() { return {}; }
    // A line of internet play: into the message log in play, else the multiplayer window's
    // message list.
    virtual void ShowGameMessage(const std::string& /*text*/) {}
    // Ends the multiplayer session while connected (which takes the player out of play).
    virtual void DisconnectFromServer() {}
    // The companions of a user of the session: how many, and removing them all.
    virtual int CompanionCount(const std::string& /*userKey*/) { return 0; }
    virtual void DeleteCompanions(const std::string& /*userKey*/) {}
    // The companion in a slot is in the user's collection with a figure (CompType not -1).
    virtual bool HasCompanion(const std::string& /*userKey*/, int /*slot*/) { return false; }
    // The companions of every user of SessionUsers (the party's own members among them), user
    // by user in order.
    virtual std::vector<std::vector<CompanionFigure>> SessionCompanions() { return {}; }
    // The renderer dropped every object: the users' and companions' figures are forgotten (made
    // anew when the users are shown again).
    virtual void ForgetSessionFigures() {}
    // The connection watch of the main window. PingServer: an echo to the server's host for
    // the ping label. The time of day (seconds) the server last sent data; 0 until then.
    virtual void PingServer() {}
    virtual float LastServerDataTime() { return 0; }
    virtual void SetLastServerDataTime(float /*seconds*/) {}
    // ProcessDisconnection: the connection ended, the local stores read again, the watch
    // stopped; UpdateServerInfo: the server's data shown again; CheckPartyLocation: the
    // player told where the party leader is.
    virtual void ProcessDisconnection() {}
    virtual void UpdateServerInfo() {}
    virtual void CheckPartyLocation() {}
};

VX_DECLARE_SERVICE(MultiplayerHooks);

inline MultiplayerHooks& Multiplayer() {
    return Service<MultiplayerHooks>();
}

} // namespace vx
