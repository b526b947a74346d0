/*
 * Keeps the loaded tables in one shared object, built on first use and registered for reset with
 * the game state.
 */
#include "client/data/game_tables.hpp"

#include "client/data/record_codec.hpp"
#include "client/foundation/game_state.hpp"

namespace vx {

std::size_t SpellTableEntry::GuildIndex(std::size_t guild) {
    if (guild >= kGuildCount)
        throw DataError("guild " + std::to_string(guild) + " beyond the " + std::to_string(kGuildCount) +
                        " per-guild spell values");
    return guild;
}

// Blanks before a zero byte still count as free.
bool GuildMasterRecord::IsFree() const {
    const auto first = Name.find_first_not_of(' ');
    return first == std::string::npos || Name[first] == '\0';
}

GameTables& Tables() {
    static GameTables tables;
    return tables;
}

void ResetGameTables() {
    // Assigns in place: references to Tables() survive, those to table entries do not.
    Tables() = GameTables{};
}
VX_GAME_STATE_PART(Tables, Data, "game tables", ResetGameTables)

} // namespace vx
