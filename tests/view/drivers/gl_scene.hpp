// What the headless OpenGL scene tests share: the small maze they stand in, the frames
// they run and the library state they leave behind.
#pragma once

#include "tests/view/headless_view.hpp"
#include "view/assets/object_defs.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_scene.hpp"
#include "view/maze/maze_state.hpp"

#include <gtest/gtest.h>

namespace vxvtest {

inline constexpr int kStone = 1, kFloor = 2, kCeiling = 3, kDoor = 4;

// A 3 x 1 x 5 maze: a hall of three rows, a wall across with a door in the middle, and a
// room of two rows beyond. Textures `wall`, "Flags" and "Vault" must be in the texture
// folder and "Door" in the object folder; `monstersPass` lets monsters walk through the door.
inline void BuildHallAndRoom(const char* wall, bool monstersPass) {
    using namespace vxv;
    ASSERT_EQ(VXVInstallTextureFile(wall, nullptr, 1, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Flags", nullptr, 2, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallTextureFile("Vault", nullptr, 3, 0, 0, 0), 1);
    ASSERT_EQ(VXVInstallWallKind(kStone, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kFloor, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kCeiling, 3, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    ASSERT_EQ(VXVInstallWallKind(kDoor, 0, "Door", 1, 0, monstersPass ? 1 : 0, 0, 0, 64, 64, -2, -2, -2), 1);
    const Point3i size{3, 1, 5};
    ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 3; ++x) {
            const Point3i c{x, 0, z};
            int plusZ = z == 4 ? kStone : 0, minusZ = z == 0 ? kStone : 0;
            if (z == 2) plusZ = x == 1 ? kDoor : kStone;
            if (z == 3) minusZ = x == 1 ? kDoor : kStone;
            ASSERT_EQ(VXVSetCellWalls(&c, plusZ, minusZ, x == 2 ? kStone : 0, x == 0 ? kStone : 0, kFloor,
                                      kCeiling),
                      1);
        }
}

// A picture of one colour, `size` pixels square.
inline std::vector<std::uint32_t> PlainPicture(int size, std::uint32_t colour) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), colour);
}

// The library set up afresh for a maze scene in `window`, its clock stepping 20 ms a frame
// from `now`, the library loaded.
inline void BeginMazeScene(HWND window, std::uint32_t& now) {
    using namespace vxv;
    ResetLibraryState();
    Scene() = ScenePasses{};
    InstallMazeScene();
    ResetMazeState();
    ResetCamera();
    ObjectDefTable().clear();
    FrameLoop() = FrameLoopState{};
    Clock().SetMillisecondClock(MillisecondClock{[&now] { return now += 20; }, [](std::uint32_t) {}});
    // Game time from 0 whichever scene ran before in the process: animations and the torch's
    // flicker follow it.
    Clock().Reset();
    UseFakeWindows(window);
    ASSERT_EQ(VXVPreInit(), 1);
}

inline void RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(VXVIdle(), 1);
}

// Closes the view and resets what a scene test set up.
inline void EndScene() {
    using namespace vxv;
    if (CurrentView()) VXVDone();
    SetViewWindowFactory({});
    Scene() = ScenePasses{};
    Clock().SetMillisecondClock({});
    ResetLibraryState();
    ResetMazeState();
    ResetCamera();
}

} // namespace vxvtest
