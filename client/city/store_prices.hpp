// The item store's four prices in whole gold, read from the item kinds, the store's stock
// and the active character's items. The store's demand shows in them: the more of a kind
// the store holds, the less it charges (for kinds above level 1) and the less it pays; an
// item not fully known fetches less and is cheaper to identify; a charged item that lost
// charges fetches less. None of them changes any state.
#pragma once

#include <cstdint>

namespace vx::item_store {

// Item classes of charged items that may be combined and are valued by their charges.
bool IsChargedClass(int itemClass);

// modItemCost: one item of kind `item` in alignment `alignment` (asked only for an
// alignment the store holds).
std::int32_t modItemCost(std::int16_t alignment, std::int16_t item);
// modSellItemValue: what the store pays for the item in inventory slot `slot` (-1: 0).
std::int32_t modSellItemValue(std::int16_t slot);
// modIDItemCost: one identification step of the item in inventory slot `slot`.
std::int32_t modIDItemCost(std::int16_t slot);
// modUncurseItemCost: freeing a character from a worn item of kind `item`.
std::int32_t modUncurseItemCost(std::int16_t item);

// Each reports an error with the store's standard text and answers 0, which callers take
// as "no price" and refuse the deal on.

} // namespace vx::item_store
