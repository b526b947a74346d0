#include "client/rules/item_record.hpp"

#include <algorithm>

namespace vx {

std::vector<std::uint8_t> InventoryEntryToMemoryBytes(const InventoryEntry& entry) {
    InventoryEntry copy = entry;
    RecordWriter writer;
    MemoryForm<RecordWriter> io(writer);
    Transfer(io, copy);
    return writer.Take();
}

InventoryEntry InventoryEntryFromMemoryBytes(std::span<const std::uint8_t> bytes) {
    RecordReader reader(bytes, {"message", "InventoryEntry", 0});
    MemoryForm<RecordReader> io(reader);
    InventoryEntry entry;
    Transfer(io, entry);
    return entry;
}

ItemRecord ItemFromFields(const std::string& name, std::span<const std::uint8_t> fields) {
    RecordReader reader(fields, {"VEXMORItems.VXD", "item " + name, 0});
    ItemRecord record;
    record.Name = name;
    TransferItemFields(reader, record);
    return record;
}

int FindItemIndex(std::span<const ItemRecord> itemTable, int itemCount, std::int16_t itemId) {
    const int rows = std::min(itemCount, static_cast<int>(itemTable.size()));
    for (int row = 0; row < rows; ++row)
        if (itemTable[static_cast<std::size_t>(row)].ItemID == itemId) return row;
    return -1;
}

} // namespace vx
