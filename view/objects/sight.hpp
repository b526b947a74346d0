// The maze's geometric queries: a walker that steps a segment through the grid cell by
// cell, line of sight through walls and rooms, segment and sphere tests against what
// the rooms draw, and the clamp that keeps a moving point inside its cell's walls.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/engine/view_types.hpp"

#include <cstdint>

namespace vxv {

class CellWalker {
  public:
    struct Step {
        Point3i cell;  // the cell the walk is in before this step
        int side = -1; // the side through which it leaves; -1 when done
        bool done = false;
    };
    CellWalker(const Vec3& from, const Vec3& to);
    Step Advance();
    // The cell the walk stands in now (after the last step).
    Point3i Cell() const { return {axes_[0].cell, axes_[1].cell, axes_[2].cell}; }

  private:
    struct Axis {
        int cell = 0, step = 0, side = 0;
        float next = 1e16f, increment = 0;
    };
    Axis axes_[3]; // x, level, z
    float length_ = 0;
};

// With `bothSides`, a wall stored only in the cell entered hides too.
bool HasLineOfSight(const Vec3& a, const Vec3& b, bool bothSides = false);
// Shortens the vector to the clip box, slightly beyond the maze box.
void ClipSegmentToMaze(SegmentRecord& segment);
bool SegmentHitsObjects(const Vec3& origin, Vec3& vector);
// True when the centre moved.
bool PushOutOfObjects(Vec3& centre, float radius);
// Keeps p inside the blocking sides of the cell of `reference`; the normal is that of
// the last plain wall struck, else zero. True when p moved.
bool ClampToCellWalls(Vec3& p, const Vec3& reference, float radius, Vec3& normal);
// The object instance hit by the ray from `origin` along `direction`, in front of the
// origin and in sight of it, or null.
class ObjectInstance;
ObjectInstance* PickObject(const Vec3& origin, const Vec3& direction);
// Whether the party's own view shows the object: from where the camera is going and the way
// it faces there, within the camera's field and the view distance, and seen through the maze
// at its centre or at one of its sides. What the monster lists and the reach of a fight count.
bool InPartyView(ObjectInstance& object);

void InstallSightScene();

} // namespace vxv

extern "C" {
int VXVCheckLineOfSight(const float* first, const float* second);
int VXVCheckObjectInView(std::uint32_t object);
}
