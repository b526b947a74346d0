// The console windows the main window's "&Players" menu and the status window's user commands
// open. They lie above the shell: nothing opens them until the console installs its own.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <cstdint>

namespace vx::server {

class PlayerWindows {
  public:
    virtual ~PlayerWindows() = default;
    // "&Parties": the current parties.
    virtual void ShowParties();
    // "&View Character": the character of the connection's user.
    virtual void ViewCharacter(std::int32_t connectionId);
    // Before the main window goes: the console's windows live inside it.
    virtual void UnloadPlayerWindows() {}
};

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::PlayerWindows);
} // namespace vx
