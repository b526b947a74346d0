// Equipping and unequipping inventory items with their effects (hands, counts per general
// class, wielded items, stat modifiers by alignment, specials, attack and defence), and
// the re-check that takes off what a character can no longer use.
#pragma once

namespace vx {

// How an item's alignment mark stands to a character's alignment.
enum class AlignmentRelation {
    Matching,     // unaligned, or the character's own: the modifiers count in full
    Neighbouring, // Good with Neutral, Neutral with Evil: half, rounded down
    Opposite,     // Good with Evil: reversed, and the item sticks once equipped
};
AlignmentRelation ItemAlignmentRelation(int mark, int alignment);

// Toggles inventory slot `slot` of the member: equips an unequipped item (tested, maybe
// confirmed) or unequips an equipped one unless it is stuck and `force` is not given.
void qvcharEquipItem(int index, int slot, bool force = false);
// Re-checks every equipped item and unequips those that fail; true when one failed.
bool qvcharCheckItems(int index, bool showMessages);

} // namespace vx
