/*
 * Shows the multiplayer connection on the main window and passes the end of a game on to
 * qvOutOfGame. Losing the connection only hides the two labels: the return comes before the timer
 * is touched, so a running timer keeps running.
 */
#include "client/screens/main/main_client_windows.hpp"

#include "client/foundation/text_rules.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/startup/play_session.hpp"

namespace vx::screens {

void MainClientWindows::ShowConnection(bool connected, int users) {
    form_.lblConnection.SetVisible(connected);
    form_.lblPing.SetVisible(connected);
    if (!connected) return;
    form_.timMultiplayer.SetEnabled(true);
    form_.lblConnection.SetCaption(CountOf(users, "user", "users") + " online");
}

void MainClientWindows::ShowPing(int milliseconds) {
    form_.lblPing.SetCaption(std::to_string(milliseconds) + "ms");
}

void MainClientWindows::OutOfGame() {
    qvOutOfGame();
}

} // namespace vx::screens
