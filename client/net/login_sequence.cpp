#include "client/net/login_sequence.hpp"

#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/client_link.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/shared_groups.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/messages.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/systems/game_save.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace vx {
namespace {

constexpr const char* kMessages = "modClientMessages";

static_assert(std::is_same_v<decltype(msg::MasterList::servers), msg::RecordList<kServerInfoWireSize>>);

tcp::TcpClient& Control() {
    tcp::TcpClient* control = ClientControl();
    if (!control) vb::Raise(vb::ErrObjectRequired, "The connection control is not available");
    return *control;
}

// Runs a handler, reporting its error with the handler's own place; false after one.
template <class F> bool Handled(const char* module, const char* procedure, F&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        ReportError(ErrorReportText(AsRuntimeError(error).description(), module, procedure));
        return false;
    }
}

// On a server the party plays one character, loaded after the log-in. The members leave
// memory only once their records (and a local party's membership, with its leader as the
// character to load again) are stored: internet play writes nothing of the local game, so
// what was unsaved would otherwise be gone. A store that fails leaves the party as it was.
void StorePartyAndCut() {
    const auto& members = Party().PartyCharacters;
    const bool named = std::any_of(members.begin(), members.end(),
                                   [](const CharacterRecord& c) { return !TrimmedName(c.Name).empty(); });
    if (named && !SavePartyAndMembers(true))
        vb::Raise(vb::ErrDeviceIo, "The party could not be saved before the internet game");
    ResetPartyState();
}

// What an internet game collects from its server starts empty, and the maze goes to the
// renderer anew.
void RenewInternetGame() {
    RecordRepliesState& replies = RecordReplies();
    replies.BillboardBounties.clear();
    replies.GuildLogEntries.clear();
    replies.BillboardMessages.clear();
    replies.StoryInfoCache.clear();
    replies.NewsInfoCache.clear();
    replies.NewsCountReply = kNewsCountOpen;
    ResetSharedGroups();
    ViewBridge().DungeonRegistered = false;
}

// The local player is one of the server's users from its log-in on, under its connection id.
void RegisterOwnUser(std::int16_t id) {
    const std::string key = std::to_string(id);
    clsUserInfo& own = GameUsersData().users[key];
    own.Key = key;
    own.Name = NetState().mpPlayerName;
    own.ConnectionID = id;
    own.QVUID = GetQVGUID();
}

// The character last played on a server comes into party entry 0, unless that entry holds a
// character made in this internet game. One that cannot be loaded leaves the entry empty and
// its stored record untouched.
void LoadInternetCharacter(const std::string& ownKey) {
    PartyState& party = Party();
    if (party.Member(0).MultiplayerCharacter != 0) return;
    const std::string name = vb::Trim(ReadSetting("MPCharacter"));
    if (name.empty()) return;
    if (QVcharLoadCharacter(name, 0, false) == 0) return;
    ResetPartyState();
    party.Member(0).Slot = -1;
    if (HasGameUser(ownKey)) GameUser(ownKey).CharName.clear();
    ShowGameMessage("Your internet character \"" + name +
                    "\" could not be loaded: choose or create one to play.");
}

} // namespace

bool SameInstallation(const std::string& a, const std::string& b) {
    const std::string bare = vb::Trim(a);
    return !bare.empty() && bare == vb::Trim(b);
}

bool ConnectToServer(const std::string& address) {
    return Handled("frmMultiPlayer", "ConnectToServer", [&] {
        ConnectionState& state = NetState();
        if (!address.empty()) state.mpServerAddress = address;
        if (!Flags().MultiplayerActive) {
            // Internet play saves nothing to the local files: what is unsaved goes there first,
            // and an internet game does not start over a save that failed.
            if (QVSaveGameData(true) != 0)
                vb::Raise(vb::ErrDeviceIo, "The game data could not be saved before the internet game");
        }
        StorePartyAndCut();
        Flags().MultiplayerActive = true;
        RenewInternetGame();
        state.mpDisconnected = false;
        state.ping.time = -1;
        state.ping.high = -1;
        if (Flags().Connected) return true;
        GameUsersData().users.clear();
        const std::string& text = state.mpServerAddress;
        const std::size_t colon = text.find(':');
        const std::string host = colon == std::string::npos ? text : text.substr(0, colon);
        const std::string port = colon == std::string::npos ? std::to_string(kDefaultServerPort)
                                                            : vb::Trim(text.substr(colon + 1));
        AssignFixed(state.CurrentServerInfo.Address, host, 128);
        state.mpClientState = kConnecting;
        tcp::TcpClient& control = Control();
        control.SetConnected(false);
        control.SetEndOfLine(EndMarkBytes());
        control.SetMarkOnEvenOffsets(true);
        control.SetRemoteHost(vb::Trim(host));
        control.SetRemotePort(static_cast<int>(vb::Val(port)));
        // The system chooses the local port: a fixed or guessed one gains nothing.
        control.SetLocalPort(0);
        control.SetNetworkEnabled(true);
        control.SetConnected(true);
        state.mpLastReceived = vb::MonotonicSeconds();
        return true;
    });
}

void StartConnectWatch(int row) {
    ConnectionState& state = NetState();
    state.Connecting = true;
    state.ConnectStartTime = vb::MonotonicSeconds();
    state.ConnectRowIndex = row;
}

bool ConnectWatchTick() {
    bool running = true;
    Handled("frmMultiPlayer", "timConnect_Timer", [&] {
        ConnectionState& state = NetState();
        if (state.mpDisconnected) {
            running = false;
            return true;
        }
        if (state.mpClientState == kLoggedIn) {
            running = false;
            return true;
        }
        if (vb::MonotonicSeconds() - state.ConnectStartTime > kConnectTimeoutSeconds) {
            // A log-in that stalls ends like a connection that never came: nothing else would
            // end it, and the player would wait without end.
            running = false;
            state.Connecting = false;
            if (ConnectionOpen()) ProcessDisconnection();
            CloseServerConnection();
            ShowGameMessage("Error Connecting to Server -- timeout!");
            return true;
        }
        if (state.mpClientState == kConnecting && ConnectionOpen()) {
            state.Connecting = false;
            state.mpClientState = kBanCheckSent;
            LinkToServer().Send(msg::BanCheck{GetQVGUID()});
        }
        return true;
    });
    return running;
}

bool ProcessCheckBanned(MessageReader& message) {
    return Handled(kMessages, "ProcessCheckBanned", [&] {
        ConnectionState& state = NetState();
        if (state.mpClientState == kNotConnected) return false;
        if (msg::Read<msg::BanCheckAnswer>(message).result.value != 1) {
            // The server keeps a banned client's connection open; it ends here.
            ShowGameMessage("You have been banned from this server!");
            ProcessDisconnection();
            return true;
        }
        if (state.mpClientState != kBanCheckSent) return true;
        state.mpClientState = kVersionSent;
        const SystemHeader& header = System().LoadedSystemHeader;
        LinkToServer().Send(msg::VersionCheck{header.SystemCode, header.SystemVersion, header.SystemName});
        return true;
    });
}

bool ProcessVersion(MessageReader& message) {
    return Handled(kMessages, "ProcessVersion", [&] {
        ConnectionState& state = NetState();
        if (state.mpClientState == kNotConnected) return false;
        const auto accepted = msg::Read<msg::VersionAccepted>(message);
        if (accepted.result.value != 1) {
            // A refusal names the server's system, when it says anything more.
            std::optional<msg::VersionRefused> refused;
            if (message.Has(2)) refused = msg::Read<msg::VersionRefused>(message);
            ShowGameMessage("You are not running the right version for this server!");
            if (refused) {
                if (refused->systemCode != System().LoadedSystemHeader.SystemCode)
                    ShowGameMessage("This server requires the " + refused->systemName + " System!");
                else
                    ShowGameMessage("Server requires at least version " + refused->systemVersion +
                                    " of the " + refused->systemName + " system!");
            }
            ProcessDisconnection();
            return true;
        }
        if (state.mpClientState != kVersionSent) return true;
        state.mpClientState = kLogInSent;
        std::string serverPassword;
        // The password is asked by one field after the result, and nothing more.
        if (accepted.passwordAsked && !message.Has(3))
            serverPassword = qvInputBox("Server Password",
                                        "This server requires a password.  Please enter it:", "", "True");
        LinkToServer().Send(
            msg::LogIn{state.mpPlayerName, GetQVGUID(), state.mpPlayerPassword, serverPassword});
        return true;
    });
}

bool ProcessLogin(MessageReader& message) {
    return Handled(kMessages, "ProcessLogin", [&] {
        ConnectionState& state = NetState();
        if (state.mpClientState == kNotConnected) return false;
        state.mpOwnConnectionID = -1;
        const auto answer = msg::Read<msg::LogInAnswer>(message);
        const std::int32_t result = answer.result.value;
        if (result != 1) {
            ShowGameMessage(result == 3   ? "Name already used by another User/SystemID!  Try another name!"
                            : result == 4 ? "This server requires a password, and it was not provided!"
                                          : "Error processing login!");
            state.mpClientState = kLogInRefused;
            return true;
        }
        if (state.mpClientState != kLogInSent) return true;
        if (!answer.id) message.Fail(2, "no connection id");
        const std::int16_t id = *answer.id;
        ShowGameMessage("You have successfully logged in...");
        state.mpClientState = kLoggedIn;
        state.mpOwnConnectionID = id;
        if (!Flags().Connected) {
            ShowGameMessage("False Connection Detected!");
            ProcessDisconnection();
            return true;
        }
        // The name, password and address book that got in are kept now: closing the window
        // without its save must not lose an identity typed only once.
        WriteMultiDataFile();
        LinkToServer().Send(msg::ServerInfoRequest{});
        LinkToServer().Send(msg::UserListRequest{});
        LinkToServer().Send(msg::GuildSpellTableRequest{});
        RegisterOwnUser(id);
        LoadInternetCharacter(std::to_string(id));
        UpdateServerInfo();
        RebuildGameUsers();
        return true;
    });
}

bool QueryMasterServer() {
    return Handled(kMessages, "QueryMasterServer", [&] {
        ConnectionState& state = NetState();
        tcp::TcpClient& control = Control();
        control.SetConnected(false);
        state.mpDisconnected = false;
        state.MasterServerList.assign(1, ServerInfo{});
        control.SetRemoteHost(vb::Trim(ExtractNullString(state.MasterServerInfo.Address)));
        control.SetRemotePort(
            static_cast<int>(vb::Val(vb::Trim(ExtractNullString(state.MasterServerInfo.Port)))));
        control.SetLocalPort(0);
        control.SetEndOfLine(EndMarkBytes());
        control.SetMarkOnEvenOffsets(true);
        control.SetNetworkEnabled(true);
        state.mpClientState = kMasterQuery;
        control.SetConnected(true);
        return true;
    });
}

bool ProcessMasterList(MessageReader& message) {
    return Handled(kMessages, "ProcessMasterList", [&] {
        ConnectionState& state = NetState();
        if (state.mpClientState == kNotConnected) return false;
        const auto listed = msg::Read<msg::MasterList>(message);
        // Entry 0 stays empty: the list's rows count from 1.
        std::vector<ServerInfo> list(1);
        for (const auto& server : listed.servers.records)
            list.push_back(ServerInfoFromWire(server.bytes));
        state.MasterServerList = std::move(list);
        return true;
    });
}

} // namespace vx
