// What the server's answers about the records leave for the requests that wait for them and
// for the windows that poll them: filled by the reply handlers of the multiplayer client,
// read here. Renewed when a connection starts, as all the internet game's collections are.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"
#include "client/records/record_classes.hpp"

namespace vx {

// The mark of a request still waiting for its answer: no answer carries it.
inline constexpr std::int16_t kReplyWaiting = -1;
inline constexpr std::int16_t kStoryReplyOpen = -2; // -1 answers "the server has no current index"
inline constexpr std::int16_t kNewsCountOpen = kReplyWaiting;

// The seer's answer about where a monster kind lives (message 39): found, and the place's
// column, row and a third value (a level, not used).
struct SeerReplyState {
    bool Arrived = false;
    bool Found = false;
    std::int16_t Column = 0;
    std::int16_t Row = 0;
    std::int16_t Third = 0;
};

struct RecordRepliesState {
    // The hall of records: the category of the last answer (kReplyWaiting while a read
    // waits) and the record it carried.
    std::int16_t HallReplyCategory = 0;
    HallRecord HallReplyRecord;
    // The library entries of the server's last answer, in its order.
    std::vector<LibraryRecord> ItemLibraryReply;
    std::vector<LibraryRecord> MonsterLibraryReply;
    // The current story index and the news count the server last reported (open until then).
    std::int16_t CurrentStoryReply = kStoryReplyOpen;
    std::int16_t NewsCountReply = kNewsCountOpen;
    // The server's answers kept for a short while, keyed by the index's decimal text.
    std::map<std::string, clsStoryInfo> StoryInfoCache;
    std::map<std::string, clsNewsInfo> NewsInfoCache;
    // The collections the guild hall and the billboard show, keyed by the entry's number
    // in decimal text.
    std::map<std::string, clsGuildLogEntry> GuildLogEntries;
    std::map<std::string, clsBounty> BillboardBounties;
    std::map<std::string, clsBaseMessage> BillboardMessages;
    SeerReplyState SeerReply;
};

RecordRepliesState& RecordReplies();
void ResetRecordReplies();

} // namespace vx
