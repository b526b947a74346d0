// Checked reading of the two stores' stock tables and of the active character's items and
// companions, which every price and deal of the city works from. An index outside a table
// raises "Subscript out of range".
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/base_records.hpp"
#include "client/rules/character_record.hpp"

namespace vx {

// The stock entry of `kind` in `table` (StoreStock or CompanionStoreStock).
StoreStockEntry& StockEntry(std::vector<StoreStockEntry>& table, int kind);
// Its count in alignment code `alignment` (0 to 4).
std::int16_t& StockCount(std::vector<StoreStockEntry>& table, int kind, int alignment);
// The count a sale is valued by: the count of the entry's own alignment, except that an
// empty alignment counts as one when another of alignments 0 to 3 holds the kind; at most 9.
int SaleStockCount(std::vector<StoreStockEntry>& table, int kind, int alignment);
// Whether any of alignments 0 to 3 holds the kind (alignment 4 keeps no kind listed).
bool HeldInAnyAlignment(const StoreStockEntry& entry);

// In internet play, tells the game server of one item or companion bought from the stock or
// sold to it (store message 29 with sub-code `subCode`). Nothing outside internet play.
void TellServerOfStockChange(int subCode, int kind, bool sold, int alignment);

// The active character and its inventory slot / companion slot.
CharacterRecord& ActiveCharacterRecord();
InventoryEntry& ActiveInventorySlot(int slot);
CompanionEntry& ActiveCompanionSlot(int slot);

} // namespace vx
