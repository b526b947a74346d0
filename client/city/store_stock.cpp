/*
 * Reaches stock counts, inventory slots and companion slots through one bounds check, so a bad
 * index raises a VB error instead of reading stray memory. The accessors return references into
 * the tables and records themselves, so writing through them changes the game state. The counting
 * helpers build on them, and the server message goes out only in a multiplayer game.
 */
#include "client/city/store_stock.hpp"

#include <algorithm>
#include <string>

#include "client/protocol/client_messages.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// A negative index is refused before the cast, which would turn it into a huge one.
template <class Container> auto& At(Container& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) vb::Raise(vb::ErrSubscript);
    return items[static_cast<std::size_t>(index)];
}

constexpr int kListingAlignments = 4; // alignments 0 to 3 keep a kind listed
constexpr int kMostCountedStock = 9;

} // namespace

StoreStockEntry& StockEntry(std::vector<StoreStockEntry>& table, int kind) {
    return At(table, kind);
}

std::int16_t& StockCount(std::vector<StoreStockEntry>& table, int kind, int alignment) {
    return At(StockEntry(table, kind).Amount, alignment);
}

bool HeldInAnyAlignment(const StoreStockEntry& entry) {
    return std::any_of(entry.Amount.begin(), entry.Amount.begin() + kListingAlignments,
                       [](std::int16_t count) { return count > 0; });
}

int SaleStockCount(std::vector<StoreStockEntry>& table, int kind, int alignment) {
    int count = StockCount(table, kind, alignment);
    // With counts 0, 3, 0, 0, alignment 0 is valued as 1 and alignment 1 as 3; if all four are 0,
    // alignment 0 stays 0.
    if (count == 0 && HeldInAnyAlignment(StockEntry(table, kind))) count = 1;
    return std::min(count, kMostCountedStock);
}

void TellServerOfStockChange(int subCode, int kind, bool sold, int alignment) {
    if (!Users().MultiplayerGame()) return;
    LinkToServer().Send(msg::StoreTrade{subCode, kind, sold ? 1 : 0, alignment, 1});
}

CharacterRecord& ActiveCharacterRecord() {
    return Party().Member(Party().ActiveCharacter);
}

InventoryEntry& ActiveInventorySlot(int slot) {
    return At(ActiveCharacterRecord().Inventory, slot);
}

CompanionEntry& ActiveCompanionSlot(int slot) {
    return At(ActiveCharacterRecord().Companions, slot);
}

} // namespace vx
