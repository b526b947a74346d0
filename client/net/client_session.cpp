#include "client/net/client_session.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "client/data/base_data_files.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/monsters/group_state_file.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_lists.hpp"
#include "client/net/shared_groups.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/types.hpp"

namespace vx {
namespace {

ClientSessionState& Storage() {
    static ClientSessionState state;
    return state;
}

bool Loaded(forms::Form* form) {
    return form != nullptr && forms::IsFormLoaded(*form);
}

forms::Form* MainMenu() {
    for (forms::Form* form : forms::Forms())
        if (form->Name() == "frmMenu") return form;
    return nullptr;
}

// Every loaded window but the main window, the multiplayer window, the main menu and the
// dungeon window; one that refuses to go is left.
void UnloadOtherWindows() {
    const std::vector<forms::Form*> loaded = forms::Forms();
    const forms::Form* kept[] = {forms::MainMdiForm(), MultiplayerWindowView().Window(), MainMenu(),
                                 DungeonScreen().Form()};
    for (forms::Form* form : loaded) {
        if (std::find(std::begin(kept), std::end(kept), form) != std::end(kept) ||
            !forms::IsFormLoaded(*form))
            continue;
        try {
            form->Unload();
        } catch (const std::exception&) {
            // A window that fails to unload stays; the others still go.
        }
    }
}

// One of the base tables read again from the game system's file; a failure is reported and
// the others are still read.
void ReadAgain(const std::string& file, const std::string& failure) {
    try {
        if (qvReadDataFile(file) == 0) return;
    } catch (const std::exception&) {
        // Reported below like a refused file.
    }
    ReportError(failure);
}

int EndConnection() {
    auto& flags = Flags();
    MainWindow().StopMultiplayerTimer();
    Party().PartyInfo.SetMembers({});
    ConnectionState& net = NetState();
    flags.ConnectionLost = true;
    net.mpDisconnected = true;
    flags.Connected = false;
    net.ring.Reset();
    if (net.mpClientState == kMasterQuery) {
        net.mpClientState = kNotConnected;
        MultiplayerWindowView().UpdateControls();
        return 0;
    }
    net.mpClientState = kNotConnected;
    ShowGameMessage("You have been disconnected from the Server!");
    // What waited for other players' answers comes back before the players go.
    ForgetAllRequests();
    auto& users = GameUsersData().users;
    if (flags.RendererDataLoaded)
        for (const auto& [key, user] : users)
            if (user.PlayerObjectID > 0) Users().DeletePlayerObject(key);
    users.clear();
    ResetSharedGroups();
    // The server's record is kept (its name and address), but a server that is gone has no
    // users this client knows of: the windows show none.
    net.CurrentServerInfo.NumUsers = 0;
    CloseServerConnection();
    DoMPEvents();
    if (forms::MdiForm* main = forms::MainMdiForm(); main && main->WindowState() == forms::vbMinimized)
        main->SetWindowState(forms::vbNormal);
    UpdateServerInfo();
    MultiplayerWindowView().UpdateControls();
    if (DungeonScreen().Activated() && Loaded(DungeonScreen().Form()) && DungeonScreen().Form()->Visible())
        DungeonScreen().DeactivateDungeon();
    Service<ClientWindows>().OutOfGame();
    const bool tell = !flags.ShuttingDown && !Loaded(MultiplayerWindowView().Window());
    flags.MultiplayerActive = false;
    QVReadMonGroupFile();
    UnloadOtherWindows();
    if (Loaded(MainMenu())) QVcharUnloadCharacter(0);
    // A new connection made during the waits above keeps its own state.
    if (!flags.Connected) {
        net.mpClientState = kNotConnected;
        MainWindow().StopMultiplayerTimer();
        RebuildGameUsers();
        ReadAgain(StoreFileName(), "Error reading store file from Disconnection!");
        ReadAgain(CompanionStoreFileName(), "Error reading confinement store file from Disconnection!");
        ReadAgain(GuildSpellsFileName(), "Error reading guild spells file from Disconnection!");
        ReadAgain(kGuildMastersFile, "Error reading guildmaster file from Disconnection!");
        // The single-player maze goes to the renderer again on the next dungeon entry.
        ViewBridge().DungeonRegistered = false;
    }
    // Told once the client is back in single-player order, and not waited on: the end comes
    // from a network event, outside anything the player does.
    if (tell) qvNotice("You have been disconnected from the server!", "Disconnected!");
    return -1;
}

} // namespace

ClientSessionState& ClientSession() {
    return Storage();
}

void ResetClientSession() {
    Storage() = ClientSessionState{};
}

VX_GAME_STATE_PART(Session, Net, "client session", ResetClientSession)
VX_DEFINE_SERVICE(ClientWindows, ClientWindows)

bool ProcessClientQueue() {
    auto& session = Storage();
    if (session.queueBusy) return false;
    session.queueBusy = true;
    bool took = false;
    RunReported("modAutomap", "ProcessClientQueue", [&] {
        std::u16string message;
        took = TakeQueuedMessage(message);
        if (took) ProcessMessageFromServer(std::move(message));
    });
    session.queueBusy = false;
    return took;
}

int ProcessDisconnection() {
    auto& session = Storage();
    if (session.disconnecting) return -1;
    session.disconnecting = true;
    int result = 0;
    try {
        result = EndConnection();
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "modClient", "ProcessDisconnection");
    }
    session.disconnecting = false;
    return result;
}

void UpdateServerInfo() {
    RunReported("modClient", "UpdateServerInfo", [&] {
        Service<ClientWindows>().ShowConnection(Flags().Connected, NetState().CurrentServerInfo.NumUsers);
        ShowServerInWindow();
    });
}

} // namespace vx
