// The keep-alive tick (every 2 s): each user's character registered; each logged-in connection
// that spoke within its silence limit pinged (8) and sent the user-list changes; the silent
// ones, and those not logged in within the log-in limit of their acceptance (or that have not
// passed the ban check within its shorter limit), told (10) and dropped, all in the same tick; the users'
// state copied for the next tick's changes; the status window's list refreshed. Times are monotonic seconds:
// midnight drops no one.
#pragma once

#include <cstdint>

namespace vx::server {

inline constexpr double kSilenceLimit = 120;
// While the user's client enters the dungeon (ActionStatus 1).
inline constexpr double kEnteringSilenceLimit = 480;
inline constexpr double kLoginLimit = 120;
// A client sends the ban check, the log-in's first step, as soon as it is connected: a
// connection that has not passed it by then only holds a pending place.
inline constexpr double kBanCheckLimit = 10;
inline constexpr int kKeepAliveIntervalMs = 2000;

void KeepAliveTick();

} // namespace vx::server
