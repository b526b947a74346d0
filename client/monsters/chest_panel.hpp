// The chest panel of the dungeon window and the flag that marks a chest being opened.
#pragma once

#include <cstdint>

namespace vx {

struct ChestState {
    std::int16_t ChestBusy = 0; // -1 while a chest is being opened
};
ChestState& Chests();
void ResetChestState();

// Draws the chest of the party's cell into the panel.
void monShowChest();

} // namespace vx
