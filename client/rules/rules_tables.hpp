// The game tables the character rules read, filled when a game system loads: races,
// guilds, guild titles, item kinds, monster kind ranges, starting items, and the
// loaded system's values that a new character copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/game_vocabulary.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/race_guild_records.hpp"

namespace vx {

struct StartingItem {
    std::int16_t Guild = 0;
    std::int16_t ItemID = 0;
};

struct RulesTables {
    std::vector<RaceRecord> RaceTable{1}; // race count + 1 elements
    std::vector<GuildRecord> GuildTable;  // guild count elements
    std::vector<GuildTitleEntry> GuildTitleTable{GuildTitleEntry{0, 0, "Adventurer"}};
    std::vector<ItemRecord> ItemTable{1}; // rows 0 to ItemCount, the last blank
    std::int16_t ItemCount = 0;
    std::vector<MonsterKindSpan> MonsterKindRange;
    std::vector<StartingItem> StartingItems;
    std::string LoadedSystemCode;
    std::string LoadedSystemVersion;
    std::int32_t SystemOwnerValue = 0;
    std::int16_t DungeonEntryX = 0;
    std::int16_t DungeonEntryZ = 0;
};

RulesTables& RulesData();
void ResetRulesTables();

// The title from the loaded titles table.
std::string qvCharGetGuildTitle(int guild, int level);
// The first item table row with that ItemID, -1 when none.
int FindItemIndex(std::int16_t itemId);

// Copies the race's base resistances and abilities into the member and sets its light level 3.
void qvcharGNR(int index);

// Start-up: resets the party and the pending give, the per-member arrays and, on the
// client, the message log and screen layout, then the modifier names.
class StartupHooks {
  public:
    virtual ~StartupHooks() = default;
    virtual void ResetMessageLog() = 0;
    virtual void InitScreenLayout() = 0;
    virtual void InitializeModifierData() = 0;
};
void InitGameTables(StartupHooks* hooks);

} // namespace vx
