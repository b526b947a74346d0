// What the game server last answered to the story index and news questions, filled by the
// reply handler of those messages and read by the waiting record operations. Renewed with
// every connection (and with the game state).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vx {

// The server's answer about one story index.
struct StoryInfo {
    std::int16_t StoryIndex = 0;
    double Time = 0; // vb::MonotonicSeconds() when the answer arrived
    bool Exists = false;
};

// One news entry as the server sent it, its age already in front.
struct NewsInfo {
    std::int16_t NewsIndex = 0;
    std::string NewsString;
    double Time = 0; // vb::MonotonicSeconds() when the answer arrived
};

// A question's open mark: no answer carries it.
inline constexpr std::int16_t kStoryReplyOpen = -2;
inline constexpr std::int16_t kNewsCountOpen = -1;

struct StoryReplyState {
    std::int16_t CurrentStoryReply = kStoryReplyOpen; // -1: the server has no current index
    std::int16_t NewsCountReply = kNewsCountOpen;
    std::map<std::string, StoryInfo> StoryInfoCache; // key: the story index in decimal
    std::map<std::string, NewsInfo> NewsInfoCache;   // key: the entry number in decimal
};

StoryReplyState& StoryReplies();
void ResetStoryReplyState();

} // namespace vx
