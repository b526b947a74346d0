/*
 * Ends the server: a close request is confirmed where someone can answer, then connections are
 * closed, files saved and the server deactivated, in that order.
 */
#include "server/shell/server_shutdown.hpp"

#include "client/foundation/main_window_hooks.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_saving.hpp"

#include "platform/forms/form.hpp"
#include "platform/forms/types.hpp"

namespace vx::server {

bool ShutdownServer() {
    return AnswerOrShowError("modServer:ShutdownServer", false, [] {
        RunState().ServerShuttingDown = true;
        Service<ServerControl>().CloseConnections();
        // Saving now would write the records in memory over the files just restored.
        if (!RunState().RestoredFiles) SaveServerData();
        DeactivateServer();
        return true;
    });
}

bool QueryCloseServer(UnloadMode mode) {
    // A close from code skips the question and ShutdownServer alike, so nothing is saved on this
    // path.
    if (mode == UnloadMode::FromCode) return true;
    if (!RunState().Unattended && forms::MsgBox("Are you sure you want to close the server?", forms::vbYesNo,
                                                "Close Server") != forms::vbYes)
        return false;
    // The result is not used: the window closes even when the shutdown reported an error.
    ShutdownServer();
    return true;
}

bool CloseMainWindow(UnloadMode mode) {
    if (MainWindowLoaded()) return MainWindow().Unload(static_cast<int>(mode));
    if (!QueryCloseServer(mode)) return false;
    // With no main window there is no Unload to end the loop, so the request is set here.
    RunState().QuitRequested = true;
    return true;
}

} // namespace vx::server
