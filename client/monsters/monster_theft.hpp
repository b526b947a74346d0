// A thief's blow: the party's watchfulness against the thief, the gold and the item taken,
// and the thief's flight with its loot and a share of the group's treasure.
#pragma once

#include "client/monsters/monster_blow_effects.hpp"

namespace vx {

// The last step of a blow by a monster that steals (the loss always falls on the character,
// whoever was struck). True unless the robbed character had no target sub-group.
bool monStealFromCharacter(const MonsterBlow& blow);

} // namespace vx
