// Making a level in the active character's current guild, and the report of what the next
// level requires.
#pragma once

#include "client/city/guild_common.hpp"

namespace vx::guild {

// modCanMakeLevel: below level 999 with the experience the next level needs.
bool CanMakeLevel();

// modMakeLevel: the whole make-level sequence; true only when it ran to its last step.
bool MakeLevel(HallView& hall);

// The text of modGetExperienceInfo's box.
std::string ExperienceInfoText();
// modGetExperienceInfo: shows it; false.
bool GetExperienceInfo();

// The number of levels a forfeit at `level` costs: Int(ln(level + 1)).
int ForfeitLevels(int level);

} // namespace vx::guild
