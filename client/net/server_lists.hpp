// The lists that show the internet game: the connected server's facts and users in the
// multiplayer window, and the server's users with their characters' state in the main
// window's user list. The lines are made here from the users and the server's record; the
// windows only show them.
#pragma once

#include "client/net/server_info.hpp"
#include "client/rules/game_users.hpp"

#include <map>
#include <string>
#include <vector>

namespace vx {

// UpdateServerInfo's five lines: name, address and version without their trailing fill (a
// 128-character address would scroll the list sideways), the user count with the maximum,
// the system's name and version.
std::vector<std::string> ServerFactLines(const ServerInfo& info);

// UpdateClientConnectedList's lines: "<character> (<name>)", "<None>" for no character,
// "<Unknown>" for a name never filled.
std::vector<std::string> ConnectedUserLines(const std::map<std::string, clsUserInfo>& users);

// UpdatePlayerList's lines: two for each user whose name is filled; the second carries the
// user's connection id.
struct PlayerListLine {
    std::string text;
    std::int32_t itemData = 0;
    bool operator==(const PlayerListLine&) const = default;
};
std::vector<PlayerListLine> PlayerListLines(const std::map<std::string, clsUserInfo>& users);
// The caption of the main window's user list: the server's name and its user count.
std::string PlayerListCaption(const ServerInfo& info);

// A row of the master server's list: version, " - ", "*PW PROT* " for a server with a
// password (never the password itself), the name ("[NONAME]" without one), the users and the
// maximum, the system's name and version.
std::string MasterListLine(const ServerInfo& server);
// lblMSInfo after an answer: "<n> Servers, <users> Players".
std::string MasterListSummary(const std::vector<ServerInfo>& servers);

// The multiplayer window's facts, user count and users refreshed from the connection (the
// facts only while connected, the system's name and version then kept trimmed; nothing while
// the window is not loaded).
void ShowServerInWindow();
void ShowUsersInWindow();

} // namespace vx
