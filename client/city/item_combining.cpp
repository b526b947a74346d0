/*
 * Merges the charges of like items carried by the active character. MarkOrCombine collects
 * inventory slots in a CombineList; the first one marked is the base, and marking a listed slot
 * again starts modCombineItems. That checks identification and the base, then pours each other
 * slot into it and resets the list. The list holds slot numbers, not items, so contents may change
 * between marking and combining and are looked at again before use.
 */
#include "client/city/item_combining.hpp"

#include <algorithm>
#include <limits>

#include "client/city/store_prices.hpp"
#include "client/city/store_stock.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"

namespace vx::item_store {
namespace {

std::string ItemNumber(int slot) {
    return "STORE: Item #" + std::to_string(slot + 1);
}

void RedrawSlot(int slot) {
    MainPanes().ShowItem(Party().ActiveCharacter, slot);
}

bool HoldsItem(int slot) {
    return ActiveInventorySlot(slot).TableIndex >= 0;
}

// The first marked item still held that is not fully identified, -1 when all are.
int FirstNotIdentified(const CombineList& list) {
    // An IDLevel of 0 counts as fully identified here. Slots emptied since marking are skipped, so
    // they cannot block the rest.
    for (const std::int16_t slot : list)
        if (HoldsItem(slot) && ActiveInventorySlot(slot).IDLevel != 0) return slot;
    return -1;
}

// Pours slot `other` into `base` when it fits; reports why not otherwise.
void PourInto(int base, int other) {
    InventoryEntry& into = ActiveInventorySlot(base);
    InventoryEntry& from = ActiveInventorySlot(other);
    if (from.TableIndex < 0) return; // sold or moved since it was marked
    // The caller must make sure that the base holds an item and that `other` is a different slot;
    // otherwise the lookup would fail, or the item would double its charges and then be emptied.
    const int baseClass = ItemKind(into.TableIndex).Class;
    if (ItemKind(from.TableIndex).Class != baseClass) {
        LogMessage(ItemNumber(other) + " is not compatible class.");
        return;
    }
    if (from.TableIndex != into.TableIndex) {
        LogMessage(ItemNumber(other) + " is not of the same type.");
        return;
    }
    if (from.Alignment != into.Alignment) {
        LogMessage(ItemNumber(other) + " is not compatible Alignment.");
        return;
    }
    // Checked before anything is told or changed, so an oversized sum leaves both items whole.
    const int sum = into.Charges + from.Charges;
    // The sum is an int, so it can exceed the 16-bit field without wrapping: 32000 and 1000 make
    // 33000, above 32767, and are refused.
    if (sum > std::numeric_limits<std::int16_t>::max() || sum < std::numeric_limits<std::int16_t>::min()) {
        LogMessage(ItemNumber(other) + " holds too many charges to combine.");
        return;
    }
    LogMessage(ItemNumber(other) + " combined to Item #" + std::to_string(base + 1) + ".");
    into.Charges = static_cast<std::int16_t>(sum);
    // A TableIndex of -1 is what makes the slot empty for HoldsItem and for later marks.
    from.TableIndex = -1;
    from.ItemID = -1;
    RedrawSlot(other);
}

} // namespace

void ResetCombineList(CombineList& list) {
    // A cleared list is one entry of -1 rather than no entries; CombineListEmpty accepts both
    // forms.
    list.assign(1, -1);
}

bool CombineListEmpty(const CombineList& list) {
    return list.empty() || list.front() == -1;
}

CombineStep MarkOrCombine(CombineList& list, int slot, const std::function<void()>& refreshInfo) {
    const InventoryEntry& entry = ActiveInventorySlot(slot);
    if (entry.TableIndex < 0 || !IsChargedClass(ItemKind(entry.TableIndex).Class)) {
        LogMessage("This item type cannot be combined!");
        return CombineStep::NotCombinable;
    }
    if (CombineListEmpty(list)) {
        // The first slot marked stays at the front and becomes the base that receives the charges.
        list.assign(1, static_cast<std::int16_t>(slot));
        return CombineStep::Marked;
    }
    if (std::find(list.begin(), list.end(), slot) == list.end()) {
        list.push_back(static_cast<std::int16_t>(slot));
        return CombineStep::Marked;
    }
    // Combined tells the caller that the marking is over, not that charges moved: modCombineItems
    // may refuse or merely take a single mark away.
    modCombineItems(list, refreshInfo);
    return CombineStep::Combined;
}

void modCombineItems(CombineList& list, const std::function<void()>& refreshInfo) {
    try {
        if (CombineListEmpty(list)) return;
        // Checked over the whole list before any pouring, so one unidentified item stops the lot
        // and no item is changed.
        const int unknown = FirstNotIdentified(list);
        if (unknown >= 0) {
            AskMessageBox("Item #" + std::to_string(unknown + 1) + " Not Completely Identified!",
                          kExclamation, "SORRY!");
            ResetCombineList(list);
            return;
        }
        const int base = list.front();
        // One mark (the same item twice) only takes the mark away; an emptied base has
        // nothing to pour into.
        if (list.size() == 1 || !HoldsItem(base)) {
            ResetCombineList(list);
            return;
        }
        // The slot may have been refilled with something else since it was marked, so its class is
        // tested again.
        if (!IsChargedClass(ItemKind(ActiveInventorySlot(base).TableIndex).Class)) {
            AskMessageBox("Item Class cannot be Combined!", kInformation, "Sorry!");
            ResetCombineList(list);
            return;
        }
        // Each slot is judged by itself, and a mismatch leaves out only that one. Matching items
        // with 3, 4 and 5 charges end as one with 12.
        for (const std::int16_t other : list)
            if (other != base) PourInto(base, other);
        RedrawSlot(base);
        // Cleared before the callback, so a caption rebuilt there no longer lists the merged
        // items.
        ResetCombineList(list);
        if (refreshInfo) refreshInfo();
    } catch (const std::exception& error) {
        ReportRuntimeErrorAt(AsRuntimeError(error), "frmCityStore:modCombineItems!:");
    }
}

std::string modUpdateCombineInfo(const CombineList& list, const std::string& caption) {
    return AnswerOrReport("frmCityStore", "modUpdateCombineInfo", caption, [&] {
        if (CombineListEmpty(list)) return caption;
        std::string names;
        for (const std::int16_t slot : list) {
            const InventoryEntry& entry = ActiveInventorySlot(slot);
            if (entry.TableIndex < 0) continue;
            if (!names.empty()) names += ",";
            names += qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
        }
        // When each marked slot has been emptied, the caption comes back without a trailing blank
        // line.
        if (names.empty()) return caption;
        return caption + "\r\n" + names;
    });
}

} // namespace vx::item_store
