// Connecting to a game server and logging in: the ban check with the installation's
// identifier (21), the game system's identity and version (2), the player's log-in (1), each
// answered before the next goes out; the connect watch that starts it and gives up; and the
// master server's list of game servers (35).
#pragma once

#include "client/protocol/message_reader.hpp"

#include <string>

namespace vx {

// How long a connection or its log-in may take before the watch gives up, in seconds.
inline constexpr double kConnectTimeoutSeconds = 120;
// The port when the address names none.
inline constexpr int kDefaultServerPort = 26000;

// ConnectToServer: starts an internet game with the server at `address` ("host" or
// "host:port"; empty: mpServerAddress). While not connected it opens the connection (local
// port 0: the system chooses) in state 1; the outcome comes through the control's connected
// event. False after an error, which is reported.
bool ConnectToServer(const std::string& address = {});
// What the connect command sets for the watch: it runs from now, for address row `row`.
void StartConnectWatch(int row);
// One tick of the connect watch (every second while it runs); false once it has stopped.
bool ConnectWatchTick();

// The answers of the log-in (codes 21, 2 and 1) and of the master server (35): false in
// state 0 and after an error, which is reported.
bool ProcessCheckBanned(MessageReader& message);
bool ProcessVersion(MessageReader& message);
bool ProcessLogin(MessageReader& message);
bool ProcessMasterList(MessageReader& message);
// Connects to the master server for its list (state 7); its connected event sends (35, 35).
bool QueryMasterServer();

// Whether two installation identifiers name the same installation: a blank one names nobody.
bool SameInstallation(const std::string& a, const std::string& b);

} // namespace vx
