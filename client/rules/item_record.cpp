/*
 * Converts inventory entries to and from their memory layout, builds item kinds from a separate
 * name and packed field bytes, and looks up a kind's row by ItemID.
 */
#include "client/rules/item_record.hpp"

#include <algorithm>

namespace vx {

std::vector<std::uint8_t> InventoryEntryToMemoryBytes(const InventoryEntry& entry) {
    return ToMemoryBytes(entry);
}

InventoryEntry InventoryEntryFromMemoryBytes(std::span<const std::uint8_t> bytes) {
    return FromMemoryBytes<InventoryEntry>(bytes, {"message", "InventoryEntry", 0});
}

ItemRecord ItemFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    return FromNamedFields<ItemRecord>(
        name, fields, "VEXMORItems.VXD",
        [](RecordReader& r, ItemRecord& item) { TransferItemFields(r, item); });
}

int FindItemIndex(std::span<const ItemRecord> itemTable, int itemCount, std::int16_t itemId) {
    // The smaller size bounds the scan: a count of 500 over 300 rows reads 300, and a count of
    // zero or less gives -1.
    const int rows = std::min(itemCount, static_cast<int>(itemTable.size()));
    for (int row = 0; row < rows; ++row)
        if (itemTable[static_cast<std::size_t>(row)].ItemID == itemId) return row;
    return -1;
}

} // namespace vx
