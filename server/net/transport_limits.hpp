// The limits that keep one peer from starving the others: how much of the receive ring one
// connection may hold, how fast it may send, how many connections may wait without a log-in,
// and how long a relay request stays open. Each is a registry text value in decimal; a missing,
// malformed or non-positive value keeps the default, which no well-behaved client reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::server {

struct TransportLimits {
    // Messages of one connection waiting in the ring; at this many its reading pauses, and it
    // resumes once half have been taken.
    std::size_t queueShare = 256;
    // The flood budget, per second: a connection over either is dropped.
    std::size_t floodMessages = 200;
    std::size_t floodBytes = 512 * 1024;
    // Connections not logged in, in all and from one host: a socket over either is closed at once.
    std::size_t pendingConnections = 64;
    std::size_t pendingPerAddress = 8;
    // The longest message on the wire, end mark not counted; a longer one drops its connection.
    std::size_t maxMessageBytes = 32768;
    // Bytes sent to one connection and not yet taken by it; past this it is dropped.
    std::size_t maxUnsentBytes = 4 * 1024 * 1024;
    // Relay requests waiting for their answer: seconds each stays open, and how many one
    // requester may hold.
    std::size_t requestSeconds = 120;
    std::size_t openRequests = 16;
    // Log-in attempts one remote host may make in a minute; one more is refused unread.
    std::size_t loginAttempts = 10;

    bool operator==(const TransportLimits&) const = default;
};

// One setting: its registry name and its field.
struct TransportLimitSetting {
    const char* name;
    std::size_t TransportLimits::*field;
};
const std::vector<TransportLimitSetting>& TransportLimitSettings();

// The limits in force; ReadTransportLimits refreshes them from the registry (at activation).
TransportLimits& Limits();
void ResetTransportLimits();
// `reader` gives a setting's text by name (empty when missing).
TransportLimits ReadTransportLimits(std::string (*reader)(const std::string& name));
void ReadTransportLimits();

} // namespace vx::server
