/*
 * Answers geometric queries about the maze. Sight and segment tests step a CellWalker through the
 * grid, while picking and the party's view choose by geometry first and then ask for line of
 * sight. Segment and sphere tests hand one shared record to the driver instances a room draws, so
 * each instance sees what earlier ones did to it. Cells are centred on whole coordinates, cell n
 * reaching from n - 0.5 to n + 0.5, and levels grow downward. InstallSightScene gives three of the
 * queries to the scene as function pointers.
 */
#include "view/objects/sight.hpp"

#include "view/engine/dungeon_view.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_state.hpp"
#include "view/maze/rooms.hpp"
#include "view/objects/object_instance.hpp"

#include <cmath>

namespace vxv {
namespace {

// Indexed by axis in the order x, level, z. A falling level leaves through the ceiling, a rising
// one through the floor.
constexpr int kNegativeSide[3] = {kSideMinusX, kSideCeiling, kSideMinusZ};
constexpr int kPositiveSide[3] = {kSidePlusX, kSideFloor, kSidePlusZ};

int CellCoordinate(float v) {
    // Floor rather than a plain cast, which rounds toward zero: -0.7 must give cell -1, where a
    // cast of -0.2 would give 0. A point on a boundary belongs to the higher cell, so 2.5 gives 3.
    return static_cast<int>(std::floor(v + 0.5f));
}

Point3i CellOf(const Vec3& p) {
    return {CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z)};
}

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Room* RoomAt(int index) {
    auto& rooms = Maze().rooms;
    return index >= 0 && static_cast<std::size_t>(index) < rooms.size()
               ? &rooms[static_cast<std::size_t>(index)]
               : nullptr;
}

// Every driver instance a room draws, in test order: its geometry and decorations,
// its object instances, its doors; each list from last to first.
template <class F> void ForEachDrawnInstance(Room& room, F&& test) {
    for (std::size_t i = room.instances.size(); i-- > 0;)
        if (room.instances[i]) test(*room.instances[i]);
    // The copy keeps this loop steady if the room's object list changes during a test. The
    // instance and door lists are walked in place, so `test` must not shorten them.
    const std::vector<RefHandle<CellObject>> objects = room.objects;
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->Kind() != kObjectInstanceObject) continue;
        if (GraphObjectInstance* d = static_cast<ObjectInstance*>(objects[i].get())->DriverInstance())
            test(*d);
    }
    for (std::size_t i = room.doors.size(); i-- > 0;) {
        const DoorLink& link = room.doors[i];
        if (link.door && link.door->instance) test(*link.door->instance);
    }
}

// A wall that hides what lies behind it: an opaque kind that is not a door.
bool Blocks(int k, const std::vector<WallKind>& kinds) {
    // Index 0, negative values and indices beyond the table count as no wall.
    if (k < 1 || static_cast<std::size_t>(k) >= kinds.size()) return false;
    const WallKind& kind = kinds[static_cast<std::size_t>(k)];
    // Doors are left out because their state matters, not just their kind; ShutDoor judges them.
    return kind.opacity == 2 && !kind.IsDoor();
}

// A door standing shut on a side of the cell: its model hides what lies behind it.
bool ShutDoor(const MazeCell& cell, const Point3i& at, int side) {
    const Room* room = RoomAt(cell.room);
    const DoorLink* link = room ? room->FindDoorLink(at.x, at.level, at.z, side) : nullptr;
    const MazeDoor* door = link ? link->door.get() : nullptr;
    // A door in motion no longer hides, even before it is fully open.
    return door && !(door->IsOpen() || door->IsSeeThrough() || door->IsAnimating());
}

} // namespace

// Works out for each axis the distance along the segment to its first cell boundary and the
// distance between later ones. From x = 0.2 to x = 2.2 the first crossing is at 0.3 and the next
// at 1.3; the one at 2.3 lies beyond the length of 2, so the walk ends in cell 2.
CellWalker::CellWalker(const Vec3& from, const Vec3& to) {
    const Vec3 d = Sub(to, from);
    const float p[3] = {from.x, from.y, from.z};
    const float lengthSquared = Dot(d, d);
    // Too short to give a direction: the length stays 0, so the first Advance reports the end.
    if (lengthSquared < 1e-12f) {
        for (int a = 0; a < 3; ++a)
            axes_[a].cell = CellCoordinate(p[a]);
        return;
    }
    length_ = std::sqrt(lengthSquared);
    const float u[3] = {d.x / length_, d.y / length_, d.z / length_};
    for (int a = 0; a < 3; ++a) {
        Axis& axis = axes_[a];
        const float s = p[a] + 0.5f;
        const float f = std::floor(s);
        axis.cell = static_cast<int>(f + 0.001f);
        // An axis the segment hardly moves along keeps its huge `next` and is not chosen for a
        // crossing; this also avoids dividing by almost zero.
        if (std::abs(u[a]) < 1e-8f) continue;
        if (u[a] < 0) {
            axis.step = -1;
            axis.side = kNegativeSide[a];
            axis.increment = 1.0f / -u[a];
            // s - f is the part of the cell lying behind the start in this direction. From x = 1.2
            // going down it is 0.7, which reaches the boundary at 0.5.
            axis.next = (s - f) * axis.increment;
        } else {
            axis.step = 1;
            axis.side = kPositiveSide[a];
            axis.increment = 1.0f / u[a];
            axis.next = (1.0f - (s - f)) * axis.increment;
        }
    }
}

// Crosses the nearest boundary and returns the cell being left with the side used. On equal
// distances z goes before level and level before x, so a walk through an edge or corner takes one
// side at a time and never jumps diagonally.
CellWalker::Step CellWalker::Advance() {
    Step step;
    step.cell = {axes_[0].cell, axes_[1].cell, axes_[2].cell};
    const float nx = axes_[0].next, nl = axes_[1].next, nz = axes_[2].next;
    int a;
    if (nx >= nl)
        a = nl < nz ? 1 : 2;
    else
        a = nx < nz ? 0 : 2;
    Axis& axis = axes_[a];
    // A boundary exactly at the end is not crossed. Nothing changes here, so further calls keep
    // reporting the end.
    if (!(axis.next < length_)) {
        step.done = true;
        return step;
    }
    axis.cell += axis.step;
    axis.next += axis.increment;
    step.side = axis.side;
    return step;
}

// Rejects by room visibility first, then walks the cells and stops at the first blocking side. By
// default only the wall stored in the cell being left counts, so swapping a and b can change the
// answer where the two cells store different walls.
bool HasLineOfSight(const Vec3& a, const Vec3& b, bool bothSides) {
    const Vec3 d = Sub(b, a);
    // Points that practically coincide see each other, even outside the grid.
    if (Dot(d, d) < 1e-18f) return true;
    CellGrid& grid = Maze().grid;
    const MazeCell* ca = grid.At(CellOf(a));
    const MazeCell* cb = grid.At(CellOf(b));
    if (!ca || !cb) return false;
    // A cheap refusal before the walk; it is skipped when the start cell has no room.
    if (ca->room >= 0 && cb->room != ca->room && !RoomCanSee(ca->room, cb->room)) return false;
    const auto& kinds = Maze().wallKinds;
    CellWalker walker(a, b);
    for (;;) {
        const CellWalker::Step step = walker.Advance();
        if (step.done) return true;
        const MazeCell* cell = grid.At(step.cell);
        if (!cell) continue; // a walk between cells of the grid stays in it; be safe at the rims
        if (Blocks(cell->walls[step.side], kinds)) return false;
        if (!bothSides) continue;
        const Point3i next = walker.Cell();
        const MazeCell* entered = grid.At(next);
        if (ShutDoor(*cell, step.cell, step.side)) return false;
        // The same boundary seen from the cell entered. Flipping the lowest bit gives the opposite
        // side, so opposite sides must stay numbered in pairs.
        if (entered &&
            (Blocks(entered->walls[step.side ^ 1], kinds) || ShutDoor(*entered, next, step.side ^ 1)))
            return false;
    }
}

void ClipSegmentToMaze(SegmentRecord& segment) {
    const CellGrid& grid = Maze().grid;
    const float sizes[3] = {static_cast<float>(grid.xSize), static_cast<float>(grid.levels),
                            static_cast<float>(grid.zSize)};
    for (int a = 0; a < 3; ++a)
        for (int high = 0; high < 2; ++high) {
            Vec3 n{};
            float* component = a == 0 ? &n.x : a == 1 ? &n.y : &n.z;
            *component = high ? -1.0f : 1.0f;
            // The planes stand at -0.499999 and size - 0.500001 on each axis; a size of 10 puts
            // the high one at about 9.499999.
            const float d = high ? 0.500001f - sizes[a] : -0.499999f;
            const float nv = Dot(n, segment.vector);
            if (std::abs(nv) < 1e-18f) continue;
            const float t = (d - Dot(n, segment.origin)) / nv;
            // Only the vector is scaled and the origin stays, so each later plane is tested
            // against the segment as already shortened.
            if (t >= 0 && t <= 1)
                segment.vector = Vec3{segment.vector.x * t, segment.vector.y * t, segment.vector.z * t};
        }
}

// On true the vector is replaced by the one in the record; on false it is untouched.
bool SegmentHitsObjects(const Vec3& origin, Vec3& vector) {
    if (Dot(vector, vector) < 1e-18f) return false;
    CellGrid& grid = Maze().grid;
    const Vec3 end{origin.x + vector.x, origin.y + vector.y, origin.z + vector.z};
    SegmentRecord record{origin, vector};
    // An end outside the grid counts as a hit on the maze's bounds, and no object is tested.
    if (!grid.At(CellOf(origin)) || !grid.At(CellOf(end))) {
        ClipSegmentToMaze(record);
        vector = record.vector;
        return true;
    }
    CellWalker walker(origin, end);
    int lastTested = -1;
    for (;;) {
        const CellWalker::Step step = walker.Advance();
        if (step.done) return false;
        const MazeCell* cell = grid.At(step.cell);
        // Successive cells often share a room, whose instances need testing only once in a row. A
        // room entered again after another one is tested again.
        if (!cell || cell->room < 0 || cell->room == lastTested) continue;
        Room* room = RoomAt(cell->room);
        if (!room) continue;
        bool hit = false;
        // The call stands left of the || so that every instance is tested against the record; the
        // other way round, the first hit would skip the rest.
        ForEachDrawnInstance(*room,
                             [&](GraphObjectInstance& d) { hit = d.IntersectSegment(&record) || hit; });
        if (hit) {
            vector = record.vector;
            return true;
        }
        lastTested = cell->room;
    }
}

// Leaving one object can push the sphere into another, so the room is gone through up to four
// times, ending early once a pass moves nothing. The room is the one the centre starts in, even if
// the sphere is pushed beyond it.
bool PushOutOfObjects(Vec3& centre, float radius) {
    const Point3i c = CellOf(centre);
    Room* room = RoomAt(RoomOfCell(c.x, c.level, c.z));
    if (!room) return false;
    SphereRecord sphere{centre, radius};
    bool movedAtAll = false;
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        ForEachDrawnInstance(*room, [&](GraphObjectInstance& d) { moved = d.PushOut(&sphere) || moved; });
        if (!moved) break;
        movedAtAll = true;
    }
    centre = sphere.centre;
    return movedAtAll;
}

// Each blocking side holds p at least `radius` away from it. The cell comes from `reference`, not
// from p, so a p that has already passed a wall is brought back.
bool ClampToCellWalls(Vec3& p, const Vec3& reference, float radius, Vec3& normal) {
    normal = Vec3{};
    const Point3i c = CellOf(reference);
    const MazeCell* cell = Maze().grid.At(c);
    // With no cell to clamp to, the result is true and the normal zero, whether or not p changed.
    if (!cell) {
        p = ClampToMaze(p);
        return true;
    }
    // The cell's low corner: cell 3 starts at 2.5, so with radius 0.2 and both sides blocking the
    // coordinate stays within 2.7 to 3.3.
    const Vec3 b{static_cast<float>(c.x) - 0.5f, static_cast<float>(c.level) - 0.5f,
                 static_cast<float>(c.z) - 0.5f};
    const auto& kinds = Maze().wallKinds;
    bool blocks[kSideCount] = {}, gives[kSideCount] = {};
    for (int side = 0; side < kSideCount; ++side) {
        const int k = cell->walls[side];
        if (k < 1 || static_cast<std::size_t>(k) >= kinds.size()) continue;
        const WallKind& kind = kinds[static_cast<std::size_t>(k)];
        // Every door kind blocks here, open or shut, since only the kind's flags are read.
        blocks[side] = !(kind.flags & kWallPassable) || (kind.flags & kWallDoor);
        // Only a plain wall gives a normal: opaque, without a model or floor height, and with a
        // texture that neither animates nor slides.
        if (!blocks[side] || kind.opacity != 2 || kind.model || kind.floorHeight != 0 ||
            (kind.flags & kWallFlagSeven) || !kind.texture)
            continue;
        float slide[2] = {0, 0};
        const float* s = kind.texture->GetSlide(slide);
        gives[side] = kind.texture->GetFrameCount() < 2 && s[0] * s[0] + s[1] * s[1] < 1e-9f;
    }
    bool moved = false;
    // The calls below run in order and each sees the coordinate left by the one before. A later
    // plain side overwrites the normal: in a corner of plain minus-x and minus-z walls the result
    // is (0, 0, 1). A side that is not plain leaves the earlier normal standing.
    const auto clamp = [&](int side, bool applies, float& coordinate, float value, Vec3 n) {
        if (!blocks[side] || !applies) return;
        coordinate = value;
        moved = true;
        if (gives[side]) normal = n;
    };
    clamp(kSideMinusX, b.x + radius > p.x, p.x, b.x + radius, {1, 0, 0});
    clamp(kSidePlusX, b.x + 1 - radius < p.x, p.x, b.x + 1 - radius, {-1, 0, 0});
    clamp(kSideMinusZ, b.z + radius > p.z, p.z, b.z + radius, {0, 0, 1});
    clamp(kSidePlusZ, b.z + 1 - radius < p.z, p.z, b.z + 1 - radius, {0, 0, -1});
    clamp(kSideCeiling, b.y + radius > p.y, p.y, b.y + radius, {0, 1, 0});
    clamp(kSideFloor, b.y + 1 - radius < p.y, p.y, b.y + 1 - radius, {0, -1, 0});
    return moved;
}

// Looks only among the objects of the origin's room and takes the one with the nearest centre
// whose bounding sphere the ray pierces.
ObjectInstance* PickObject(const Vec3& origin, const Vec3& direction) {
    const Point3i c = CellOf(origin);
    Room* room = RoomAt(RoomOfCell(c.x, c.level, c.z));
    if (!room) return nullptr;
    ObjectInstance* best = nullptr;
    float bestDistance = 9e9f;
    Vec3 bestCentre{};
    const float dd = Dot(direction, direction);
    for (const RefHandle<CellObject>& object : room->objects) {
        if (object->Kind() != kObjectInstanceObject) continue;
        auto* instance = static_cast<ObjectInstance*>(object.get());
        const float r = instance->Definition()->radius;
        if (!instance->DriverInstance() || r < 0.001f) continue;
        Vec3 centre;
        instance->GetCenter(&centre);
        const Vec3 toCentre = Sub(centre, origin);
        const float d2 = Dot(toCentre, toCentre);
        const float along = Dot(direction, toCentre);
        // Only what lies in front of the eye can be under the mouse.
        if (along <= 0 || d2 >= bestDistance) continue;
        // Compares the centre's distance from the ray with the radius, without a root or a
        // normalised direction. For direction (0, 0, 2), centre offset (0.3, 0, 4) and radius 0.5
        // this is 4 * 15.84 - 64 = -0.64, a hit.
        if (dd * (d2 - r * r) - along * along < 0) {
            best = instance;
            bestDistance = d2;
            bestCentre = centre;
        }
    }
    // Sight is checked for the nearest hit alone; if that one is hidden the answer is null, not
    // the next object behind it.
    if (best && !HasLineOfSight(origin, bestCentre)) return nullptr;
    return best;
}

bool InPartyView(ObjectInstance& object) {
    const DungeonView* view = CurrentView();
    const CameraState& camera = Camera();
    if (!view || (!camera.freeMode && camera.queue.empty())) return false;
    const Location& eye = camera.freeMode ? view->cameraState.current : camera.queue.back();
    const Vec3 from{eye.x, eye.y, eye.z};
    Vec3 right, up, forward;
    // Only the yaw is used, so looking up or down does not change the answer and the field test is
    // purely horizontal.
    LocationRows(Location{0, 0, 0, 0, eye.yaw, 0}, right, up, forward);
    // The placed position, not the model's centre: a model still loading has none yet, and the
    // answer must not wait on it.
    const Vec3 centre = object.position;
    const Vec3 d = Sub(centre, from);
    const float along = forward.x * d.x + forward.z * d.z;
    const float across = right.x * d.x + right.z * d.z;
    const float halfWidth = object.Definition()->radius;
    if (along <= 0 || along > view->viewDistance) return false;
    // The angle is the full field in turns: 0.25 gives a half angle of 45 degrees and a tangent of
    // 1.
    const float tanHalf = std::tan(view->viewAngle * 3.14159265f);
    // Half the radius is allowed beyond the edge of the field. At 2 ahead with a tangent of 1 and
    // radius 0.4, an object up to 2.2 to the side still counts.
    if (std::abs(across) - 0.5f * halfWidth > along * tanHalf) return false;
    const Vec3 side{right.x * halfWidth * 0.5f, 0, right.z * halfWidth * 0.5f};
    // The view draws a wall from either of its cells: both sides of each boundary hide.
    return HasLineOfSight(from, centre, true) ||
           HasLineOfSight(from, Vec3{centre.x + side.x, centre.y, centre.z + side.z}, true) ||
           HasLineOfSight(from, Vec3{centre.x - side.x, centre.y, centre.z - side.z}, true);
}

void InstallSightScene() {
    ScenePasses& s = Scene();
    s.segmentHitsObjects = &SegmentHitsObjects;
    s.pushOutOfObjects = &PushOutOfObjects;
    // No hit becomes handle 0, and `centre` is then left unwritten.
    s.pickObject = [](DungeonView&, const Vec3& origin, const Vec3& direction,
                      Vec3* centre) -> std::uint32_t {
        ObjectInstance* hit = PickObject(origin, direction);
        if (!hit) return 0;
        if (centre) hit->GetCenter(centre);
        return hit->Handle();
    };
}

} // namespace vxv

// Each pointer must lead to three floats: x, level, z. No current view or a null pointer gives 0,
// and walls are tested from the cell being left only.
extern "C" int VXVCheckLineOfSight(const float* first, const float* second) {
    return vxv::GuardExport([&] {
        if (!vxv::CurrentView() || !first || !second) return 0;
        return vxv::HasLineOfSight(vxv::Vec3{first[0], first[1], first[2]},
                                   vxv::Vec3{second[0], second[1], second[2]})
                   ? 1
                   : 0;
    });
}

extern "C" int VXVCheckObjectInView(std::uint32_t object) {
    return vxv::GuardExport([&] {
        // A retired handle resolves to null and so counts as not in view.
        vxv::ObjectInstance* instance = vxv::ResolveObjectInstance(object);
        return instance && vxv::InPartyView(*instance) ? 1 : 0;
    });
}
