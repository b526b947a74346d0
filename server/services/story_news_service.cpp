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
std::int16_t StoryIndexField(const MessageReader& fields, std::size_t field, bool current) {
    return static_cast<std::int16_t>(fields.Number(field, current ? -1 : 0, kLastStoryIndex));
}

void CheckStory(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    fields.RequireFields(4);
    const bool current = TruthField(fields, 3);
    const std::int16_t asked = StoryIndexField(fields, 2, current);
    if (current) {
        // A story file without content has no current index: 0.
        std::int16_t index = 0;
        qvCheckStoryIndex(index, true);
        Send(ToConnection(message.sender), msg::StoryIndex{std::to_string(index), -1});
        return;
    }
    std::int16_t index = asked;
    const bool done = qvCheckStoryIndex(index, false);
    Send(ToConnection(message.sender),
         msg::StoryIndex{fields.Text(2), static_cast<std::int16_t>(done ? 1 : 0)});
}

void WriteStory(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    fields.RequireFields(4);
    const bool current = TruthField(fields, 3);
    std::int16_t index = StoryIndexField(fields, 2, current);
    // A done index is kept once: a repeated claim would only grow the file.
    if (!current) {
        std::int16_t probe = index;
        if (qvCheckStoryIndex(probe, false)) return;
    }
    qvWriteStoryIndex(index, current);
}

void ReadNews(ClientMessage& message) {
    const std::int32_t number = msg::Read<msg::NewsEntryRequest>(message.fields).number;
    std::string text;
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        ReportServerError("News entry " + std::to_string(number) + " is not in the news index.");
    else
        text = qvReadNewsEntry(static_cast<std::int16_t>(number));
    // The number goes back as it was written.
    Send(ToConnection(message.sender), msg::NewsEntry{message.fields.Text(2), text});
}

void WriteNews(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    fields.RequireFields(3);
    if (fields.Units(2).size() > kNewsTextLimit)
        throw MessageRefused("a news text over " + std::to_string(kNewsTextLimit) + " characters");
    std::string text = fields.Text(2);
    qvWriteNewsEntry(text, message.sender);
}

} // namespace

void ProcessStoryChatMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessStoryChatMessage", [&] {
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
