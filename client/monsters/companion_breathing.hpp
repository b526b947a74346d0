// Companions hold their breath like characters: an air breather under water and a water
// breather out of it count their breath down, are warned, then lose hits on every check
// until they die or the medium changes; in the right medium the breath is refilled.
#pragma once

namespace vx {

// Where the party stands: out of water or under water. Any other value is no danger.
enum BreathingMedium : int { kOutOfWater = 0, kUnderWater = 1 };

// Checks companion `slot` of party member `character` once (one second of the ability
// timer, or a step onto a dry cell). False only after a reported error.
bool monCheckCompanionBreathing(int character, int slot, int medium);

} // namespace vx
