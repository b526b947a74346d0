/*
 * Frees a character's slot in the character file, then takes its traces out of the users, the
 * guild masters, the item index and the settings. The result of the file step decides the path:
 * any code but 0 returns at once, before a release step has run. Those steps work from the record
 * passed in, so it must still carry the name, user key, guild levels and items when the slot is
 * gone.
 */
#include "client/rules/character_deletion.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>

namespace vx {
namespace {

constexpr int kMaxGuilds = 16;
// The item arrays have 41 entries but the last is never filled, so the scan stops after 40.
constexpr int kUsedSlots = 40;

} // namespace

void ReleaseDeletedUser(const CharacterRecord& character, bool connected) {
    const std::string key = std::to_string(character.UserKey);
    if (!HasGameUser(key)) return;
    if (connected) {
        GameUser(key).CharName = "";
    } else {
        GameUsersData().users.erase(key);
    }
}

bool ReleaseMastership(const CharacterRecord& character) {
    auto& masters = Tables().GuildMasterTable;
    // The smallest of the three bounds keeps the loop inside the character's own guild entries;
    // the masters table is checked separately for each guild.
    const int guilds =
        std::min<int>({Tables().data.GuildCount, kMaxGuilds, static_cast<int>(character.Guilds.size())});
    const std::string name = vb::Trim(ExtractNullString(character.Name));
    bool released = false;
    for (int g = 0; g < guilds && !released; ++g) {
        const auto level = character.Guilds[static_cast<std::size_t>(g)].Level;
        if (level < 1 || g >= static_cast<int>(masters.size())) continue;
        auto& master = masters[static_cast<std::size_t>(g)];
        // The level must match as well as the name: a character now at level 30 does not empty an
        // entry recorded at level 31. Both names are trimmed because they are stored padded.
        if (vb::Trim(ExtractNullString(master.Name)) == name && master.Level == level) {
            master.Name = std::string(30, '\0');
            released = true;
        }
    }
    if (released) qvCreateGMFile(-1);
    return released;
}

int ReleaseUniqueItems(const CharacterRecord& character) {
    int released = 0;
    const int rows = static_cast<int>(RulesData().ItemTable.size());
    for (int i = 0; i < kUsedSlots; ++i) {
        for (const auto* entry : {&character.Inventory[static_cast<std::size_t>(i)],
                                  &character.BankItems[static_cast<std::size_t>(i)]}) {
            // Row 0 counts as no item, and the range test must come before ItemKind looks the row
            // up.
            if (entry->TableIndex <= 0 || entry->TableIndex >= rows) continue;
            const auto& kind = ItemKind(entry->TableIndex);
            if (kind.Uniqueness() != -1) continue;
            // The index is keyed by the kind's ItemID, not by the table row held in the slot.
            qvWriteItemIndex(kind.ItemID, 0);
            ++released;
        }
    }
    return released;
}

void ForgetLastCharacter(const CharacterRecord& character) {
    const std::string name = vb::Trim(ExtractNullString(character.Name));
    for (const char* value : {"Character", "MPCharacter"})
        if (!name.empty() && vb::UCase(vb::Trim(ExtractNullString(ReadSetting(value)))) == vb::UCase(name))
            WriteSetting(value, "");
}

int DeleteStoredCharacter(const CharacterRecord& character) {
    switch (QVDeleteCharacterSlot(character.Slot)) {
    case 0:
        break;
    case -2:
        return kDeletionUnscrambleFailed;
    case -3:
        return kDeletionSealFailed;
    // Every other code, known or not, is reported as a refused slot, and nothing is released.
    default:
        return kDeletionSlotRefused;
    }
    ReleaseDeletedUser(character, Users().MultiplayerMode());
    ReleaseMastership(character);
    ReleaseUniqueItems(character);
    ForgetLastCharacter(character);
    return kDeleted;
}

} // namespace vx
