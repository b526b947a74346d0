// Attack and defence ratings: rebuilt from scratch from the attributes, the equipped
// items and the guilds' grants, and the guild schedule of the next rating step.
#pragma once

#include <cstdint>

namespace vx {

// Which terms a recomputation adds.
enum SetADMode : int {
    kAttributesOnly = 0, // the attribute share, for the game information
    kParalysed = 1,      // equipment, guilds and base, no attributes
    kFullRatings = 2,    // everything
};

// True when the ratings were rebuilt to the end; false when another rebuild was under way
// (nothing touched) or an error ended it (the ratings hold what was added until then).
bool qvcharSetAD(int index, int mode);
// The guild level of the next attack and defence step in `guild` for a member at `level`;
// 0 when the level is not above the guild's growth level.
std::int16_t qvcharGetNextADLevel(int guild, int level);

// Set while qvcharSetAD runs.
bool& SetADBusy();

} // namespace vx
