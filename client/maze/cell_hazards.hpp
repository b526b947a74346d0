// What the party's cell does to a member on each heartbeat of the maze: quicksand and lava
// hurt and may destroy an item; healing and draining squares raise or lower hits and spell
// points.
#pragma once

namespace vx::screens {

// Sounds of the hazards.
inline constexpr int kItemLostSound = 49;
inline constexpr int kLavaSound = 72;
inline constexpr int kBurnCrySound = 35;

// Quicksand on a living member; true when the member died in it (the heartbeat then ends).
bool QuicksandHazard(int member);
// Lava on a living member; levitation only halves it.
void LavaHazard(int member);
// The healing and draining squares, for a member alive or dead (its companions still heal).
void CellModifierEffects(int member);

} // namespace vx::screens
