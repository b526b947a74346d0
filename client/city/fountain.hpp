// The city's healing fountain: restores the active character's hit points and spell
// points for gold, the price growing with what is missing.
#pragma once

#include <cstdint>

namespace vx {

// The fountain's price for the given state: missing hit points weigh about eight times
// as much as missing spell points. 0 or less: nothing to heal.
std::int32_t HealingPrice(int hits, int maxHits, int spellPoints, int maxSpellPoints);

// modPayToHeal: asks the price and heals on Yes when the purse holds it. True once the
// price was asked (whatever the answer); false with nothing to heal or after an error.
bool modPayToHeal();

} // namespace vx
