#include "client/rules/table_lookups.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

template <class T> const T& Row(const std::vector<T>& table, int index, int count) {
    if (index < 0 || index >= count || index >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

template <class T> const T& Row(const std::vector<T>& table, int index) {
    return Row(table, index, static_cast<int>(table.size()));
}

float SingleAt(const MonsterTableEntry& entry, std::size_t at) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(entry.LongAt(at)));
}

} // namespace

const ItemRecord& ItemKind(int row) {
    return Row(RulesData().ItemTable, row);
}

const RaceRecord& RaceRow(int race) {
    return Row(RulesData().RaceTable, race);
}

const GuildRecord& GuildRow(int guild) {
    return Row(RulesData().GuildTable, guild);
}

int GuildCount() {
    return static_cast<int>(RulesData().GuildTable.size());
}

MonsterRuleFields MonsterFieldsOf(const MonsterTableEntry& entry) {
    MonsterRuleFields m;
    m.Attack = entry.IntegerAt(kMonsterAttackAt);
    m.Defence = entry.IntegerAt(kMonsterDefenceAt);
    m.ID = entry.IntegerAt(kMonsterIdAt);
    m.Hits = entry.IntegerAt(kMonsterHitsAt);
    m.IDDifficulty = entry.ByteAt(kMonsterIdDifficultyAt);
    for (std::size_t i = 0; i < m.Resistances.size(); ++i)
        m.Resistances[i] = entry.IntegerAt(kMonsterResistancesAt + 2 * i);
    for (std::size_t i = 0; i < m.Properties.size(); ++i)
        m.Properties[i] = SingleAt(entry, kMonsterPropertiesAt + 4 * i);
    for (std::size_t i = 0; i < m.SpecialAttacks.size(); ++i)
        m.SpecialAttacks[i] = SingleAt(entry, kMonsterSpecialAttacksAt + 4 * i);
    for (std::size_t i = 0; i < m.SpellClassLevels.size(); ++i)
        m.SpellClassLevels[i] = entry.IntegerAt(kMonsterSpellClassesAt + 2 * i);
    m.Level = entry.IntegerAt(kMonsterLevelAt);
    for (std::size_t i = 0; i < m.CombatValues.size(); ++i)
        m.CombatValues[i] = entry.IntegerAt(kMonsterStatsAt + 2 * i);
    m.ExtraRating = entry.IntegerAt(kMonsterBlowsAt);
    m.Size = entry.ByteAt(kMonsterSizeAt);
    return m;
}

MonsterRuleFields MonsterFields(int row) {
    const auto& monsters = Tables().monsters;
    return MonsterFieldsOf(Row(monsters.MonsterTable, row, monsters.MonsterCount));
}

int MonsterRowOfId(int id) {
    const auto& monsters = Tables().monsters;
    const int count = std::min<int>(monsters.MonsterCount, static_cast<int>(monsters.MonsterTable.size()));
    for (int row = 0; row < count; ++row)
        if (monsters.MonsterTable[static_cast<std::size_t>(row)].IntegerAt(kMonsterIdAt) == id) return row;
    return -1;
}

const SpellTableEntry& SpellRow(int row) {
    const auto& spells = Tables().spells;
    return Row(spells.SpellTable, row, spells.SpellCount);
}

int SpellCount() {
    return Tables().spells.SpellCount;
}

std::int16_t SpellNumber(const SpellTableEntry& spell) {
    return spell.IntegerAt(kSpellNumberAt);
}

std::int16_t SpellWorthLevel(const SpellTableEntry& spell) {
    return spell.IntegerAt(kSpellWorthLevelAt);
}

std::string ItemClassName(int itemClass) {
    return Row(Tables().data.ItemClassTable, itemClass).Name;
}

int GeneralClassOf(int itemClass) {
    return Row(Tables().data.ItemClassTable, itemClass).Parent;
}

std::string GeneralClassName(int generalClass) {
    return Row(Tables().data.ItemCategoryTable, generalClass).Name;
}

int GeneralClassMaxEquipped(int generalClass) {
    return Row(Tables().data.ItemCategoryTable, generalClass).Parent;
}

} // namespace vx
