// The log-in: the ban check (21), the log-in proper (1) with its registration check, the
// welcome (23), and bans that end the banned installation's live connections.
//
// A log-in is served only to a connection that passed the ban check and the version check
// and names in its log-in the installation id it gave to the ban check; a connection over the
// players' limit (logged-in connections, at most 16), a banned installation, a name of the
// administrator's ("#...") or of another installation's registration without its password,
// and a wrong server password are each told and closed. The passwords are compared with their
// hashes and never kept.
#pragma once

#include "server/net/client_dispatch.hpp"
#include "server/records/user_registry.hpp"

#include <cstdint>
#include <string>

namespace vx::server {

// The most players a server takes, whatever its settings say.
inline constexpr int kMostPlayers = 16;
// The window of the log-in attempt limit, in seconds.
inline constexpr double kLoginAttemptWindow = 60;

// ProcessCheckForBan: (21, 1) and the check recorded, or (21, 2) and the connection ended.
void ProcessCheckForBan(ClientMessage& message);
// Code 1.
void ProcessLogin(ClientMessage& message);
// -1 (true) when the name may be used from this installation; false after the refusal
// (1, 3) was sent.
bool ProcessUserRegistration(std::int32_t id, const std::string& name, const std::string& qvuid,
                             const std::string& password);
// (23, WelcomeText) unless the text is empty.
bool SendWelcomeMessage(std::int32_t id);

// monBanUser without its boxes: adds the ban, then every logged-in connection of the
// installation gets (22, reason) and is ended.
BanResult BanUser(const BannedUser& ban);

// Codes 1 and 21.
void InstallLoginHandlers();

} // namespace vx::server
