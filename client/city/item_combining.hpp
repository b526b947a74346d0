// Pouring charged items of one kind into one, in the item store: the player marks items
// one by one, and the Combine command on an item already marked adds the charges of the
// others to the first marked (the base) and empties their slots. Only the charged classes
// take part. Combining costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx::item_store {

// Inventory slots of the active character marked for combining; entry 0 is the base, and
// entry 0 of -1 means none is marked.
using CombineList = std::vector<std::int16_t>;
void ResetCombineList(CombineList& list);
bool CombineListEmpty(const CombineList& list);

enum class CombineStep {
    NotCombinable, // "This item type cannot be combined!" in the message log
    Marked,        // the slot joined the list
    Combined,      // the slot was marked already: the items were combined
};
// The Combine command on `slot`: marks it, or combines when it is marked already.
// `refreshInfo` redraws the store's info pane (after combining).
CombineStep MarkOrCombine(CombineList& list, int slot, const std::function<void()>& refreshInfo);

// modCombineItems: every marked item must be fully identified; the others of the base's
// kind, class and alignment are poured into it. A slot emptied since it was marked is passed
// over, as is an item whose charges would leave the 16-bit range. The list is reset.
void modCombineItems(CombineList& list, const std::function<void()>& refreshInfo);

// modUpdateCombineInfo: the info caption followed by a line with the marked items' names
// joined by ","; the caption alone when nothing is marked or no marked slot holds an item.
std::string modUpdateCombineInfo(const CombineList& list, const std::string& caption);

} // namespace vx::item_store
