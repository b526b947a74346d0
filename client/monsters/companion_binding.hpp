// How firmly a party member's companions are bound to it: the chance that one wants to
// leave and the words for it, the ailment tick's drift and leaving, and a companion that
// turns on the party instead of leaving (or when attacked) and joins the monsters of the
// party's group.
#pragma once

#include <string>

namespace vx {

// The chance in percent (0 to 90) that companion `slot` of `character` wants to leave.
float monGetBindingLossChance(int character, int slot);
// "Bound for Life", or a degree word followed by " bound" or " content".
std::string monGetBindingText(int character, int slot);
// One ailment tick for the character's companion slots 0 to 3: the binding may drift and
// a companion may leave or turn.
void monCheckCompanionBinding(int character);
// A companion that leaves or is attacked turns into a monster of the party's group: true
// when it did (it is then gone from the character); false when it stays in its slot.
bool monCheckCompAttack(int character, int slot, bool attacked);

} // namespace vx
