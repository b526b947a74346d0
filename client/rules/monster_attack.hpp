// The monsters' side of a fight: each sub-group with monsters picks a party member, front
// members more often than rear ones, and strikes it.
#pragma once

namespace vx {

// Mode 0 strikes always (the monsters' turn of a round), modes 1 and 2 after a Dexterity
// contest (the party steps into reach, or tries to get away), any other mode never. A member
// left at 0 hits or less is handed to the death rules.
void qvmulMonsterAttack(int cellGroup, int mode);

// The target member for a roll of 1 to 100 in a party whose upper bound is `upperBound`:
// member 0 weighs 100, each further one half the one before.
int MonsterTargetForRoll(int roll, int upperBound);

} // namespace vx
