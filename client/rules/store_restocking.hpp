// Store restocking: as game time passes the item store and the companion store get new
// stock at random, limited by the depth the party has reached. Only a single-player game
// restocks; the server owns the stores of a multiplayer game.
#pragma once

#include <cstdint>

namespace vx {

// WorldUpdateSeconds at the last restock of each store, minus 1 (Currency); memory only.
struct RestockState {
    std::int64_t LastStoreRestock = 0;
    std::int64_t LastCompanionRestock = 0;
};
RestockState& Restocking();
void ResetRestocking();

// A pick loop gives up a pass after this many picks that found nothing to accept.
inline constexpr int kRestockPickLimit = 1000;

// Restocks the item store and saves it.
void qvReplenishStore();
// Restocks the companion store (not saved here).
void qvReplenishCStore();

// The chance in percent of a restock after `elapsed` game seconds (Currency): 1 to 50.
float RestockChance(std::int64_t elapsed);
// A level cap drawn for depth `a`: 1 .. a with low levels likelier, then held to 2 .. a
// (the random bounties draw their level the same way).
int DrawLevelCap(int a);

} // namespace vx
