// Small helpers shared by the monster behaviours and their walking: random values in a
// range from the library's generator, vector arithmetic, cells of positions, the
// viewer's place.
#pragma once

#include "view/engine/dungeon_view.hpp"
#include "view/engine/library_frame.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_state.hpp"

#include <cmath>

namespace vxv::monster {

// a + (b - a) * r / 32767 with a fresh r.
inline float U(float a, float b) {
    return a + (b - a) * static_cast<float>(LibraryRandom()) / 32767.0f;
}

inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Scale(const Vec3& a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length2(const Vec3& a) {
    return Dot(a, a);
}
inline Vec3 PositionOf(const Location& l) {
    return {l.x, l.y, l.z};
}

inline int CellCoordinate(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}
inline Point3i CellOf(const Vec3& p) {
    return {CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z)};
}
inline MazeCell* CellAt(const Vec3& p) {
    return Maze().grid.At(CellOf(p));
}

inline float GameNow() {
    return static_cast<float>(Clock().GameTime());
}

// Where the driver's viewer stands; without a driver the party's place stands in.
inline Vec3 ViewerPosition() {
    DungeonView* view = CurrentView();
    Vec3 v = PartyPosition();
    if (view && view->driver) view->driver->GetViewerPosition(&v);
    return v;
}

inline Vec3 ViewerDirection() {
    DungeonView* view = CurrentView();
    Vec3 v{0, 0, 1};
    if (view && view->driver) view->driver->GetViewerDirection(&v);
    return v;
}

} // namespace vxv::monster
