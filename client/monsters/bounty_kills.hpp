// A kill that completes a bounty: the sub-group of the party's group carries the number of
// a posted bounty on one of its monsters, and a kill in it may be that monster.
#pragma once

namespace vx {

// For a monster of sub-group `sub` of the party's group killed by party member `killer`
// (or its companion): decides whether it was the one carrying the sub-group's bounty (always
// for the last monster, else 100 / count percent), and then announces it, writes the killer
// into the bounty, takes the mark off the sub-group and saves the bounty file. Nothing, and
// no draw, for a multiplayer character or when the bounty is no longer posted.
void monCheckBountyKill(int killer, int sub, bool byCompanion = false);

} // namespace vx
