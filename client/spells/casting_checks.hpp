// The rules every way of casting shares: a character's spell level and the spell-point
// cost of a spell, the cast kind, the casting check with its refusals, the lookup of a
// spell by a typed name and the reach of the teleport and displacement spells.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// A character's spell level in a guild where its level is `guildLevel`.
int SpellLevelForGuildLevel(int guildLevel);

// The guild that gives the character its best spell level for the spell (the first wins
// a tie); 0 when none does.
int qvcharSpellLevelFor(int character, int spell);
// The spell-point cost: the cheapest guild's figure, never below the smallest guild level
// taken into account; 0 when no guild qualifies. A negative spell gives 0 and clears the
// character's ordered spell. Errors are reported and give 0.
int qvcharGetSpellPoints(int character, int spell);

inline constexpr int kCombatSpell = 0, kNonCombatSpell = 1, kMovementSpell = 2;
// 0 combat spell, 1 non-combat spell, 2 movement spell (effect codes 7 and 10).
int qvcharSpellKind(int spell);

// Whether the character may cast the spell now. A row of 1000 or more is read as the row
// plus 1000. `quiet` non-zero: no message and no change on refusal, and the spell points
// are not tested. `fromItem`: knowledge, level, stats and spell points are not tested.
// Errors are reported and give false.
bool qvcharCheckCast(int character, int spell, int quiet, bool fromItem = false);

// The spell whose name the text begins (case ignored; a whole name wins at once); -1 with
// "Spell not found!" or "Spell name is ambiguous!" in the message log.
int qvcharFindSpell(const std::string& typed);

// How far a teleport or displacement may reach along the columns, rows and levels.
struct SpellReach {
    std::int16_t Right = 0;
    std::int16_t Forward = 0;
    std::int16_t Down = 0;
    bool operator==(const SpellReach&) const = default;
};
// Fills the reach of a teleport (effect code 7) or displacement (8) at spell level
// `spellLevel` and answers true; other codes leave it and answer false. The reach is then
// clipped to the size of party entry 0's level. Errors are reported and give false.
bool qvcharGetSpellModifiers(int spell, int spellLevel, SpellReach& reach);

} // namespace vx
