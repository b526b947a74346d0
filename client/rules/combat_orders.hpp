// Combat orders: what each party member does in the next combat round (nothing, fight,
// defend, a spell), which sub-group it attacks, and the fight preparation that fills
// orders from each character's party options.
#pragma once

#include <string>

namespace vx {

// Sets a member's action (State -1 toggles a plain fighter to Defend, anything else to
// Fight); the ordered spell and item are cleared. A member outside 0 to 4 is a range error.
void SetCombatState(int member, int state);
// Clears every member's order and stolen gold (the target sub-group stays).
void ResetCombatStates();
// Prepares the orders of one member (or of all with -1) for a fight with the monster
// group of `cellGroup`. A nested call while one runs does nothing.
void qvmulLoadFight(int cellGroup, int member);
// Whether a spell cast now becomes the caster's order for the next round instead of going
// off at once: monsters live in the party's cell group and it is hostile, or peaceful and
// the spell is a combat or healing spell.
bool SpellBecomesCombatOrder(int cellGroup, int spellRow);
// The order as the monster-group cursor line shows it.
std::string qvcharGetCombatStatus(int member);

// Set while qvmulLoadFight runs.
bool& LoadFightBusy();

} // namespace vx
