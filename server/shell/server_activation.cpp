/*
 * Switches the server on and off and keeps its status display in step. ActivateServer starts the
 * dungeon, asks for a master address if none was set, binds the socket and only then lists the
 * server; DeactivateServer stops the dungeon, unbinds and withdraws the listing. Both reach the
 * dungeon, socket and listing through service slots, and the default dungeon, records and listing
 * are defined here. UpdateServerStatus refreshes the shared status text and whichever windows are
 * loaded.
 */
#include "server/shell/server_activation.hpp"

#include "server/shell/frm_configure.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
VX_DEFINE_SERVICE(server::ServerDungeon, server::ServerDungeon)
VX_DEFINE_SERVICE(server::ServerUserRecords, server::ServerUserRecords)
VX_DEFINE_SERVICE(server::ServerBoardRecords, server::ServerBoardRecords)
VX_DEFINE_SERVICE(server::MasterServerListing, server::MasterServerListing)
VX_GAME_STATE_PART(Session, App, "server status", server::ResetServerStatusState)
} // namespace vx

namespace vx::server {
namespace {

bool MasterAddressSet() {
    return !vb::Trim(ExtractNullString(Settings().MasterServerInfo.Address)).empty();
}

} // namespace

// NotAvailable lets activation go on; ActivateServer gives up on Failed alone.
DungeonStart ServerDungeon::InitializeServerDungeon() {
    AddProcess("The server dungeon is not available: no monsters are generated");
    return DungeonStart::NotAvailable;
}

void ServerUserRecords::ReadUserFiles() {
    AddProcess("Reading the users and banned users is not available");
}

void ServerBoardRecords::ReadBoardFiles() {
    AddProcess("Reading the bounties, billboard and guild log is not available");
}

void MasterServerListing::ConnectMasterServer(int) {
    // Silent without an address, since nothing would have been contacted then.
    if (MasterAddressSet()) AddProcess("Listing at the master server is not available");
}

ServerStatusState& StatusState() {
    static ServerStatusState state;
    return state;
}

void ResetServerStatusState() {
    // Assigns in place, so references from StatusState stay valid; configureOnBindFailure returns
    // to true.
    StatusState() = ServerStatusState{};
}

std::string ServerStatusText() {
    const bool active = Service<ServerControl>().Listening();
    // The second line shows the address and port from Info(), not the port the control reports, so
    // it reads the same while the server is stopped.
    return std::string(active ? "SERVER IS ACTIVE" : "SERVER IS NOT ACTIVE") +
           "\r\nBound port: " + vb::Trim(ExtractNullString(Info().Address)) + ":" +
           vb::Trim(ExtractNullString(Info().Port));
}

bool UpdateServerStatus() {
    StatusState().statusBox = ServerStatusText();
    if (MainWindowLoaded()) MainWindow().txtLocalIP.SetText(StatusState().statusBox);
    if (StatusWindowLoaded()) StatusWindow().UpdateStatus();
    return true;
}

bool ActivateServer() {
    auto& control = Service<ServerControl>();
    if (control.Listening()) return true;
    if (Service<ServerDungeon>().InitializeServerDungeon() == DungeonStart::Failed) {
        ReportServerError("Error initializing Server Dungeon File!");
        return false;
    }
    const std::string address = vb::Trim(ExtractNullString(Info().Address));
    const std::string port = vb::Trim(ExtractNullString(Info().Port));
    try {
        // The answer is ignored: a declined or unsaved address does not keep the server from
        // listening.
        if (Settings().MasterServerInfo.Address.front() == '\0')
            Service<MasterServerListing>().ConfigureMasterServer();
        // A port text that is no number raises here, before the transport or the socket is
        // touched, and ends in ShowError below.
        const vb::Long portNumber = vb::CLng(std::string_view(port));
        Service<ServerTransport>().Activating();
        control.Listen(address, portNumber);
    } catch (const std::exception& error) {
        const vb::RuntimeError err = AsRuntimeError(error);
        if (err.number() != kErrAddressNotAvailable) {
            ShowError(ServerErrorText(err, "ActivateServer"));
            return false;
        }
        // The dungeon started above keeps running: only the address is wrong.
        forms::MsgBox("The address of " + address + ":" + port +
                          " is not available.  Activating configuration.",
                      kBoxExclamation, "Warning!");
        // The dialog is modal, so this call waits for it, and it still answers false afterwards.
        if (StatusState().configureOnBindFailure) {
            FrmConfigure dialog;
            dialog.Show(forms::vbModal);
        }
        UpdateServerStatus();
        return false;
    }
    forms::DoEvents();
    Service<MasterServerListing>().ConnectMasterServer(0);
    UpdateServerStatus();
    return true;
}

bool DeactivateServer() {
    return AnswerOrShowError("DeactivateServer", false, [] {
        Service<ServerDungeon>().StopCombatTimer();
        // A dungeon that fails to stop is reported in a box, and the shutdown goes on to the
        // socket and the listing.
        if (!Service<ServerDungeon>().DeinitializeServerDungeon())
            forms::MsgBox("Error deinitializing the server dungeon!", kInformation, "Error!");
        auto& control = Service<ServerControl>();
        if (control.Listening()) {
            control.StopListening();
            Service<ServerTransport>().Deactivated();
            UpdateServerStatus();
        }
        // No one is connected to a server that does not listen.
        Info().NumUsers = 0;
        // The removal is asked for even when the server was not listening.
        Service<MasterServerListing>().ConnectMasterServer(-1);
        return true;
    });
}

} // namespace vx::server
