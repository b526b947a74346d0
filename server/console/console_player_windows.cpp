/*
 * Passes each player command straight to the function that opens the matching window, and closes
 * three console windows in one call; the class keeps no state itself.
 */
#include "server/console/console_player_windows.hpp"

#include "server/console/frm_character_view.hpp"
#include "server/console/frm_data_manager.hpp"
#include "server/console/frm_parties.hpp"

namespace vx::server {

void ConsolePlayerWindows::ShowParties() {
    OpenPartiesWindow();
}

void ConsolePlayerWindows::ViewCharacter(std::int32_t connectionId) {
    OpenCharacterViewWindow(connectionId);
}

void ConsolePlayerWindows::UnloadPlayerWindows() {
    UnloadPartiesWindow();
    UnloadCharacterView();
    UnloadDataManager();
}

} // namespace vx::server
