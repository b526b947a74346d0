// A chest's trap going off as the chest is opened: the panel and combat line that name it,
// the server told, its particle effect, light and sound, its effect on the party, and the
// trap cleared. The teleporter and the guardian live in chest_trap_moves.
#pragma once

#include "client/monsters/group_records.hpp"

namespace vx {

// Sets off the trap of `treasure` (whose TrapKind is cleared) for the party member `opener`;
// `relayed` marks a trap another player's opening set off (personal traps then strike no one).
// True when the opening may go on; false when the first character is dead, the trap ended
// the opening (teleporter, guardian, destruction) or after a reported error.
bool monActivateTrap(int opener, TreasureInfo& treasure, bool relayed = false);

// What the traps read of the chest's monster kind. A kind that is missing or of level 0
// or below counts as level 1 with power class 0.
struct ChestMonster {
    int level = 1;
    int powerClass = 0;
};
ChestMonster ChestMonsterOf(const TreasureInfo& treasure);

// Trap kinds the moves handle.
inline constexpr int kTrapTeleporter = 7;
inline constexpr int kTrapGuardian = 15;
inline constexpr int kTrapKindCount = 18;

namespace trapmoves {
// The branches of the teleporter and the guardian: true when they ended the trap (the
// result is then false), false to go on to the common ending.
bool Teleport(int opener, bool relayed);
bool Guardian();
} // namespace trapmoves

} // namespace vx
