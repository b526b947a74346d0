/*
 * Serves the guild logs: a request scans the shared log entries and sends back those of one guild,
 * and a record request builds a new entry and adds it. The writer's data comes from the
 * connection's user, the guild and the text from the message. Every check here throws before
 * AddGuildLogEntry is reached, so a refused entry leaves the log as it was.
 */
#include "server/services/guild_log_service.hpp"

#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/board_records.hpp"

#include "client/data/game_tables.hpp"
#include "client/protocol/message_reader.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>

namespace vx::server {
namespace {

constexpr std::int32_t kAskEntries = 38;
constexpr std::int32_t kRecordEntry = 40;

// The character the connection plays: refused when it has chosen none.
std::string PlayedCharacter(const clsUserInfo& user) {
    // A leading NUL counts as no name, as an empty or blank one does.
    const std::string name = vb::Trim(user.CharName);
    if (name.empty() || name.front() == '\0') throw MessageRefused("a guild log entry without a character");
    return name;
}

void ProcessGuildLogRequest(ClientMessage& message) {
    MessageReader& fields = message.fields;
    fields.RequireFields(2);
    switch (fields.LenientNumber(1)) {
    case kAskEntries: {
        // Read as the language reads a number: a guild of "3.0" or " 3" is guild 3.
        const double guild = msg::Read<msg::GuildLogRequest>(fields).guild.value;
        // Compared as doubles, so 3.5 matches no guild instead of being rounded to one, and a huge
        // number cannot overflow.
        for (clsGuildLogEntry& entry : BoardRecords().GuildLogEntries)
            if (static_cast<double>(entry.Guild) == guild) monSendGuildLogEntry(message.sender, entry);
        break;
    }
    case kRecordEntry:
        RecordGuildEntry(message.sender, fields, msg::Read<msg::GuildLogRecord>(fields));
        break;
    // Other sub-codes are ignored without an answer.
    default:
        break;
    }
}

} // namespace

bool monSendGuildLogEntry(std::int32_t connectionId, const clsGuildLogEntry& entry) {
    return Send(ToConnection(connectionId), msg::GuildLogEntry{entry.EntryID, entry.CharName, entry.LogEntry,
                                                               entry.Time, entry.UserName});
}

std::int32_t RecordGuildEntry(std::int32_t connectionId, const MessageReader& fields,
                              const msg::GuildLogRecord& record) {
    const clsUserInfo* user = ServerUser(connectionId);
    if (!user) throw MessageRefused("a guild log entry from a connection without a user");
    clsGuildLogEntry entry;
    entry.CharName = PlayedCharacter(*user);
    // A negative count would turn into a huge size in the cast; max makes it 0, an empty table.
    const auto guilds = static_cast<std::size_t>(std::max<std::int16_t>(Tables().data.GuildCount, 0));
    entry.Guild = static_cast<std::int16_t>(fields.InTable(3, record.guild, guilds));
    entry.LogEntry = record.text;
    if (entry.LogEntry.size() > kMostGuildLogText) throw MessageRefused("a guild log text over its length");
    entry.UserName = user->Name;
    entry.QVUID = user->QVUID;
    entry.Time = RecordTimeNow();
    return AddGuildLogEntry(std::move(entry));
}

void InstallGuildLogHandlers() {
    InstallMessageHandler(MessageCode::GuildLog, ProcessGuildLogRequest);
}

} // namespace vx::server
