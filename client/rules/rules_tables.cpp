/*
 * Holds the one converted set of rule tables and the lookups on it. RefreshRulesTables builds a
 * new set from the loaded base tables and moves it in. The race copy and the item search then read
 * that set, while guild titles still come from the base tables.
 */
#include "client/rules/rules_tables.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

RulesTables& RulesData() {
    static RulesTables tables;
    return tables;
}

void ResetRulesTables() {
    RulesData() = RulesTables{};
}
VX_GAME_STATE_PART(Tables, Rules, "rules tables", ResetRulesTables)

void RefreshRulesTables() {
    const auto& base = Tables();
    // Built aside and moved in last, so an exception during conversion leaves the old tables in
    // place.
    RulesTables converted;
    // The base tables do not supply these three here; without the copy the move below would reset
    // them.
    converted.DungeonEntryX = RulesData().DungeonEntryX;
    converted.DungeonEntryZ = RulesData().DungeonEntryZ;
    converted.MonsterKindRange = RulesData().MonsterKindRange;
    // The table starts with one default row, which would shift every race up by one.
    converted.RaceTable.clear();
    for (const auto& race : base.data.RaceTable)
        converted.RaceTable.push_back(RaceFromRaw(race));
    for (const auto& guild : base.data.GuildTable)
        converted.GuildTable.push_back(GuildFromRaw(guild));
    converted.ItemTable.clear();
    for (const auto& item : base.items.ItemTable)
        converted.ItemTable.push_back(ItemFromRaw(item));
    converted.ItemCount = base.items.ItemCount;
    RulesData() = std::move(converted);
}

std::string qvCharGetGuildTitle(int guild, int level) {
    return qvCharGetGuildTitle(Tables().GuildTitleTable, guild, level);
}

int FindItemIndex(std::int16_t itemId) {
    const auto& tables = RulesData();
    return FindItemIndex(tables.ItemTable, tables.ItemCount, itemId);
}

void qvcharGNR(int index) {
    auto& member = Party().Member(index);
    const auto& races = RulesData().RaceTable;
    // Raised before the member is changed.
    if (member.Race < 0 || member.Race >= static_cast<int>(races.size())) vb::Raise(vb::ErrSubscript);
    const auto& race = races[static_cast<std::size_t>(member.Race)];
    for (std::size_t i = 0; i < race.Resistance.size(); ++i)
        member.Resistances[i] = race.Resistance[i];
    for (std::size_t i = 0; i < race.Ability.size(); ++i)
        member.Abilities[i] = race.Ability[i];
    member.LightLevel = 3;
}

void InitGameTables(StartupHooks* hooks) {
    const bool server = IsServer();
    // Copied whole, because the reset wipes the trade fields.
    const PartyState before = Party();
    ResetPartyState();
    // The server keeps its pending trade; only the client clears it.
    if (server) {
        Party().TradeSlot = before.TradeSlot;
        Party().TradeTarget = before.TradeTarget;
    }
    // Without hooks the party is still reset.
    if (hooks == nullptr) return;
    if (!server) {
        hooks->ResetMessageLog();
        hooks->InitScreenLayout();
    }
    hooks->InitializeModifierData();
}

} // namespace vx
