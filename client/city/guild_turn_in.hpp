// Items of guild interest sold to the guild hall; an item that teaches a spell new to the
// guild teaches it to every member.
#pragma once

#include <cstdint>

namespace vx::guild {

// The Currency offer for an item of price `price` by the guild's need of its spell.
std::int64_t TurnInOffer(std::int32_t price, int need);

// modCheckInventory: an item of guild interest is carried.
bool CheckInventory();

// modTurnInItems: offers every item of interest in turn.
void TurnInItems();

} // namespace vx::guild
