// Moving between levels: stairs up (or out to the city), falling through open floors,
// levitating up and down, members left on another level; and fitting the view's torch and
// camera height to the party.
#pragma once

#include <cstdint>

namespace vx {

inline constexpr int kKeyDown = 107; // keypad plus
inline constexpr int kKeyUp = 109;   // keypad minus

// Climbs the stair object the member faces: one level up, or to the city from level 1.
// -1 when stairs were taken, 0 otherwise.
std::int16_t QVmazTakeStairs(int index);
// Drops the party through an open floor: down a stair below, or a fall of one or more levels
// with damage and the follow question for hovering members. Always 0.
std::int16_t QVmazFallDown(int index);
// The levitating members float through the open floor (kKeyDown) or ceiling (kKeyUp). Always 0.
std::int16_t QVProcessMoveUpDown(int key);
// Members on another level than the leader: -1 when the party may walk on (they were left
// behind or there are none), 0 when it must stay.
std::int16_t QVmazLeaveCharsBehind();
// The renderer's torch from the party's sight. -1 when set, 0 without a view.
std::int16_t QVSetCharSight(int index);
// The camera height from the member's race. -1 when done, 0 while the dungeon is not in the view.
std::int16_t QVSetHeightOffset(int index);

} // namespace vx
