// Many protocol clients on one thread against one game server: players who log in and trade
// gifts (request and answer relays), chat and move at a player's pace, and extra clients that
// pass the ban and version checks, ask for the description, the user count and an echo, are
// refused log-in while the server is full, and connect again. Every gift carries its number,
// so the run tells whether every relay arrived, in order, once, and how long each took.
#pragma once

#include "tests/support/protocol_client/protocol_client.hpp"

#include <functional>

#include <string>
#include <vector>

namespace vxproto {

// The log-in steps (ban check, version check, log-in): the connection id the server gave, or
// the log-in answer's result negated, or 0 when a step failed or nothing came.
struct Credentials {
    std::string systemCode, systemVersion, systemName;
    std::string serverPassword; // empty: none asked
};
int LogInSteps(ProtocolClient& client, const Credentials& credentials, const std::string& name,
               const std::string& installation, const std::string& password, Millis within = Millis(5000));
// A 22-character installation id made from a number.
std::string InstallationId(int n);

struct SoakOptions {
    int port = 0;
    Credentials credentials;
    int players = 16;
    int extras = 4;
    Millis duration = Millis(3000);
    double giftsPerSecond = 4;   // per player, to the next player
    double chatsPerSecond = 0.5; // per player, to everyone
    double movesPerSecond = 1;   // per player
    // Loopback source hosts: players from 127.0.<playerNet>.x, extras from 127.0.<extraNet>.x.
    int playerNet = 2, extraNet = 3;
    Millis drain = Millis(5000); // to wait for the last relays after the traffic stops
    // Called every half second or so while the traffic runs (the benchmark samples memory).
    std::function<void()> tick;
};

struct SoakResult {
    std::string error; // a player that could not log in, a connection lost
    long long giftsSent = 0, giftsReceived = 0, answersReceived = 0;
    long long outOfOrder = 0, duplicates = 0, missing = 0;
    long long chatsReceived = 0, movesReceived = 0;
    long long extraCycles = 0, extrasRefusedFull = 0, extrasOtherwise = 0;
    std::vector<double> latencyMs; // each gift: the sender's send to the target's receive
};

SoakResult RunSoak(const SoakOptions& options);

// The share of latencies at or below the fraction p (0..1) of them, in milliseconds.
double Percentile(std::vector<double> values, double p);

} // namespace vxproto
