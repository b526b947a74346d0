// Death: marking a character dead with its kind, handling a dead party member (out of the
// fight, the dead screen for a lone character, a pending raise, the morgue), and bringing a
// raised character back into play.
#pragma once

namespace vx {

// DeathState values the rules give.
inline constexpr int kDeathDead = 1;
inline constexpr int kDeathStoned = 2;
inline constexpr int kDeathRock = 8;
// The automap state of a cell where a body lies in the rock.
inline constexpr int kCellStateBodyInRock = 3;

// Marks the member dead with `kind`; a member already dead keeps its first kind.
void qvcharSetDead(int index, int kind);
// Handles a dead member; `noOffers` stops after the dead texts (no pending raise, no morgue).
void qvcharIsDead(int index, bool noOffers = false);
// Puts a member that is alive again back into play, in the city or in the dungeon.
void qvcahrIsNotDead(int index);

// Set while qvcharIsDead runs.
bool& DeathBusy();

} // namespace vx
