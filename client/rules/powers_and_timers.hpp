// Special abilities and the breath timer. A character's resistances, abilities,
// specials, light and the conditions that specials grant live in layers (race, items,
// spells); the effective arrays are rebuilt from them, the strongest layer winning.
#pragma once

#include <cstdint>

namespace vx {

// What the breath rules read and set of a player's companion.
class CompanionBreath {
  public:
    virtual ~CompanionBreath() = default;
    // Row of the monster table; negative = none.
    virtual std::int16_t CompType() const = 0;
    virtual void SetBreathing(float ticks) = 0;
};

// Rebuilds the effective values from the race, item and spell layers.
void qvcharGetSpecial(int index);
// Rebuilds the item layers from the equipped items (the race values first).
void qvcharEquipItemSpecial(int index);
// Strips the spell and item layers and the temporary conditions, then rebuilds.
void qvcharResetSpecial(int index);

// One-second ticks of breath when full: the character's Breathing ability x 10, or for a
// companion its monster kind's level / 4 (0 without a kind). 0 after a reported error.
float QVGetBreathingTime(int index, const CompanionBreath* companion = nullptr);
// Sets the ticks left: element `ability` of the character's timers, or the companion's
// breath whatever `ability` is. False after a reported error.
bool QVSetAbilitiesTime(int index, int ability, float value, CompanionBreath* companion = nullptr);

} // namespace vx
