// The chest panel of the dungeon window: whether the chest of the party's cell is locked,
// the trap the party believes it holds, and the active character's odds of disarming it
// and of having identified it. Drawn anew at every call from the group's treasure, the
// party's records and random rolls; the camera turns to the chest.
#pragma once

#include <cstdint>

namespace vx {

struct ChestState {
    std::int16_t ChestBusy = 0; // -1 while a chest is being opened
};
ChestState& Chests();
void ResetChestState();

// UI graphic numbers of the panel.
inline constexpr int kTrapGraphic = 3000;        // + trap kind 0 to 17
inline constexpr int kOddsGraphic = 3020;        // to 3026, lowest to highest identification chance
inline constexpr int kLockedGraphic = 3031;      // the chest is locked
inline constexpr int kUnseenChestGraphic = 3032; // monsters keep the chest from being made out

// The odds picture (3020 to 3026) of an identification chance.
int OddsGraphic(int chance);

void monShowChest();

} // namespace vx
