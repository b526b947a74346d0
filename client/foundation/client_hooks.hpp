// What the folders below net (foundation, presentation, spells, startup) call of the
// multiplayer client, with one slot (service_slot.hpp); the folders above net call it directly.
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
    // A line of internet play: into the message log in play, else the multiplayer window's
    // message list.
    virtual void ShowGameMessage(const std::string& /*text*/) {}
    // Ends the multiplayer session while connected (which takes the player out of play).
    virtual void DisconnectFromServer() {}
};

VX_DECLARE_SERVICE(MultiplayerHooks);

inline MultiplayerHooks& Multiplayer() {
    return Service<MultiplayerHooks>();
}

} // namespace vx
