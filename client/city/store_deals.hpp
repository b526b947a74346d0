// The item store's deals in the active character's name: buying the chosen store item,
// selling, identifying one step and freeing the character from a worn cursed item. Each
// pays or takes gold through the character's purse, changes its item and the store's
// stock, records what the store told it in the library and, in internet play, tells the
// game server what happened to the shared stock.
#pragma once

#include <cstdint>
#include <functional>

namespace vx::item_store {

// The store screen's choices the deals read and write.
struct StoreSelection {
    std::int16_t SelectedStoreItem = -1;     // item kind chosen in the grid
    std::int16_t SelectedAlignment = -1;     // its alignment (0 unaligned .. 3 evil)
    std::int16_t SelectedCharacterSlot = -1; // inventory slot of the active character
    std::int16_t SelectedClass = 0;          // the class the grid lists
    std::int16_t LastSoldItemNumber = 0;     // item number of the item sold last
};

// What the screen redraws after a deal: `store` rebuilds the class list and buttons, the
// item list and its scroll bar; `info` the info pane. Either may be empty.
struct DealRefresh {
    std::function<void()> store;
    std::function<void()> info;
};

// modBuyItem: the purse is checked and the item's place found (the "No more room!" dialog
// included) before anything is paid, sent or taken from the stock; giving up changes
// nothing. False when the purse is short or the price could not be worked out.
bool modBuyItem(StoreSelection& selection, const DealRefresh& refresh);
// modSellItem: false when the store refused (an item being traded, one the guilds keep
// from the store, a worn cursed item); true when sold or nothing was chosen.
bool modSellItem(StoreSelection& selection, const DealRefresh& refresh);
// modIDItem: one identification step; true when bought or nothing was chosen.
bool modIDItem(StoreSelection& selection, const DealRefresh& refresh);
// modUncurseItem: takes a worn cursed item off for the uncursing price, after asking.
bool modUncurseItem(std::int16_t slot);

} // namespace vx::item_store
