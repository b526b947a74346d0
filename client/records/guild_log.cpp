/*
 * Reads, builds and extends the guild log file, a 16-bit count followed by the entries.
 * qvcharWriteGuildLogEntry sends the entry to the server in a multiplayer game; otherwise it loads
 * the file, checks it with ReadGuildLogFile, raises the count, appends the entry and replaces the
 * file. Reading and writing share one Transfer template, so both sides keep the same field order.
 */
#include "client/records/guild_log.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/error_report.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <limits>

namespace vx {
namespace {

// SendGuildLogMessage: the writer's name without its padding, the guild and the text,
// closed by an empty field.
void SendGuildLogMessage(int characterIndex, std::int16_t guild, const std::string& text) {
    RunAndReport(StandardErrorText("modClientMessages", "SendGuildLogMessage"), [&] {
        const std::string name = vb::RTrim(Party().Member(characterIndex).Name);
        LinkToServer().Send(msg::GuildLogRecord{name, guild, text});
    });
}

// The writer's own report ending, with no closing "!".
ErrorText GuildLogErrorText() {
    return ErrorTextEndingWith("' in (" + ProgramTitle() + ")modVEXMORRecords:qvcharWriteGuildLogEntry");
}

} // namespace

std::vector<GuildLogFileEntry> ReadGuildLogFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    RecordReader reader(bytes, RecordContext{kGuildLogFile, "count", 0});
    std::int16_t count = 0;
    reader.Integer(count);
    // An entry with an empty text still takes 8 bytes, so 20 remaining bytes can hold at most 2.
    // The check comes before the vector is sized from the count.
    reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / kGuildLogEntryFixedSize),
                      "guild log entry count");
    std::vector<GuildLogFileEntry> entries(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        reader.SetRecord("entry " + std::to_string(i));
        Transfer(reader, entries[i]);
    }
    // The entries must end exactly where the file does, because a new entry is appended there and
    // would otherwise be read from the wrong place.
    if (!reader.AtEnd())
        reader.Fail(std::to_string(reader.remaining()) + " bytes follow the entries the count names");
    return entries;
}

std::vector<std::uint8_t> GuildLogFileBytes(std::vector<GuildLogFileEntry> entries) {
    RecordWriter writer;
    writer.Integer(static_cast<std::int16_t>(entries.size()));
    for (auto& entry : entries)
        Transfer(writer, entry);
    return writer.Take();
}

void qvcharWriteGuildLogEntry(int characterIndex, std::int16_t guild, const std::string& text) {
    if (Users().MultiplayerGame()) {
        SendGuildLogMessage(characterIndex, guild, text);
        return;
    }
    RunAndReport(GuildLogErrorText(), [&] {
        const auto path = sysGetFileName(kGuildLogFile);
        auto bytes = ReadPlainRecordFile(path);
        // The whole file is checked before it grows, so a damaged log is never extended.
        const auto count = static_cast<std::int16_t>(ReadGuildLogFile(bytes).size());
        // The count is a 16-bit Integer, so a log of 32767 entries is full.
        if (count == std::numeric_limits<std::int16_t>::max()) vb::Raise(vb::ErrOverflow);
        // An empty file lacks even the count, so room for it is made before SetIntegerAt writes 1
        // there.
        if (bytes.empty()) bytes.resize(kIntegerSize, 0);
        SetIntegerAt(bytes, 0, static_cast<std::int16_t>(count + 1));
        RecordWriter entry(bytes);
        GuildLogFileEntry written{guild, TodayDayNumber(), text};
        Transfer(entry, written);
        ReplacePlainRecordFile(path, bytes);
    });
}

namespace records {
void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) {
    // Checked before the cast, which would turn guild 40000 into -25536 and log the event under a
    // wrong number.
    if (guild < std::numeric_limits<std::int16_t>::min() ||
        guild > std::numeric_limits<std::int16_t>::max()) {
        RunAndReport(GuildLogErrorText(), [] { vb::Raise(vb::ErrOverflow); });
        return;
    }
    qvcharWriteGuildLogEntry(characterIndex, static_cast<std::int16_t>(guild), text);
}
} // namespace records

} // namespace vx
