// A record question to the game server while connected: the request goes out through the
// server link (server_link.hpp), and the asker pumps the game's events (whose server messages fill the
// reply state) until its answer is there or the time-out has passed on the monotonic
// clock, so midnight or a change of the date ends no wait early or late.
#pragma once

#include "client/protocol/server_link.hpp"

#include <functional>

namespace vx {

// Waits of the record questions, in seconds.
inline constexpr double kRecordReplyTimeout = 5.0;
inline constexpr double kNewsCountTimeout = 3.0;
// How long a cached answer answers a new question.
inline constexpr double kRecordCacheAge = 5.0;

// True once `answered` holds; false when `timeoutSeconds` passed first. `answered` is
// tested before the first pump.
bool WaitForRecordReply(double timeoutSeconds, const std::function<bool()>& answered);
// True when an answer that arrived at `time` (monotonic seconds) still counts.
bool FreshRecordAnswer(double time);

} // namespace vx
