// Using items: spells cast now or as the next combat order, charges, stat gains, spell
// points and youth; recharging guild-issued items; and the Glyph ritual.
#pragma once

namespace vx {

// The youngest age in days (16 years).
inline constexpr int kYoungestAgeDays = 5840;
// The Glyph and the three story items used with it.
inline constexpr int kGlyphItemID = 378;

// Uses the item in the member's inventory slot.
void qvcharUseItem(int index, int slot);
// Spends one charge of the item in the slot; a spent consumable is removed.
void qvcharSubtractItemUse(int index, int slot);
// Refills the charges of the member's guild-issued items (on entering the city).
void qvcharRechargeGuildItem(int index);
// True when the slot holds the Glyph or one of its story items (the use is then handled).
bool qvcharUseGlyph(int index, int slot);

} // namespace vx
