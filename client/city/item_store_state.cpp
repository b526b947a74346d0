/*
 * Keeps the item store's single stock state in a function static, built on first use, with a reset
 * that puts its defaults back.
 */
#include "client/city/item_store_state.hpp"

#include "client/foundation/game_state.hpp"

namespace vx {
namespace {

ItemStoreStockState& Storage() {
    static ItemStoreStockState state;
    return state;
}

void ResetItemStoreStock() {
    Storage() = ItemStoreStockState{};
}

} // namespace

ItemStoreStockState& ItemStoreStock() {
    return Storage();
}

} // namespace vx

namespace vx {
VX_GAME_STATE_PART(World, City, "item store stock", ResetItemStoreStock)
} // namespace vx
