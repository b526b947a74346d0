// Experience: awards with the party reduction and the pin, the experience a guild level
// requires, the penalty other guilds lay on the current one, and kill quests.
#pragma once

#include <cstdint>
#include <optional>

namespace vx {

// Adds `amount` (reduced by 4 percent for every member beyond the first) to the member's
// experience, never above its pin; `amount` then holds what was added.
void qvcharAddExperience(int index, std::int32_t& amount);
// The experience at which the member may make its next level in `guild` (its current
// guild when none is given); 0 at level 0 and after a reported error.
std::int32_t qvcharGetExp(int index, std::optional<int> guild = std::nullopt);
// The pin for the current guild: one point below the requirement of the level after next.
std::int32_t qvcharExpToNext(int index);
// The penalty the member's other guilds lay on `guild`: 0, or 0.01 to 1.5.
float qvcharGetPenalty(int index, int guild);
// Completes the party's open kill quests for the monster kind of that row.
void qvcharCheckQuest(int monsterRow);

} // namespace vx
