// The client's one connection to a game server (or, for a moment, to the master server):
// its log-in state, the receive ring, the server's description and the connect watch. One
// state object, reset with the game state.
//
// The connection flags go by meaning (their names cross between the two pieces of the
// client's description): "the TCP connection is up" is Flags().Connected, read above the rules
// as UsersLink::MultiplayerMode(); "play on a game server runs" is Flags().MultiplayerActive
// (what the connection side calls MultiplayerGame); "the party plays an internet character" is
// UsersLink::MultiplayerGame() (MPCharacterMode), kept here as characterMode.
#pragma once

#include "client/net/receive_ring.hpp"
#include "client/net/server_info.hpp"
#include "client/net/user_record.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// mpClientState.
enum ClientStateValue : std::int32_t {
    kNotConnected = 0,
    kConnecting = 1,   // connection started, ban check not yet sent
    kBanCheckSent = 2, // "21" sent
    kVersionSent = 3,  // "2" sent
    kLogInSent = 4,    // "1" sent
    kLoggedIn = 5,
    kMasterQuery = 7,
    kLogInRefused = 8,
};

// The ping of the connection: PingTarget (the address book row pinged, -1 the connected
// server), PingSentAt (Timer seconds), PingTime and PingHigh (ms; -1 before the first reply
// of a connection), PingWarnThreshold (ms).
struct PingState {
    std::int16_t target = -1;
    float sentAt = 0;
    float time = 0;
    float high = -1;
    float warnThreshold = 0;
};

struct ConnectionState {
    std::int32_t mpClientState = kNotConnected;
    bool mpDisconnected = false;
    // Monotonic seconds (vb::MonotonicSeconds) when the last server message was taken.
    double mpLastReceived = 0;
    std::int16_t mpOwnConnectionID = -1;
    std::int16_t mpUserCount = 0;
    std::string mpServerAddress;
    ServerInfo CurrentServerInfo;
    // The master server's address and port (port "25537" unless set), and its last list
    // (entry 0 holds nothing).
    ServerInfo MasterServerInfo = [] {
        ServerInfo info;
        AssignFixed(info.Port, "25537", 5);
        return info;
    }();
    std::vector<ServerInfo> MasterServerList = std::vector<ServerInfo>(1);
    bool characterMode = false;
    ReceiveRing ring;
    PingState ping;
    // The connect watch: running, its start (monotonic seconds) and the address row chosen.
    bool Connecting = false;
    double ConnectStartTime = 0;
    int ConnectRowIndex = -1;
    // The player's name and password the log-in sends.
    std::string mpPlayerName;
    std::string mpPlayerPassword;
    // The player's record as the last change list compared it (all zero before the first).
    UserRecord LastSentUserRecord;
};

ConnectionState& NetState();
void ResetConnectionState();

// The connection watch of the main window counts silence in seconds of the day: the time of
// day the server last sent data (0 until then), and setting it (kept on the monotonic clock).
float LastServerDataTime();
void SetLastServerDataTime(float seconds);

} // namespace vx
