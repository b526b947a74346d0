// The companion store's deals in the active character's name: buying a store companion
// into a free companion slot, selling one of the character's companions, identifying one a
// step further and binding one more firmly. Each pays or charges the store's prices, writes
// the companion and the store's stock and, in internet play, tells the game server.
#pragma once

#include <cstdint>
#include <functional>

namespace vx::companion_store {

// The companion store screen's choices the deals read and write.
struct CompanionSelection {
    std::int16_t SelectedStoreComp = -1;     // monster kind chosen in the store's list
    std::int16_t SelectedAlignment = -1;     // its alignment (0 Good .. 2 Evil)
    std::int16_t SelectedCharacterSlot = -1; // companion slot of the active character
    std::int16_t LastSoldCompID = 0;         // monster ID of the companion sold last
};

// What the screen redraws after a deal: `list` builds the store's list again, `info` its
// info pane. Either may be empty.
struct CompanionRefresh {
    std::function<void()> list;
    std::function<void()> info;
};

// modBuyComp: into the first free slot of 0 to 3. False when no slot is free, the purse is
// short or the price could not be worked out.
bool modBuyComp(CompanionSelection& selection, const CompanionRefresh& refresh);
// modSellComp: the companion in the chosen slot; only refreshes when none is chosen.
bool modSellComp(CompanionSelection& selection, const CompanionRefresh& refresh);
// modIDComp: one identification step, then the companion shown in the main window's misc
// pane; true when done or nothing is chosen.
bool modIDComp(CompanionSelection& selection, const CompanionRefresh& refresh);
// modBindComp: asks first; true when done, declined or nothing is chosen, false when the
// slot is empty, the store cannot bind it further or the purse is short.
bool modBindComp(CompanionSelection& selection);

} // namespace vx::companion_store
