// Checked access to the loaded tables the game rules read: item kinds, races and guilds
// (the rules' own records), and the monster kinds, spells and item classes that the data
// layer keeps as laid on file. An index outside a table raises "Subscript out of range".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/data/base_records.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/race_guild_records.hpp"

namespace vx {

const ItemRecord& ItemKind(int row);
const RaceRecord& RaceRow(int race);
const GuildRecord& GuildRow(int guild);
// The number of guilds of the loaded system (rows of the guild table).
int GuildCount();

// The fields of a monster kind the character rules read, taken from the monster kind's
// record (client/rules/monster_record.hpp), which owns the whole layout.
struct MonsterRuleFields {
    std::int16_t Attack = 0;       // average attack
    std::int16_t Defence = 0;      // average defence
    std::int16_t ID = 0;           // the kind's number
    std::int16_t Hits = 0;         // average hits
    std::uint8_t IDDifficulty = 0; // how hard the kind is to identify
    std::array<std::int16_t, 11> Resistances{};
    std::array<float, 6> Properties{};      // special defences
    std::array<float, 15> SpecialAttacks{}; // by special attack kind
    std::array<std::int16_t, 24> SpellClassLevels{};
    std::int16_t Level = 0;
    std::array<std::int16_t, 6> CombatValues{}; // the six stats, Strength first
    std::int16_t ExtraRating = 0;               // blows per turn
    std::uint8_t Size = 0;                      // SizeNames index
    std::uint8_t Alignment = 0;                 // 0 Good, 1 Neutral, 2 Evil
    std::int16_t BattleCryTalk = 0;             // talk id of the battle cry, above 0 when it has one
};

inline constexpr std::size_t kMonsterAttackAt = 0, kMonsterDefenceAt = 2, kMonsterIdAt = 4,
                             kMonsterHitsAt = 6, kMonsterIdDifficultyAt = 14, kMonsterResistancesAt = 16,
                             kMonsterPropertiesAt = 40, kMonsterSpecialAttacksAt = 68,
                             kMonsterSpellClassesAt = 132, kMonsterLevelAt = 204, kMonsterStatsAt = 206,
                             kMonsterBlowsAt = 222, kMonsterSizeAt = 258;

MonsterRuleFields MonsterFieldsOf(const MonsterTableEntry& entry);
// Rows 0 to MonsterCount - 1.
MonsterRuleFields MonsterFields(int row);
// The first monster row with that ID, -1 when none.
int MonsterRowOfId(int id);

// Spells: rows 0 to SpellCount - 1.
const SpellTableEntry& SpellRow(int row);
int SpellCount();
inline constexpr std::size_t kSpellNumberAt = 0, kSpellWorthLevelAt = 18;
// The spell's own number.
std::int16_t SpellNumber(const SpellTableEntry& spell);
// The level the item worth uses for a spell the item casts; -1 = the item's own level.
std::int16_t SpellWorthLevel(const SpellTableEntry& spell);

// Sounds: the first whose play id matches (without regard to case); 0 when none does.
int musGetIndexFromPlayID(const std::string& playId);

// Item classes and their general classes.
std::string ItemClassName(int itemClass);
int GeneralClassOf(int itemClass);
std::string GeneralClassName(int generalClass);
// How many items of the general class may be equipped at once (0 none, below 0 no limit).
int GeneralClassMaxEquipped(int generalClass);

} // namespace vx
