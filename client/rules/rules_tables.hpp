// The game tables the character rules read, converted from the base tables when a game
// system loads (races, guilds, item kinds), the monster kind ranges, and the cell where
// a party enters the dungeon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/game_vocabulary.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/race_guild_records.hpp"

namespace vx {

struct RulesTables {
    std::vector<RaceRecord> RaceTable{1}; // race count + 1 elements
    std::vector<GuildRecord> GuildTable;  // guild count elements
    std::vector<ItemRecord> ItemTable{1}; // rows 0 to ItemCount, the last blank
    std::int16_t ItemCount = 0;
    std::vector<MonsterKindSpan> MonsterKindRange;
    std::int16_t DungeonEntryX = 0;
    std::int16_t DungeonEntryZ = 0;
};

RulesTables& RulesData();
void ResetRulesTables();
// Converts the loaded base tables' races, guilds and item kinds (after a system load).
void RefreshRulesTables();

// The title from the loaded guild titles table.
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
