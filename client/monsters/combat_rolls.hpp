// The rolls of combat: the to-hit and damage roll of a melee exchange, a monster kind's
// strength figure, whether it casts, the special hits of breath, acid and shock, the
// damage of a combat spell between the party and monsters, and the next monster of a
// sub-group stepping up. Every random number comes from vb::Rnd in a fixed order.
#pragma once

#include <cstdint>

#include "client/monsters/group_state.hpp"

namespace vx {

// Damage of one blow, 0 for a miss; always four draws (spread, cut, uncut chance, hit).
// The health arguments are percentages of hits to maximum hits (100 unhurt). Errors (an
// overflow, the logarithm of Level + 5 of 0 or below) reach the caller.
std::int16_t monRollHit(std::int16_t attack, std::int16_t defence, std::int16_t level, std::int16_t damage,
                        float multiplier, float attackerHealth, float defenderHealth);

// Ln(Level) x (EncounterLevel + 1) of the sub-group's kind.
float monGetLevelFactor(const MonsInfo& group);
// True when the kind casts spells of any of the 23 classes.
bool monHasSpells(int kind);

// Special-attack kinds of monGetSpecialHits.
inline constexpr int kSpecialBreath = 0;
inline constexpr int kSpecialAcid = 3;
inline constexpr int kSpecialShock = 4;

// Damage of a breath, acid spit or shock of monster kind `attacker` on a monster kind
// (defender 0 or more) or on party character c (defender -(c + 1), rewritten to c).
// Never below 0: a resistance above what cancels the damage does not heal. An error is
// written to the message log and gives 0.
std::int16_t monGetSpecialHits(int attackKind, int attacker, int& defender);

// Source values of monGetSpellHits: a sub-group of the party's current group casts (0 to
// 3), the party casts at its targeted sub-group (-1), a companion casts at a character
// (-2), or at companion |source + 3| of a character (-3 and below).
inline constexpr int kPartyCasts = -1;
inline constexpr int kCompanionAtCharacter = -2;

// Damage of spell row `spell` (negative: the expected damage, drawing nothing; rewritten to
// its absolute value) between `character` (or its companion `companionSlot`) and the other
// side. An error is reported and gives 0.
std::int16_t monGetSpellHits(int character, int& spell, int source, int companionSlot, int levelOrTarget);

// The next monster of sub-group `sub` of `group` steps up with fresh values and hits
// rolled around the kind's BaseHits (two draws); nothing when the sub-group is empty.
// Without a group, the party's current group.
void monGetANewMonster(int sub);
void monGetANewMonster(int sub, int group);

} // namespace vx
