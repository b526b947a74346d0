// What the party's cell does to a member on each heartbeat of the maze: quicksand and lava
// hurt and may destroy an item; healing and draining squares raise or lower hits and spell
// points.
#pragma once

#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/movement_state.hpp"

#include <cstdint>

namespace vx::heartbeat {

// Whether the party's cell has a modifier of `kind`.
inline bool CellHas(int kind) {
    return QVCheckForModifier(static_cast<std::int16_t>(kind), Movement().PartyCellModifiers) >= 0;
}

// The value of the cell's first modifier of `kind` (the caller checked there is one).
inline int CellValue(int kind) {
    const auto& modifiers = Movement().PartyCellModifiers;
    return modifiers[static_cast<std::size_t>(QVCheckForModifier(static_cast<std::int16_t>(kind), modifiers))]
        .value;
}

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

} // namespace vx::heartbeat
