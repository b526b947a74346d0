// The guild log entries: one dated line per event of a guild, appended to the game
// system's guild log file, or sent to the game server while the party plays in internet
// play (the server keeps the logs of its world then).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kGuildLogFile = "VEXMORGuildLogs.VXD";

// One entry of the guild log file: the guild (into GuildTable), the day of writing and the text.
struct GuildLogFileEntry {
    std::int16_t Guild = 0;
    std::int32_t Day = 0;
    std::string Text;
    bool operator==(const GuildLogFileEntry&) const = default;
};
template <class Io> void Transfer(Io& io, GuildLogFileEntry& e) {
    io.Integer(e.Guild);
    io.Long(e.Day);
    io.CountedText(e.Text);
}
inline constexpr std::size_t kGuildLogEntryFixedSize = 8;

// The guild log file's entries, oldest first. A file whose count and entries disagree is
// refused (DataError); an empty file holds none.
std::vector<GuildLogFileEntry> ReadGuildLogFile(std::span<const std::uint8_t> bytes);
// The file holding `entries`.
std::vector<std::uint8_t> GuildLogFileBytes(std::vector<GuildLogFileEntry> entries);

// qvcharWriteGuildLogEntry: one entry for the guild written today. The character names
// the writer on the server. Any failure is reported and the entry is lost.
void qvcharWriteGuildLogEntry(int characterIndex, std::int16_t guild, const std::string& text);

namespace records {
void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text);
} // namespace records

} // namespace vx
