// Abilities and skills: a character's competence in the nine ability kinds, from the
// guilds it has joined, and the small character formulas beside them (spell level,
// identification skill, spell points, protection).
#pragma once

#include <cstdint>

#include "client/rules/character_record.hpp"

namespace vx {

// Ability kinds (AbilityNames order).
enum AbilityKind : int {
    kThieving = 0,
    kBackstabbing = 1,
    kCriticalHit = 2,
    kMultipleSwings = 3,
    kFighting = 4,
    kPerception = 5,
    kLanguage = 6,
    kBreathing = 7,
    kSight = 8,
};

// Where the last ability and spell-level answers came from.
struct AbilityResults {
    std::int16_t BestAbilityGuild = 0; // not reset by a call that finds no guild
    float BestAbilityFactor = 0;       // reset by every qvcharGetAbility
    std::int16_t BestAbilityLevel = 0; // reset by every qvcharGetAbility
    std::int16_t BestSpellGuild = 0;   // not reset
};
AbilityResults& AbilityState();
void ResetAbilityState();

// The ability value of a kind, from the best guild; 0 when no guild gives more. With
// `outOfDungeon` the Thieving value ignores the monsters where the party stands.
float qvcharGetAbility(int index, int kind, bool outOfDungeon);
// The skill percentage of a kind (0 or more, no upper clamp).
std::int16_t qvcharGetSkill(int index, int kind);
// The lowest and highest value the skill formula of a kind can give.
float qvcharGetSkillLow(int kind);
float qvcharGetSkillHigh(int kind);

// The spell level at which the character casts the spell of that table row; 0 when none
// of its guilds teaches it.
std::int16_t GetBestSpellGuildLevel(int index, int spellRow);
// The spell table row with that spell number, -1 when none.
std::int16_t qvcharGetSpellFromIndex(int spellNumber);
// The highest level over the character's guilds, 0 when none.
std::int16_t qvcharGetMaxGuildLevel(int index);
// The identification skill.
float qvcharGetIDSkill(int index);
// The maximum spell points of a record.
std::int16_t qvcharBaseValue(const CharacterRecord& record);
// The protection figure the monster attacks use.
std::int16_t qvcharLogValue(int index);

} // namespace vx
