/*
 * Turns server and user records into lines of text and shows them in the multiplayer window and in
 * the main window's user list. The functions that build lines change nothing; they take their
 * records as arguments. ShowServerInWindow, ShowUsersInWindow and UpdatePlayerList fetch the
 * current state, call them and pass the lines on. Two of these also trim texts in
 * CurrentServerInfo, which the whole client shares.
 */
#include "client/net/server_lists.hpp"

#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// A fixed-width text never filled starts with a NUL character.
bool Unset(const std::string& text) {
    // An empty text does not count as unset, so callers that care test for it separately.
    return !text.empty() && text.front() == '\0';
}

std::string Bare(const std::string& text) {
    return vb::Trim(ExtractNullString(text));
}

std::string GuildName(std::int16_t guild) {
    const auto& guilds = RulesData().GuildTable;
    // A guild outside the table gives an empty name instead of an error, so the player's line
    // still shows the level and hits.
    if (guild < 0 || static_cast<std::size_t>(guild) >= guilds.size()) return {};
    return vb::Trim(guilds[static_cast<std::size_t>(guild)].Name);
}

std::string AlignmentLetter(std::int16_t alignment) {
    if (alignment < 0 || static_cast<std::size_t>(alignment) >= AlignmentNames.size()) return {};
    return std::string(AlignmentNames[static_cast<std::size_t>(alignment)].substr(0, 1));
}

// A shown text of the connected server is kept as shown: without its surrounding blanks. A
// text never filled keeps its mark, so it still reads as unset.
void KeepTrimmed(std::string& text) {
    if (!Unset(text)) text = Bare(text);
}

// Whether the main window's list is being filled: a call that arrives meanwhile does nothing.
bool& Filling() {
    static bool filling = false; // not game state: a guard of the running call
    return filling;
}

} // namespace

std::vector<std::string> ServerFactLines(const ServerInfo& info) {
    return {
        "Name: " + vb::RTrim(ExtractNullString(info.ServerName)),
        "Address: " + vb::RTrim(ExtractNullString(info.Address)),
        "Version: " + vb::RTrim(ExtractNullString(info.Version)),
        "Users: " + std::to_string(info.NumUsers) + "(" + std::to_string(info.MaxPlayers) + ")",
        "System Info: " + Bare(info.SystemName) + "(" + Bare(info.SystemVersion) + ")",
    };
}

// Lines follow the map's order, which compares keys as text: "10" comes before "2".
std::vector<std::string> ConnectedUserLines(const std::map<std::string, clsUserInfo>& users) {
    std::vector<std::string> lines;
    for (const auto& [key, user] : users) {
        const std::string name = user.Name.empty() || Unset(user.Name) ? "<Unknown>" : user.Name;
        if (user.CharName.empty() || Unset(user.CharName))
            lines.push_back("<None> (" + name + ")");
        else
            lines.push_back(user.CharName + " (" + name + ")");
    }
    return lines;
}

// Each listed user gives two lines. The first carries 0 and the second the connection id, so only
// the second line leads back to the player.
std::vector<PlayerListLine> PlayerListLines(const std::map<std::string, clsUserInfo>& users) {
    std::vector<PlayerListLine> lines;
    for (const auto& [key, user] : users) {
        // A NUL anywhere in the user's name leaves the user out altogether. In the character's
        // name it only changes the heading to the user's name in angle brackets.
        if (user.Name.find('\0') != std::string::npos) continue;
        const std::string character = Bare(user.CharName);
        if (user.CharName.find('\0') != std::string::npos || character.empty())
            lines.push_back({"<" + Bare(user.Name) + ">", 0});
        else
            lines.push_back({character + " (" + Bare(user.Name) + ")", 0});
        // For level 12 with 30 of 45 hits the line ends in "(12) 30/45".
        if (user.InGame)
            lines.push_back({"  " + AlignmentLetter(user.Alignment) + " " + GuildName(user.Guild) + " (" +
                                 std::to_string(user.Level) + ") " + std::to_string(user.Hits) + "/" +
                                 std::to_string(user.MaxHits),
                             user.ConnectionID});
        else
            lines.push_back({"(Not yet in game)", user.ConnectionID});
    }
    return lines;
}

std::string MasterListLine(const ServerInfo& server) {
    std::string line = ExtractNullString(server.Version) + " - ";
    // The mark depends on the password having text left after trimming; the password itself is
    // never put in the line.
    if (!Bare(server.ServerPassword).empty()) line += "*PW PROT* ";
    const std::string name = Bare(server.ServerName);
    line += name.empty() || Unset(server.ServerName) ? std::string("[NONAME] ") : name + " ";
    line += " (" + std::to_string(server.NumUsers) + "/" + std::to_string(server.MaxPlayers) + ") ";
    line += Bare(server.SystemName) + "(" + Bare(server.SystemVersion) + ")";
    return line;
}

std::string MasterListSummary(const std::vector<ServerInfo>& servers) {
    // Summed as int: the counts are 16-bit, and the total of many servers can pass 32767.
    int users = 0;
    for (const ServerInfo& server : servers)
        users += server.NumUsers;
    return std::to_string(servers.size()) + " Servers, " + std::to_string(users) + " Players";
}

std::string PlayerListCaption(const ServerInfo& info) {
    return Bare(info.ServerName) + " (" + std::to_string(info.NumUsers) + " Users)";
}

void ShowServerInWindow() {
    MultiplayerWindowLink& window = MultiplayerWindowView();
    if (!window.Loaded()) return;
    ServerInfo& info = NetState().CurrentServerInfo;
    // Without a connection only the user count is shown.
    if (Flags().Connected) {
        window.ShowServerFacts(ServerFactLines(info));
        // Trimmed in the shared record, after the lines are made. From here on the text can be
        // shorter than its fixed 64 characters.
        KeepTrimmed(info.SystemName);
        KeepTrimmed(info.SystemVersion);
    }
    window.ShowUserCount(info.NumUsers);
}

void ShowUsersInWindow() {
    MultiplayerWindowLink& window = MultiplayerWindowView();
    if (window.Loaded()) window.ShowConnectedUsers(ConnectedUserLines(GameUsersData().users));
}

bool NetUsersLink::UpdatePlayerList() {
    // A call that arrives while the list is being filled would clear it halfway, so it is turned
    // away.
    if (Filling()) return false;
    MainWindowHooks& main = MainWindow();
    // Tested before the guard is set, so this early return leaves nothing to undo.
    if (main.ActiveItemFrame() != 3 || !main.UserListShown()) return false;
    Filling() = true;
    // Clears the guard on every way out, an exception included. Left set, it would make every
    // later update return false.
    struct Clear {
        ~Clear() { Filling() = false; }
    } clear;
    // Lines are only added below, so without this the earlier ones would stay and players would
    // show twice.
    main.ClearUserList();
    ServerInfo& info = NetState().CurrentServerInfo;
    main.SetUserListInfo(PlayerListCaption(info));
    KeepTrimmed(info.ServerName);
    for (const PlayerListLine& line : PlayerListLines(GameUsersData().users))
        main.AddUserListLine(line.text, line.itemData);
    return true;
}

} // namespace vx
