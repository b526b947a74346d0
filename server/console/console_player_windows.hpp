// The console's answer to the shell's player commands: "&Parties" opens the Current Parties
// window, "&View Character" the Character Viewer on the chosen connection.
#pragma once

#include "server/shell/player_windows.hpp"

namespace vx::server {

class ConsolePlayerWindows : public PlayerWindows {
  public:
    void ShowParties() override;
    void ViewCharacter(std::int32_t connectionId) override;
    // The parties window, the viewer and the data manager.
    void UnloadPlayerWindows() override;
};

} // namespace vx::server
