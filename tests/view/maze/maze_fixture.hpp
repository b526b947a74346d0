// A view on the recording driver with the maze's steps installed and the maze, the
// camera and the object definitions as a fresh load has them.
#pragma once

#include "tests/view/engine/recorded_view.hpp"
#include "view/assets/object_defs.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_scene.hpp"
#include "view/maze/maze_state.hpp"

#include <string>

namespace vxvtest {

inline void ResetMazeTables() {
    vxv::ResetMazeState();
    vxv::ResetCamera();
    vxv::ObjectDefTable().clear();
}

class MazeView : public RecordedView {
  protected:
    // Kinds of the boxes below.
    static constexpr int kStone = 1, kFloor = 2, kCeiling = 3, kDoor = 4, kGlass = 5;

    void SetUp() override {
        RecordedView::SetUp();
        vxv::InstallMazeScene();
        ResetMazeTables();
    }
    void TearDown() override {
        RecordedView::TearDown();
        ResetMazeTables();
    }
    // A view with a texture of each of the first kinds and the kinds installed:
    // stone walls, a floor, a ceiling, a door (a model) and a see-through door.
    void StartMazeView() {
        StartView();
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(VXVInstallTextureFile(("Tex" + std::to_string(i)).c_str(), nullptr, i, 0, 0, 0), 1);
        ASSERT_EQ(VXVInstallWallKind(kStone, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kFloor, 2, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kCeiling, 3, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kDoor, 0, "Door", 1, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kGlass, 0, "Door", 1, 1, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        Log().calls.clear();
    }
    // A box of cells, open inside, with floors, ceilings and an outer wall of stone.
    void Box(int xs, int levels, int zs) {
        const vxv::Point3i size{xs, levels, zs};
        ASSERT_EQ(VXVSetMazeDimensions(&size), 1);
        for (int l = 0; l < levels; ++l)
            for (int z = 0; z < zs; ++z)
                for (int x = 0; x < xs; ++x) {
                    const vxv::Point3i c{x, l, z};
                    ASSERT_EQ(VXVSetCellWalls(&c, z == zs - 1 ? kStone : 0, z == 0 ? kStone : 0,
                                              x == xs - 1 ? kStone : 0, x == 0 ? kStone : 0,
                                              l == levels - 1 ? kFloor : 0, l == 0 ? kCeiling : 0),
                              1);
                }
    }
    // Puts the wall on a side of a cell and the matching side of the cell beyond.
    void Wall(int x, int level, int z, int side, int kind) {
        SetSide(x, level, z, side, kind);
        const vxv::Point3i& s = vxv::kSideSteps[side];
        if (vxv::Maze().grid.Contains(x + s.x, level + s.level, z + s.z))
            SetSide(x + s.x, level + s.level, z + s.z, vxv::OppositeSide(side), kind);
    }
    void SetSide(int x, int level, int z, int side, int kind) {
        const vxv::Point3i c{x, level, z};
        int w[6];
        ASSERT_EQ(VXVGetCellWalls(&c, &w[0], &w[1], &w[4], &w[5], &w[2], &w[3]), 1);
        w[side] = kind;
        ASSERT_EQ(VXVSetCellWalls(&c, w[0], w[1], w[4], w[5], w[2], w[3]), 1);
    }
    // One frame at a fixed step of 0.02 s.
    void Frame() {
        VXVSetFpsOverride(50);
        ASSERT_EQ(VXVIdle(), 1);
    }
    vxv::MazeState& M() { return vxv::Maze(); }
    // A cell argument that lives until the next call.
    const vxv::Point3i* Cell(int x, int level, int z) {
        cellArgument_ = vxv::Point3i{x, level, z};
        return &cellArgument_;
    }
    int RoomAt(int x, int level, int z) { return M().grid.At(x, level, z)->room; }

  private:
    vxv::Point3i cellArgument_;
};

} // namespace vxvtest
