// A spell that strikes a monster group: the sub-groups in reach, up to the spell's number
// of monsters in each, damage, kills, charms and drains, experience, a particle effect for
// every strike, the sounds and one combat line per sub-group.
#pragma once

#include <cstdint>

namespace vx {

// Casts `spell` of `character` (or of its companion in slot `caster`; -1 the character
// itself) at the cell group `group`. `spellLevel` is passed on to the damage roll and
// never written. False on the early exits (no monster in reach, no companion room for a
// charm, no target sub-group) and after a reported error; the caller then clears
// CastingInProgress.
bool qvcharCastCombatSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster,
                           int& group);

} // namespace vx
