// The monsters of the party's group on the maze's heartbeat: now and then one of them says a
// line of its idle talk, and each living member may see through a sub-group that the party
// knows only by a general name or took for the wrong kind.
#pragma once

#include "client/monsters/monster_queries.hpp"

namespace vx::heartbeat {

// How many monsters of a sub-group of the party's group the party sees.
using SightCount = int (*)(int sub);

// At most one line of idle talk from the party's group.
void MonsterTalk();
// Member `member` tries to identify each sub-group it sees.
void IdentifyMonsters(int member, SightCount inSight = monGetNumMonstersInSight);

// The chances (percent) of the two rolls for an identification skill, in fog or not.
int FirstIdentificationChance(float skill, bool fog);
int CorrectionChance(float skill, bool fog);

} // namespace vx::heartbeat
