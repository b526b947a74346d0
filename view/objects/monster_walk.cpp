// Walking: walk requests, waypoints from straight walks or a best-first path search
// over the cells of one level, and the per-frame step with its movement and idle
// animations. Far from the viewer and out of its sight a walk jumps to its end.
#include "view/maze/rooms.hpp"
#include "view/objects/cell_lists.hpp"
#include "view/objects/monster_support.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vxv {
namespace {

using namespace monster;

// Headings are counted in full turns, so this converts them from radians.
constexpr float kTurn = 6.2831855f;
constexpr float kArrived = 0.000625f; // 0.025 squared

// A cell waiting to be expanded. The parent only stops a step straight back. No path is stored:
// firstDirection, -1 at the start cell, is handed down from node to node and is all that the
// caller needs.
struct PathNode {
    std::int32_t x, z, parentX, parentZ, estimate, cost, firstDirection, steps;
};
static_assert(sizeof(PathNode) == 32);

// (dx, dz) of each search direction and the side of a cell toward it.
constexpr int kStepX[4] = {-1, 0, 1, 0};
constexpr int kStepZ[4] = {0, -1, 0, 1};
constexpr int kStepSide[4] = {kSideMinusX, kSideMinusZ, kSidePlusX, kSidePlusZ};

// The standard heap keeps its largest element in front, so the comparison is reversed to bring out
// the least cost plus estimate.
bool HeapAfter(const PathNode& a, const PathNode& b) {
    return a.cost + a.estimate > b.cost + b.estimate;
}

// Doubling makes the search lean toward the goal: for a goal 3 cells along x and 1 along z it
// gives 6, while four open steps cost 4. The path found is therefore not bound to be the cheapest.
int Estimate(int x, int z, const Point3i& goal) {
    return 2 * std::max(std::abs(goal.x - x), std::abs(goal.z - z));
}

// The search's buffers, kept between calls: a search runs for every walk decision.
struct SearchBuffers {
    std::vector<std::uint8_t> visited;
    std::vector<PathNode> open;
};

// One set serves every search and is never destroyed, so two searches must not overlap.
SearchBuffers& Buffers() {
    static SearchBuffers& buffers = *new SearchBuffers;
    return buffers;
}

} // namespace

// Brings a heading into -0.5 up to but not including 0.5: 0.75 becomes -0.25, and 0.5 becomes
// -0.5.
float WrapHeading(float h) {
    h -= std::floor(h);
    return h >= 0.5f ? h - 1.0f : h;
}

// Heading 0 points along +z and 0.25 along +x. Without a horizontal part there is no direction,
// and the fallback is returned.
float HeadingOf(float dx, float dz, float fallback) {
    if (dx * dx + dz * dz <= 1e-8f) return fallback;
    return -std::atan2(-dx, dz) / kTurn;
}

// Takes the horizontal part of the turned z axis from the quaternion and gives the heading
// opposite to it, so an unturned instance reads -0.5. If that axis stands upright there is nothing
// to measure, and the yaw of the walk target serves.
float ObjectInstance::Heading() const {
    const Quaternion& q = orientation;
    const float s = 2 * (q.x * q.z + q.y * q.w);
    const float c = 1 - 2 * (q.x * q.x + q.y * q.y);
    if (s * s + c * c <= 1e-8f) return walkTarget.yaw;
    return -std::atan2(s, -c) / kTurn;
}

bool IsStraightWalkable(const Vec3& p, const Vec3& q, bool flyer) {
    if (Length2(Sub(q, p)) < 1e-18f) return true;
    CellGrid& grid = Maze().grid;
    const MazeCell* cp = grid.At(CellOf(p));
    const MazeCell* cq = grid.At(CellOf(q));
    if (!cp || !cq) return false;
    // Rooms that cannot see each other settle the question before the walk through the cells.
    if (cp->room >= 0 && cq->room != cp->room && !RoomCanSee(cp->room, cq->room)) return false;
    CellWalker walker(p, q);
    for (;;) {
        const CellWalker::Step step = walker.Advance();
        if (step.done) return true;
        const MazeCell* cell = grid.At(step.cell);
        if (!cell) return false;
        const int k = std::abs(static_cast<int>(cell->walls[step.side]));
        if (k != 0) {
            const WallKind* kind = KindOfWall(k);
            if (!kind || !(kind->flags & kWallPassable)) return false;
            // A door with a model or with opacity 2 ends a straight walk though it is passable.
            // PathSearch does cross it, at a higher cost.
            if ((kind->flags & kWallDoor) && (kind->model || kind->opacity == 2)) return false;
        }
        if (!CellIsEnterable(*cell, flyer)) return false;
    }
}

// On success `start` becomes the neighbouring cell to enter first; on failure it is unchanged.
// Being at the goal already also returns false, as there is no step to take. The search stays on
// one level, and a group of 0 or more keeps it to cells with that miscValue.
bool PathSearch(Point3i& start, const Point3i& goal, bool flyer, int group) {
    if (start.level != goal.level) return false;
    CellGrid& grid = Maze().grid;
    if (!grid.Contains(start.x, start.level, start.z)) return false;
    const int xSize = grid.xSize, zSize = grid.zSize;
    SearchBuffers& buffers = Buffers();
    std::vector<std::uint8_t>& visited = buffers.visited;
    visited.assign(static_cast<std::size_t>(xSize) * static_cast<std::size_t>(zSize), 0);
    std::vector<PathNode>& open = buffers.open;
    open.clear();
    constexpr std::uint8_t kClosed = 1, kSeen = 2;
    const auto at = [xSize](int x, int z) {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(xSize) * static_cast<std::size_t>(z);
    };
    open.push_back(PathNode{start.x, start.z, start.x, start.z, Estimate(start.x, start.z, goal), 0, -1, 0});
    std::push_heap(open.begin(), open.end(), HeapAfter);
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), HeapAfter);
        const PathNode n = open.back();
        open.pop_back();
        visited[at(n.x, n.z)] |= kClosed | kSeen;
        if (n.x == goal.x && n.z == goal.z) {
            if (n.firstDirection < 0) return false;
            start.x += kStepX[n.firstDirection];
            start.z += kStepZ[n.firstDirection];
            return true;
        }
        const MazeCell& here = *grid.At(n.x, start.level, n.z);
        int costs[4];
        bool allowed[4];
        for (int i = 0; i < 4; ++i) {
            const int x = n.x + kStepX[i], z = n.z + kStepZ[i];
            allowed[i] = !(x == n.parentX && z == n.parentZ);
            // The borders must be ruled out before the index is formed: x = -1 in row 3 would
            // otherwise read the last cell of row 2.
            if ((i == 0 && n.x == 0) || (i == 2 && n.x == xSize - 1) || (i == 1 && n.z == 0) ||
                (i == 3 && n.z == zSize - 1))
                allowed[i] = false;
            if (!allowed[i]) continue;
            // Cells are marked when pushed, so each enters the heap at most once and keeps the
            // first cost found for it.
            if (visited[at(x, z)] & kSeen) {
                allowed[i] = false;
                continue;
            }
            int cost = 1;
            if (const int k = std::abs(static_cast<int>(here.walls[kStepSide[i]])); k != 0) {
                const WallKind* kind = KindOfWall(k);
                if (!kind || !(kind->flags & kWallPassable)) {
                    allowed[i] = false;
                    continue;
                }
                // A door counts as eight open steps. With an object of radius 0.5 behind it the
                // step costs 8 + 2 = 10.
                cost = (kind->flags & kWallDoor) ? 8 : 1;
            }
            const MazeCell& next = *grid.At(x, start.level, z);
            if (group >= 0 && next.miscValue != group) {
                allowed[i] = false;
                continue;
            }
            cost += CellPathCost(next, flyer);
            if (cost >= kCostBlocked) {
                allowed[i] = false;
                continue;
            }
            costs[i] = cost;
        }
        for (int i = 0; i < 4; ++i) {
            if (!allowed[i]) continue;
            const int x = n.x + kStepX[i], z = n.z + kStepZ[i];
            visited[at(x, z)] |= kSeen;
            // Only the start cell has no first direction, so its neighbours record their own and
            // all later cells inherit it.
            open.push_back(PathNode{x, z, n.x, n.z, Estimate(x, z, goal), n.cost + costs[i],
                                    n.firstDirection < 0 ? i : n.firstDirection, n.steps + 1});
            std::push_heap(open.begin(), open.end(), HeapAfter);
        }
    }
    return false;
}

void ObjectInstance::PutOnFloor(Vec3& p) const {
    const float base = std::floor(p.y + 0.5f);
    float height = 0;
    if (const MazeCell* cell = CellAt(p))
        height = StandingHeight(*cell, p, (def_->placement & kRestsOnFloor) != 0,
                                (def_->placement & kRestsOnObjects) != 0)
                     .height;
    // The level is rounded out of the old y and the height put on it afresh, so repeated calls do
    // not add up: level 2 with height -0.1 gives 1.9.
    p.y = base + height;
}

void ObjectInstance::PutOnFloor(Location& l) const {
    Vec3 p = PositionOf(l);
    PutOnFloor(p);
    l.y = p.y;
}

bool ObjectInstance::WalkTo(const Location& w) {
    const Vec3 t = ClampToMaze(PositionOf(w));
    const Vec3 p = position;
    const MazeCell* goalCell = CellAt(t);
    if (!goalCell || (group != -1 && goalCell->miscValue != group)) {
        thinkDelay += 0.5f;
        return false;
    }
    const Vec3 v = ViewerPosition();
    // Far means 6 units or more, with height counted three times: two levels up or down are
    // already far.
    const auto far = [&v](const Vec3& a) {
        const float dx = a.x - v.x, dy = 3 * (a.y - v.y), dz = a.z - v.z;
        return dx * dx + dy * dy + dz * dz >= 36;
    };
    // Both ends must be far and hidden, or the viewer would see the monster vanish or appear.
    if (far(p) && far(t) && !HasLineOfSight(v, p) && !HasLineOfSight(v, t)) {
        walkTarget = Location{t.x, t.y, t.z, w.pitch, w.yaw, w.roll};
        Place(t, w.yaw, w.pitch, w.roll);
        thinkDelay += 0.75f;
    } else if (!IsStraightWalkable(p, t, CanFly())) {
        Point3i s = CellOf(p);
        const Point3i g = CellOf(t);
        // Failure refuses the walk only within one level. PathSearch cannot answer across levels,
        // so such a walk is accepted and NextWaypoint heads straight for it.
        if (!PathSearch(s, g, CanFly(), group) && s.level == g.level) {
            thinkDelay += 0.5f;
            return false;
        }
    }
    walkTarget = Location{t.x, t.y, t.z, w.pitch, w.yaw, w.roll};
    UpdateEveryPass();
    Activate();
    PutOnFloor(walkTarget);
    NextWaypoint();
    return true;
}

// Picks the next point to walk to and returns false only on arrival. A path search yields just one
// cell, so this is called again at each waypoint, and the route follows changes in the maze.
bool ObjectInstance::NextWaypoint() {
    waypoint = position;
    Vec3 d = Sub(PositionOf(walkTarget), position);
    // Smaller differences come from floor and object heights, not from another level, and must not
    // prevent arrival.
    if (std::abs(d.y) < 0.35f) d.y = 0;
    if (Length2(d) <= kArrived) return false;
    const Vec3 target = PositionOf(walkTarget);
    if (IsStraightWalkable(position, target, CanFly())) {
        waypoint = ClampToMaze(target);
        UpdateEveryPass();
        Activate();
        PutOnFloor(waypoint);
        return true;
    }
    Point3i s = CellOf(position);
    if (PathSearch(s, CellOf(target), CanFly(), group)) {
        const float x = static_cast<float>(s.x) + U(-0.1f, 0.1f);
        const float z = static_cast<float>(s.z) + U(-0.1f, 0.1f);
        waypoint = ClampToMaze(Vec3{x, position.y, z});
        UpdateEveryPass();
        Activate();
        PutOnFloor(waypoint);
    } else {
        HeadStraight();
    }
    thinkDelay += 0.5f;
    return true;
}

void ObjectInstance::HeadStraight() {
    waypoint = ClampToMaze(PositionOf(walkTarget));
    UpdateEveryPass();
    Activate();
    PutOnFloor(waypoint);
}

void ObjectInstance::DeactivateWhenFar() {
    // An escort closing on the party goes on walking however far it still is (see the modes).
    if (mode == 2 || mode == 4 || mode == 5) return;
    if (Length2(Sub(ViewerPosition(), position)) >= 16) Deactivate();
}

void ObjectInstance::MoveStep() {
    if (!instance_) return;
    PutOnFloor(walkTarget);
    const float s = speed * 0.65f;
    Vec3 d = Sub(waypoint, position);
    float bob = 0;
    if (CanFly()) {
        // Flyers hover between 0.0275 and 0.0875 above their waypoint, in a cycle of 4 seconds.
        bob = -0.0575f - 0.03f * std::sin(static_cast<float>(Clock().GameTime()) * 3.1415927f / 2);
        d.y += bob;
    }
    const float hc = WrapHeading(Heading()), ht = WrapHeading(walkTarget.yaw);
    Location l{position.x, position.y, position.z, 0, hc, 0};
    const float dt = static_cast<float>(Clock().Step());
    const float hh = d.x * d.x + d.z * d.z;
    // The next waypoint is asked for only once this one is reached. `d` and `hh` still describe
    // the old one, so that frame passes through the standing branch even though the walk goes on.
    if (hh > kArrived || NextWaypoint()) {
        if (hh < kArrived) {
            if (moving == 1) {
                idleTime = 0;
                PlayAction(6);
                DeactivateWhenFar();
            }
            moving = 0;
        } else {
            if (player.IsFinished(true)) {
                if (moving == 0)
                    PlayAction(4);
                else if (!(flags & kFlying))
                    PlayAction(5);
            }
            moving = 1;
        }
        const Location to{waypoint.x, waypoint.y + bob, waypoint.z, 0, HeadingOf(d.x, d.z, ht), 0};
        idleTime = 0;
        // A distant waypoint speeds the step up: at 1.5 units the factor is 1.5, below 1 it stays
        // 1, and it ends at 2.25.
        const float f = std::clamp(std::sqrt(hh), 1.0f, 2.25f);
        StepToward(l, dt, to, f * s, 4.0f);
    } else {
        bool turned = false;
        if (d.x * d.x + d.y * d.y + d.z * d.z > kArrived) StepToward(l, dt, walkTarget, s, 3.0f);
        const float x = std::abs(hc - ht);
        // The shorter way round: headings 0.45 and -0.45 differ by 0.9, which leaves 0.1 of a
        // turn.
        const float left = x <= 0.5f ? x : std::ceil(x) - x;
        if (left > 0.001f) {
            StepToward(l, dt, walkTarget, s, 3.0f);
            turned = true;
        }
        if (!turned) {
            if (moving == 1) {
                idleTime = 0;
                PlayAction(6);
                DeactivateWhenFar();
            }
            moving = 0;
            if (player.IsFinished(false)) {
                idleTime += dt;
                // The chance grows with the time stood still: none before 0.15 seconds, about half
                // of the draws at 0.3.
                bool idle = static_cast<float>(LibraryRandom()) / 32767.0f * idleTime >= 0.15f;
                if (!idle) {
                    const GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(instance_->GetModel());
                    const GraphRef<GraphAnimation> first =
                        model ? GraphRef<GraphAnimation>::Adopt(model->GetAnimation(1))
                              : GraphRef<GraphAnimation>{};
                    // A first animation without length shows no movement, so an idle action starts
                    // without waiting for the draw.
                    if (first && first->GetLength() <= 0) idle = true;
                }
                if (idle) {
                    idleTime = 0;
                    PlayAction(2 + (LibraryRandom() & 1));
                }
            }
        }
    }
    Vec3 at = PositionOf(l);
    if (group != -1) KeepOutOfTheEye(at);
    // The heading runs against the model's z axis, hence the half turn.
    Place(at, l.yaw - 0.5f, l.pitch, l.roll);
}

void ObjectInstance::KeepOutOfTheEye(Vec3& at) const {
    // A monster of a group stops at arm's length from the party's eye, as its decisions'
    // candidates do: walking on into it would fill the view with its picture.
    const Vec3 v = ViewerPosition();
    const float reach = def_->radius + 0.15f;
    const float dx = at.x - v.x, dz = at.z - v.z, h2 = dx * dx + dz * dz;
    if (h2 >= reach * reach) return;
    // Exactly at the eye there is no direction to push in, so +z is taken.
    if (h2 < 1e-18f) {
        at.z = v.z + reach;
        return;
    }
    const float h = std::sqrt(h2);
    at.x = v.x + reach * dx / h;
    at.z = v.z + reach * dz / h;
}

} // namespace vxv
