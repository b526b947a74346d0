// Which spell a monster kind casts on its turn: a class drawn among those its record
// marks, a spell of that class in a level band that grows with the kind's level, and the
// kind's own spell chance. The caller carries the spell out.
#pragma once

namespace vx {

// The spell table row the kind casts now, or -1 for none (also after a reported error).
// Draws, as far as the steps reach: up to 1001 class draws, the spell chance, the pick.
int monCastSpell(int kind);

// The band of spell levels a kind of `level` casts: bottom and top, both at least 1.
struct SpellLevelBand {
    int bottom = 1;
    int top = 1;
};
SpellLevelBand MonsterSpellBand(int level);

} // namespace vx
