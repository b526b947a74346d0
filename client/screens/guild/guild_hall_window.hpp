// The client's GuildHallScreen: the guild hall redrawn for the active character.
#pragma once

#include "client/rules/party_windows.hpp"

namespace vx::screens {

class GuildHallWindow : public GuildHallScreen {
  public:
    // Refreshed only while the hall is loaded.
    void RefreshGuildHall() override;
};

} // namespace vx::screens
