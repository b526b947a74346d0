// A monster sub-group's turn against one party member in a combat round: up to a number of
// its monsters set by their size act one after the other; each may flee, or breathe and spit
// acid, cast and strike. What they did is counted in the turn's report table and shown; then
// the monsters' animation, the member's death, the end of the fight and the cry for help.
#pragma once

#include <cstdint>

#include "client/monsters/group_records.hpp"

namespace vx {

// What a turn keeps between turns: the Timer of the last time a turn found its member badly
// hurt, shared by the whole party.
struct MonsterTurnState {
    float LastHelpCryTime = 0;
};
MonsterTurnState& MonsterTurns();
void ResetMonsterTurnState();

// The turn of sub-group `subGroup` of `group` on party member `character`. True when it ran
// to its end (also when the group was beaten), false when it stopped early or after a
// reported error.
bool monMonsterAttack(int character, int subGroup, int group);

// The attackers a sub-group of `count` monsters of a kind of `size` sends: Round((6 - size)
// ^ 1.5), at most the count. A size above "Huge" (5) counts as "Huge".
int MonsterTurnAttackers(int size, int count);

} // namespace vx
