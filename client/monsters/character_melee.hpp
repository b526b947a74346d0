// A party member's action in a combat round: the ordered spell, or a swing with each hand
// as often as the wielded item and the member's extra swings allow, each at the front
// monster of its target sub-group within reach. A swing rolls the blow, subtracts the
// damage, plays the sounds, writes its combat line, awards experience, kills the front
// monster when its hits run out and moves the member on to another sub-group, or ends
// the fight, when the target sub-group is gone.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

struct MeleeState {
    bool AttackErrorShown = false; // the error box was shown once this run
};
MeleeState& Melee();
void ResetMeleeState();

// The member's action against `group` (the leader's cell group). True only when both
// hands were run to their end; any early end (a spell cast, no target, the fight won, a
// lost target or item, an error) gives false.
bool monCharacterAttack(int member, int group);

// The combat line of a hit (`kill` false) or a kill, from the attacker's name, the swing's
// special-hit flags, the singular monster name and the damage. Plays the words' sounds.
std::string MeleeLine(const std::string& attacker, std::int32_t flags, bool kill, const std::string& monster,
                      int damage);

} // namespace vx
