// The ailments a member carries running their course on each heartbeat of the maze (poison,
// disease, paralysis), death of old age, and the death of a member whose hits ran out.
#pragma once

namespace vx::heartbeat {

// The sound of an ailment ending.
inline constexpr int kRecoveredSound = 40;

// Poison, then disease, then paralysis, for a living member.
void Ailments(int member);
// Death of old age for a living member.
void NaturalDeath(int member);
// A member below 1 hit dies; true when it died here (the heartbeat then steps back a member).
bool DeathCheck(int member);

// The parts of the rolls, exposed for their tables.
// Con: Constitution with what equipment adds.
int Constitution(int member);
// The chance (5 to 90) that a paralysis holds another tick.
float ParalysisChance(float paralyzed, int guildLevel, int constitution, int resistance);
// The member's share of its race's life span, in percent; 0 when the race gives none.
float LifeShare(int member);

} // namespace vx::heartbeat
