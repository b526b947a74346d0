// The spells whose effect needs a target, typed coordinates or a look at the square ahead:
// teleport (effect code 7), displacement (8), the portal through whatever lies ahead (9) and
// rock detection one or two squares ahead (11, 38); spells of the movement class first draw
// their strength from a life-force source the player picks.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Carries out effect codes 7, 8, 9, 11 and 38 for the dispatcher (other codes complete with
// no effect). `spellLevel` below 1 is replaced by the character's best level; it is only
// read, as are `caster` and `fromItem`. `announced` becomes true where the spell told the
// player itself. True: the dispatcher goes on with its after-cast steps; false: the cast ends.
// Errors are reported once and give the result reached so far.
bool qvcharCastSpell2(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster, bool fromItem,
                      bool& announced);

// The source a life-force prompt's answer names for `character`'s spell: a party index, or
// -(10 + k) for its companion k. False, the refusal said, when the answer names another
// player's character, nobody, or a dead companion.
bool LifeForceSourceFromAnswer(int character, const std::string& answer, int& source);

// The life-force cost of a movement-class spell at power `power` (below 1 counts as 1) and
// the drain once `relief` is taken off; `r` is the random number of the relief.
struct LifeForceDrain {
    float cost = 0;
    int relief = 0;
    int drain = 0;
};
LifeForceDrain LifeForceFor(int spell, int power, float r);

} // namespace vx
