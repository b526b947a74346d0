/*
 * Answers the parties and character commands with a "not available" notice until another
 * implementation takes the service slot.
 */
#include "server/shell/player_windows.hpp"

#include "server/shell/frm_main.hpp"

namespace vx {
VX_DEFINE_SERVICE(server::PlayerWindows, server::PlayerWindows)
} // namespace vx

namespace vx::server {

void PlayerWindows::ShowParties() {
    CommandNotAvailable("The parties window");
}

void PlayerWindows::ViewCharacter(std::int32_t) {
    CommandNotAvailable("The character view");
}

} // namespace vx::server
