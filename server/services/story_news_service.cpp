/*
 * Answers code 38: sub 0 looks up a story index, 1 records one, 2 counts the news entries, 3 reads
 * an entry and 4 adds one. The queries answer their sender alone, and the two writes send no reply
 * from here. Numbers and texts are checked here, before the story and news functions are called.
 */
#include "server/services/record_services.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"

#include "client/net/server_handlers.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/story_news.hpp"

#include <limits>
#include <string>

namespace vx::server {
namespace {

constexpr std::int32_t kLastStoryIndex = std::numeric_limits<std::int16_t>::max();

// A story index: -1 (none) only as the current one.
std::int16_t StoryIndex(const MessageReader& fields, std::int32_t index, bool current) {
    // A current index may be -1 to 32767, another one 0 to 32767. The check comes first, so the
    // cast loses nothing.
    return static_cast<std::int16_t>(fields.InRange(2, index, current ? -1 : 0, kLastStoryIndex));
}

void CheckStory(ClientMessage& message) {
    const auto query = msg::Read<msg::StoryIndexQuery>(message.fields);
    // Checked for both kinds of query, though the current one makes no further use of the number.
    const std::int16_t asked = StoryIndex(message.fields, query.index.value, query.current);
    if (query.current) {
        // A story file without content has no current index: 0.
        std::int16_t index = 0;
        // The call fills in the index through its reference. The -1 sent beside it marks the
        // answer as the current index, where the other query sends 1 for done or 0.
        qvCheckStoryIndex(index, true);
        Send(ToConnection(message.sender), msg::StoryIndex{std::to_string(index), -1});
        return;
    }
    std::int16_t index = asked;
    const bool done = qvCheckStoryIndex(index, false);
    Send(ToConnection(message.sender),
         msg::StoryIndex{query.index.Text(), static_cast<std::int16_t>(done ? 1 : 0)});
}

void WriteStory(ClientMessage& message) {
    const auto record = msg::Read<msg::StoryIndexRecord>(message.fields);
    const bool current = static_cast<bool>(record.current);
    std::int16_t index = StoryIndex(message.fields, record.index, current);
    // A done index is kept once: a repeated claim would only grow the file.
    if (!current) {
        // The check takes its index by reference, so a copy goes in and the index written stays
        // the one claimed.
        std::int16_t probe = index;
        if (qvCheckStoryIndex(probe, false)) return;
    }
    qvWriteStoryIndex(index, current);
}

void ReadNews(ClientMessage& message) {
    const auto request = msg::Read<msg::NewsEntryRequest>(message.fields);
    const std::int32_t number = request.number.value;
    std::string text;
    // A number outside the range is reported but still answered, with an empty text. Narrowed
    // without this test, 40000 would become -25536 and ask for a different entry.
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        ReportServerError("News entry " + std::to_string(number) + " is not in the news index.");
    else
        text = qvReadNewsEntry(static_cast<std::int16_t>(number));
    // The number goes back as it was written.
    Send(ToConnection(message.sender), msg::NewsEntry{request.number.Text(), text});
}

void WriteNews(ClientMessage& message) {
    std::string text = msg::Read<msg::AddNewsEntry>(message.fields).text;
    if (text.empty()) throw MessageRefused("an empty news text");
    // A text of exactly 1024 characters passes; 1025 is refused before anything is written.
    if (text.size() > kNewsTextLimit)
        throw MessageRefused("a news text over " + std::to_string(kNewsTextLimit) + " characters");
    qvWriteNewsEntry(text, message.sender);
}

} // namespace

void ProcessStoryChatMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessStoryChatMessage", [&] {
        // Compared as text, so a number written another way, such as 01, matches no branch and
        // does nothing.
        const std::string sub = message.fields.Text(1);
        if (sub == "0")
            CheckStory(message);
        else if (sub == "1")
            WriteStory(message);
        else if (sub == "2")
            Send(ToConnection(message.sender), msg::NewsCount{qvGetNumNewsEntries()});
        else if (sub == "3")
            ReadNews(message);
        else if (sub == "4")
            WriteNews(message);
    });
}

} // namespace vx::server
