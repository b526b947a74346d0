// The non-combat effects the dispatcher carries out itself: light, sight, new hits and
// spell points, the choice of target for the spells cast on a character (here or on
// another player's client), binding companions, raising the dead, the Seer's locating
// spells and the start of identify and uncurse. The other effect codes go to the
// handlers of spell_effect_handlers.hpp.
#pragma once

#include "client/spells/spell_dispatcher.hpp"

namespace vx {

// The seconds of the timer at which the light spell was cast; 0 while no light runs.
struct LightSpellState {
    float LightSpellTime = 0;
};
LightSpellState& LightSpell();
void ResetLightSpellState();

// The ailment timer's light step: a light cast more than 5 seconds from `now` ends.
void EndLightSpellIfDue(float now);

// The handler of `cast.effect` (the whole-party offset taken off): true goes on to the
// dispatcher's completion, false ends the cast unpaid. It may set the target and the
// announced flag.
bool RunSpellEffect(SpellCast& cast);

// The new bind level of the companion spells: the spell's level plus ln((s + 10) / 5),
// halves to even, s the caster's best spell level for the spell.
int CompanionBindLevel(int spellLevel, int bestSpellLevel);

} // namespace vx
