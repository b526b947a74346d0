// The companions' turn of one party member in a combat round: each active companion, in
// slot order, may breathe on the monsters, spit acid, cast a spell and strike one blow
// with its special blows; kills are reported per companion, and the fight ends when the
// group has no monsters left.
#pragma once

namespace vx {

// The chance in percent of a companion's critical hit (scale 650, bounds 2 and 50) or
// backstab (scale 500, bounds 4 and 75): its level and power class against the target's
// level, times the strength of that special attack.
float CompanionSpecialHitChance(double level, double scale, int powerClass, float strength,
                                double targetLevel, float lowest, float highest);

// True when the turn ran to its end; false when it stopped early (no active companion, no
// combat round running, no target, an empty target, a member slain by an astray attack).
bool monCompanionsAttack(int owner, int group);

} // namespace vx
