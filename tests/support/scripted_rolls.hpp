// Scripting the rules' rolls and contests in tests.
#pragma once

#include "platform/vbrt/clock_random.hpp"

namespace vxtest {

// The draw of Rnd that the rules' Int(Rnd x 100) + 1 turns into the roll `r` (1 to 100).
inline vb::Single Roll(int r) {
    return (static_cast<vb::Single>(r) - 0.5F) / 100.0F;
}

// Where Dexterity sits among a member's attributes and a monster kind's combat values.
inline constexpr int kDexterity = 5;

} // namespace vxtest
