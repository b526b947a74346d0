/*
 * Applies a pending Identify or Uncurse to one inventory slot of the active character.
 * qvcharSpellOnItem selects the handler and fetches the entry through SlotOf, which checks the
 * index. Both handlers weigh the item kind's level against ItemSpellStrength, change the entry in
 * place and then redraw it.
 */
#include "client/spells/item_spells.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

InventoryEntry& SlotOf(CharacterRecord& member, int slot) {
    if (slot < 0 || slot >= static_cast<int>(member.Inventory.size())) vb::Raise(vb::ErrSubscript);
    return member.Inventory[static_cast<std::size_t>(slot)];
}

bool Identify(int active, InventoryEntry& entry, int slot, int power) {
    // What stays hidden after the spell: an item of level 10 at power 100 (strength 7) gives 3. An
    // entry at IDLevel 5 drops to 3; one already at 3 or lower is left alone, so identification is
    // never made worse.
    const int d = std::max(ItemKind(entry.TableIndex).Level - ItemSpellStrength(power), 0);
    if (d > 3 || d >= entry.IDLevel) {
        LogMessage("The current power of the spell cannot reveal any more about this item...");
        return true;
    }
    entry.IDLevel = static_cast<std::int16_t>(d);
    Service<WorldRecordsLink>().RecordItemInLibrary(active, entry.TableIndex, d, -1, false);
    LogMessage("Slot #" + std::to_string(slot + 1) + " was identified as: " +
               qvcharGetItemName(entry.TableIndex, d, entry.Alignment, entry.Charges));
    MainPanes().ShowItem(active, slot);
    return true;
}

bool Uncurse(int active, InventoryEntry& entry, int slot, int power) {
    if (entry.Cursed == 0) {
        LogMessage("Item is not cursed!");
        return false;
    }
    const ItemRecord& kind = ItemKind(entry.TableIndex);
    // Strength must reach the item's level: power 100 gives 7, enough for level 7 but not for
    // level 8.
    if (kind.Level - ItemSpellStrength(power) > 0) {
        LogMessage("The current power of the spell cannot remove this item...");
        return true;
    }
    // Equipping toggles: an item lying unequipped in the pack is not put on by the uncursing.
    // Taking a cursed item off clears its mark; a kind cursed by nature keeps it.
    const std::int16_t cursed = entry.Cursed;
    if (entry.Equipped == 1) qvcharEquipItem(active, slot, true);
    // Written from the copy taken before qvcharEquipItem, which may have changed the mark.
    entry.Cursed = kind.Cursed == 0 ? std::int16_t{0} : cursed;
    MainPanes().ShowItem(active, slot);
    MainPanes().RefreshStats(false, 50);
    LogMessage("Item has been separated from you.");
    return true;
}

} // namespace

int ItemSpellStrength(int power) {
    // A negative base with a fractional exponent has no real result, so it is refused; power 0
    // gives strength 0.
    if (power < 0) vb::Raise(vb::ErrInvalidCall);
    return static_cast<int>(vb::Int(std::pow(static_cast<double>(power), 0.45)));
}

bool qvcharSpellOnItem(int selectionType, int slot, int power) {
    const int active = Party().ActiveCharacter;
    auto& member = Party().Member(active);
    // The slot is checked only for the two known kinds; for another selection the index is not
    // looked at.
    if (selectionType == kSelectIdentify) return Identify(active, SlotOf(member, slot), slot, power);
    if (selectionType == kSelectUncurse) return Uncurse(active, SlotOf(member, slot), slot, power);
    return true;
}

} // namespace vx
