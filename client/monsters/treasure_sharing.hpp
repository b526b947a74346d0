// Handing a beaten group's treasure to the local party: its gold shared among the living
// members, the gold monsters stole during the fight given back, and its item given to a
// member picked at random and recorded in the library.
#pragma once

#include <cstdint>
#include <deque>

namespace vx {

// Hands out the treasure of `group`; `fromServer` marks a treasure the game server sent
// (this player's share). Connected, only such treasures are handed out. The treasure's
// gold, or 0 when the call did nothing. A call that arrives while another is in its pause
// is queued and runs when that one ends (it then answers 0).
std::int32_t monGetGold(int group, bool fromServer = false);

struct SharingState {
    bool busy = false;
    std::deque<int> queued; // groups of calls that arrived during a pause
};
SharingState& TreasureSharing();
// Forgets queued calls and the busy flag (program start, tests).
void ResetTreasureSharing();

} // namespace vx
