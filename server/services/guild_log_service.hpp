// The guild logs' messages (code 30). Sub-code 38 asks for a guild's entries: one answer 39 per
// entry of that guild, in the log's order, and nothing when it has none. Sub-code 40 records an
// entry: the writer's character, user name and installation id are its connection's, whatever
// the message names; the guild must be one of the guild table's and the text at most
// kMostGuildLogText long, or the message is refused and nothing is kept.
#pragma once

#include "client/protocol/client_messages.hpp"
#include "client/records/record_classes.hpp"

#include <cstdint>

namespace vx::server {

// Sends the entry (msg::GuildLogEntry); true when handed over.
bool monSendGuildLogEntry(std::int32_t connectionId, const clsGuildLogEntry& entry);
// Refuses (MessageRefused) what it must not keep; the new entry's id.
std::int32_t RecordGuildEntry(std::int32_t connectionId, const MessageReader& fields,
                              const msg::GuildLogRecord& record);
// ProcessGuildLogRequest into the dispatcher's table.
void InstallGuildLogHandlers();

} // namespace vx::server
