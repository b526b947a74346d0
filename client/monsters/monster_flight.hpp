// When a monster leaves a fight and when somebody in the way stops a move: a sub-group's
// fear of a character, a monster's flight at its turn, a character's chance to block a
// fleeing monster, the monsters' chance to block a character's step, and the check of a
// step forward that runs them for the whole party.
#pragma once

#include "client/monsters/group_records.hpp"

namespace vx {

// The fear of the sub-group's monsters toward party member `character`, not bounded
// (negative or above 100 possible); 0 after a reported error.
int monCheckMonsterAfraid(const MonsInfo& group, const TreasureInfo& treasure, int character);
// Whether the front monster gets away from `character` now. A fearless kind draws
// nothing; otherwise the fear and the wound rolls are drawn, then the block roll when the
// monster would flee. False after a reported error.
bool monCheckMonsterFlee(const MonsInfo& group, const TreasureInfo& treasure, int character);
// The character's percent chance (5 to 95) to block a fleeing monster of the sub-group; 0
// after a reported error.
int monGetCharBlockValue(const MonsInfo& group, int character);
// The percent chance (0 to 100) that the monsters in the character's cell or the cell ahead
// block its step; 0 when a monster figure cannot be located or after a reported error.
int monGetMonBlockValue(int character, int group);

// The step forward of the party while the group of its cell has monsters and is at war with
// it: each member
// in turn may be blocked (block roll, then fear roll); a blocked step plays sound 35, shows
// "Your way has been blocked!" and gives the group a turn with the combat timer stopped.
// True when the step is blocked.
bool monCheckStepBlocked();

} // namespace vx
