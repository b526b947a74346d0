/*
 * Gives the rules bounds-checked reads of the loaded game tables. Most row lookups pass through
 * Row, which raises a subscript error for a bad index, while the searches by monster ID or play id
 * report a miss through their return value. Monster rows stay as laid on file until
 * MonsterFieldsOf decodes one into a MonsterRuleFields copy. Lookups that return a reference point
 * into the loaded table itself, so the reference must not outlive that table's contents.
 */
#include "client/rules/table_lookups.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// The index must be below both the stated count and the real size: with count 10 and 8 rows
// loaded, index 8 raises instead of reading past the end.
template <class T> const T& Row(const std::vector<T>& table, int index, int count) {
    if (index < 0 || index >= count || index >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

template <class T> const T& Row(const std::vector<T>& table, int index) {
    return Row(table, index, static_cast<int>(table.size()));
}

// Changes only the bytes a to z; accented letters keep their case and so must match exactly.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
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

// Each copy_n takes its length from the destination array, so the record's array must hold at
// least that many elements.
MonsterRuleFields MonsterFieldsOf(const MonsterTableEntry& entry) {
    const MonsterRecord kind = MonsterRecordOf(entry);
    MonsterRuleFields m;
    m.Attack = kind.AvgAttack;
    m.Defence = kind.AvgDefence;
    m.ID = kind.ID;
    m.Hits = kind.BaseHits;
    m.IDDifficulty = kind.EncounterLevel;
    std::copy_n(kind.Resistances.begin(), m.Resistances.size(), m.Resistances.begin());
    std::copy_n(kind.Specials.begin(), m.Properties.size(), m.Properties.begin());
    std::copy_n(kind.SpecialAttack.begin(), m.SpecialAttacks.size(), m.SpecialAttacks.begin());
    m.SpellClassLevels = kind.SpellClasses;
    m.Level = kind.Level;
    std::copy_n(kind.Stats.begin(), m.CombatValues.size(), m.CombatValues.begin());
    m.ExtraRating = kind.Blows;
    m.Size = kind.Size;
    m.Alignment = kind.Alignment;
    m.BattleCryTalk = kind.BattleCryTalk;
    return m;
}

MonsterRuleFields MonsterFields(int row) {
    const auto& monsters = Tables().monsters;
    return MonsterFieldsOf(Row(monsters.MonsterTable, row, monsters.MonsterCount));
}

// Reads the ID straight from the raw entry, without decoding whole records. Test for -1 before
// passing the result to MonsterFields, which raises on it.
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

// In the category table the Parent field holds the equip limit, whereas in ItemClassTable it holds
// the general class.
int GeneralClassMaxEquipped(int generalClass) {
    return Row(Tables().data.ItemCategoryTable, generalClass).Parent;
}

// A result of 0 is ambiguous: either row 0 matched or nothing did.
int musGetIndexFromPlayID(const std::string& playId) {
    int found = 0;
    RetryOrReport("modMusic", "musGetIndexFromPlayID", [&] {
        // Reset here as well, so that a repeated run of the body starts from no match.
        found = 0;
        const auto& table = Tables().sound.SoundDefTable;
        const std::string wanted = Upper(playId);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (Upper(table[i].PlayId) == wanted) {
                found = static_cast<int>(i);
                return;
            }
    });
    return found;
}

} // namespace vx
