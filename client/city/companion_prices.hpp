// The companion store's prices, all built on a monster kind's base price
// (modBaseCompCost): buying a store companion, selling or identifying the active
// character's companion, and binding it more firmly. None of them changes any state.
#pragma once

#include <cstdint>

#include "platform/vbrt/conversions.hpp"

namespace vx::companion_store {

// modItemCost: one companion of kind `kind` in alignment `alignment` (0 to 4), asked only
// for an alignment the store holds; an empty one is reported and answers 0.
std::int32_t modItemCost(std::int16_t alignment, std::int16_t kind);
// modSellCompValue: what the store pays for the companion in slot `slot` of the active
// character; never negative.
std::int32_t modSellCompValue(std::int16_t slot);
// modIDCompCost: one identification step of that companion; never negative.
std::int32_t modIDCompCost(std::int16_t slot);
// modBindCompCost: the next binding of the companion in slot `slot`; never negative.
vb::Currency modBindCompCost(std::int16_t slot);

// The binding level a binding gives, 0 or below becoming 6 and the rest rising by 4 up to
// 12; -1 when the companion is bound as firmly as it can be (12 and above).
int NextBindLevel(int bindLevel);

} // namespace vx::companion_store
