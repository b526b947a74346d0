// An 8 x 1 x 8 maze of four rooms for the tests of what a frame draws from where: a hall
// across the first four rows (wide enough to be cut into two block rooms), a wall across
// with a door at x 1 and at x 6, and two rooms beyond it parted by a wall with a door at
// z 5. The caller installs the four kinds first.
#pragma once

#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_state.hpp"

#include <gtest/gtest.h>

namespace vxvtest {

struct FourRoomKinds {
    int stone, floor, ceiling, door;
};

inline void BuildFourRooms(const FourRoomKinds& k) {
    const vxv::Point3i size{8, 1, 8};
    ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) {
            int plusZ = z == 7 ? k.stone : 0, minusZ = z == 0 ? k.stone : 0;
            int plusX = x == 7 ? k.stone : 0, minusX = x == 0 ? k.stone : 0;
            if (z == 3) plusZ = x == 1 || x == 6 ? k.door : k.stone;
            if (z == 4) minusZ = x == 1 || x == 6 ? k.door : k.stone;
            if (z >= 4 && x == 3) plusX = z == 5 ? k.door : k.stone;
            if (z >= 4 && x == 4) minusX = z == 5 ? k.door : k.stone;
            const vxv::Point3i c{x, 0, z};
            ASSERT_EQ(VXVSetCellWalls(&c, plusZ, minusZ, plusX, minusX, k.floor, k.ceiling), 1);
        }
}

// The doors between the hall and the rooms beyond, opened at once (their rooms' geometry
// must be built: run a frame first).
inline void OpenHallDoors() {
    for (const vxv::Point3i& c : {vxv::Point3i{1, 0, 3}, vxv::Point3i{6, 0, 3}})
        ASSERT_EQ(VXVOpenDoor(&c, vxv::kSidePlusZ, 0.0f), 1);
}

} // namespace vxvtest
