/*
 * Answers code 41 from the guild values kept in the loaded spell table. Sub 0 sends the asker the
 * whole spell-by-guild grid of levels; sub 1 turns one spell's level and value for a guild into
 * their positive form and tells the logged-in users. Both paths take their bounds from the same
 * two clamped counts, so the grid sent and the pairs accepted cover the same rows. Another sub
 * does nothing.
 */
#include "server/services/record_services.hpp"

#include "server/net/server_connections.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vx::server {
namespace {

// The spells the guild values are kept for: the table's rows but its spare last one.
int TaughtSpells() {
    const auto& spells = Tables().spells;
    return std::clamp<int>(spells.SpellCount, 0, static_cast<int>(spells.SpellTable.size()));
}

// The guilds of the loaded system that a spell keeps values for.
int TaughtGuilds() {
    const auto& data = Tables().data;
    return std::clamp<int>(std::min<int>(data.GuildCount, static_cast<int>(data.GuildTable.size())), 0,
                           static_cast<int>(SpellTableEntry::kGuildCount));
}

// Appends the low 16 bits, low byte first: 300 goes out as 44, 1.
void PutInteger(std::vector<std::uint8_t>& bytes, std::int32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The taught form of a stored number is its magnitude: -5 becomes 5, and 5 stays 5, so teaching a
// pair twice changes nothing more. Widening to int first lets -32768 become 32768, which the cap
// brings down to 32767.
std::int16_t Taught(std::int16_t value) {
    return static_cast<std::int16_t>(
        std::min<int>(std::abs(static_cast<int>(value)), std::numeric_limits<std::int16_t>::max()));
}

// Six bytes a pair (spell, guild, level), the guild running fastest: with 2 guilds the third
// triple is spell 1, guild 0.
void SendTable(std::int32_t target) {
    std::vector<std::uint8_t> table;
    const int spells = TaughtSpells(), guilds = TaughtGuilds();
    table.reserve(static_cast<std::size_t>(spells) * static_cast<std::size_t>(guilds) * 6);
    for (int s = 0; s < spells; ++s) {
        const SpellTableEntry& spell = Tables().spells.SpellTable[static_cast<std::size_t>(s)];
        for (int g = 0; g < guilds; ++g) {
            PutInteger(table, s);
            PutInteger(table, g);
            PutInteger(table, spell.GuildLevel(static_cast<std::size_t>(g)));
        }
    }
    Send(ToConnection(target), msg::GuildSpellTable{table});
}

// Both indexes are checked before the entry is touched. With an empty table the upper bound is -1,
// so no index fits.
void Teach(ClientMessage& message) {
    const auto report = msg::Read<msg::SpellTaughtReport>(message.fields);
    const std::int32_t spell = message.fields.InRange(2, report.spell.value, 0, TaughtSpells() - 1);
    const std::int32_t guild = message.fields.InRange(3, report.guild.value, 0, TaughtGuilds() - 1);
    SpellTableEntry& entry = Tables().spells.SpellTable[static_cast<std::size_t>(spell)];
    const auto g = static_cast<std::size_t>(guild);
    entry.SetGuildLevel(g, Taught(entry.GuildLevel(g)));
    entry.SetGuildValue(g, Taught(entry.GuildValue(g)));
    Send(ToLoggedIn(), msg::SpellTaught{"1", report.spell.Text(), report.guild.Text()});
}

} // namespace

void ProcessGuildSpellMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessGuildSpellMessage", [&] {
        const std::int16_t sub = msg::ReadInteger(message.fields, 1);
        if (sub == 0)
            SendTable(message.sender);
        else if (sub == 1)
            Teach(message);
    });
}

} // namespace vx::server
