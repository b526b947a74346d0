// Small fixed layouts that cross the VXV boundary by pointer.
#pragma once

#include <cstdint>

namespace vxv {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
static_assert(sizeof(Vec3) == 12);

// A maze cell: x, level (growing downward), z.
struct Point3i {
    std::int32_t x = 0, level = 0, z = 0;
};
static_assert(sizeof(Point3i) == 12);

// A place and a facing: position in cells, angles in turns (one turn = 2 pi).
struct Location {
    float x = 0, y = 0, z = 0;
    float pitch = 0, yaw = 0, roll = 0;
};
static_assert(sizeof(Location) == 24);

// Each field 0 or 1.
struct MouseButtonState {
    std::int32_t held = 0, pressed = 0, doubleClicked = 0, released = 0;
};
static_assert(sizeof(MouseButtonState) == 16);

} // namespace vxv
