// Two services the fighters share: a party member's paralysis starting and ending, and the
// experience a member earns for damage dealt to a monster.
#pragma once

#include <cstdint>
#include <optional>

namespace vx {

inline constexpr std::int32_t kParalyze = 0;
inline constexpr std::int32_t kEndParalysis = 1;

// Mode 0 paralyses with `strength`, mode 1 ends the paralysis (both rebuild attack and
// defence); another mode changes nothing. True when it ran to its end and refreshed the
// statistics; empty when the member already was in the state asked for, or after a
// reported error.
std::optional<bool> monParalyzeCharacter(int member, std::int32_t mode, int strength);

// Experience for `damage` dealt to a monster of table row `kind`, scaled by `factor` and
// lowered for a high level in the member's current guild; handed to qvcharAddExperience.
// Never negative: damage so large that the formula turns below 0 earns nothing. Errors
// reach the caller.
void monAwardDamageExperience(int member, int damage, int kind, float factor);
// The amount before the party reduction.
std::int32_t DamageExperience(int damage, int monsterLevel, int guildLevel, float factor);

} // namespace vx
