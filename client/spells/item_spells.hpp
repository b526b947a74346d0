// The spells that act on an item the player picks after casting: Identify lowers the
// entry's identification level, Uncurse takes a cursed item off and lifts its curse.
#pragma once

namespace vx {

// Pending selection kinds of the main window.
inline constexpr int kSelectIdentify = 1, kSelectUncurse = 2;

// The strength of an item spell at `power`: Int(power ^ 0.45).
int ItemSpellStrength(int power);

// Casts the pending item spell `selectionType` at `power` on inventory slot `slot` (0 to 40)
// of the active character. True when the spell is done with (selection ends), false when the
// player may pick another item. A slot outside the inventory raises "Subscript out of range"
// for the main window's handler.
bool qvcharSpellOnItem(int selectionType, int slot, int power);

} // namespace vx
