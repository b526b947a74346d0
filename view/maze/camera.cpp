/*
 * Moves the party's eye through the maze and turns its location into the driver camera's
 * transform. Orders from the exports end up as targets in the queue of one shared CameraState.
 * UpdateCamera then either lets UpdateQueued glide the view's current location along that queue or
 * lets UpdateFree move it directly, and PlaceDriverCamera derives the transform from the result.
 * Angles are fractions of a full turn, and y grows downward, so raising the eye means subtracting.
 * A desired position has to be set before desired angles, because only the former makes sure that
 * the queue has an entry.
 */
#include "view/maze/camera.hpp"

#include "view/assets/object_defs.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/light.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/view_creation.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_state.hpp"

#include <algorithm>
#include <cmath>

namespace vxv {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kDoorReach = 0.75f;

// Remembers which switchable actions are on. The action type is the index, so the first two slots
// stay at zero.
struct ActionStates {
    int states[5] = {0, 0, 0, 0, 0}; // types 2 to 4
};

ActionStates& Actions() {
    static ActionStates states;
    return states;
}

// Brings an angle into [-0.5, 0.5): 0.75 becomes -0.25 and 0.5 becomes -0.5. Applied to a
// difference of two angles, it gives the short way round.
float Reduced(float v) {
    v -= std::floor(v);
    return v >= 0.5f ? v - 1.0f : v;
}

// Snaps angles to 1/64 turn and positions to 1/32 cell, so that rounding errors do not pile up
// over many relative moves. An angle of 0.26 becomes 17/64, or 0.265625. One just under 0.5 can
// round up to 0.5 itself, so differences must still go through Reduced.
Location Normalised(Location t) {
    for (float* a : {&t.pitch, &t.yaw, &t.roll})
        *a = std::floor(Reduced(*a) * 64 + 0.5f) / 64;
    for (float* p : {&t.x, &t.y, &t.z})
        *p = std::floor(*p * 32 + 0.5f) / 32;
    return t;
}

// Rolls about z, pitches about x, then yaws about y; another order gives another view. With a yaw
// of 0.25 the forward row (0, 0, 1) becomes (1, 0, 0).
Vec3 Rotate(Vec3 v, const Location& l) {
    const float roll = l.roll * kTurn, pitch = l.pitch * kTurn, yaw = l.yaw * kTurn;
    v = Vec3{v.x * std::cos(roll) - v.y * std::sin(roll), v.x * std::sin(roll) + v.y * std::cos(roll), v.z};
    v = Vec3{v.x, v.y * std::cos(pitch) - v.z * std::sin(pitch),
             v.y * std::sin(pitch) + v.z * std::cos(pitch)};
    return Vec3{v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y, v.z * std::cos(yaw) - v.x * std::sin(yaw)};
}

// Rows turned by yaw, then pitch, then roll, as free movement keeps them.
Vec3 RotateYawFirst(Vec3 v, const Location& l) {
    const float roll = l.roll * kTurn, pitch = l.pitch * kTurn, yaw = l.yaw * kTurn;
    v = Vec3{v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y, v.z * std::cos(yaw) - v.x * std::sin(yaw)};
    v = Vec3{v.x, v.y * std::cos(pitch) - v.z * std::sin(pitch),
             v.y * std::sin(pitch) + v.z * std::cos(pitch)};
    return Vec3{v.x * std::cos(roll) - v.y * std::sin(roll), v.x * std::sin(roll) + v.y * std::cos(roll),
                v.z};
}

// Cells are centred on whole numbers: 1.5 up to just under 2.5 is cell 2.
int CellOf(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// Seeds an empty queue with the current location, which makes back() valid for the callers. The
// result refers into the queue, so copy it before the queue is replaced.
Location& LastTarget(DungeonView& view) {
    CameraState& c = Camera();
    if (c.queue.empty()) c.queue.push_back(view.cameraState.current);
    return c.queue.back();
}

// The eye's height over a target: the floor's height and what stands in the cell.
float EyeHeight(const Location& target) {
    const CameraState& camera = Camera();
    float h = 0;
    if (MazeCell* cell = Maze().grid.At(CellOf(target.x), CellOf(target.y), CellOf(target.z))) {
        if (const WallKind* floor = cell->walls[kSideFloor] ? KindOfWall(cell->walls[kSideFloor]) : nullptr)
            h = floor->floorHeight;
        for (const RefHandle<CellObject>& object : cell->objects)
            if (object->Kind() == kObjectInstanceObject)
                if (const ObjectDef* def = object->Definition()) h += def->standHeight;
    }
    // With an override, a sunken floor counts as level: a height of -0.3 and an override of 0.5
    // give 0.5, not 0.2. Zero means no override.
    if (camera.heightOverride != 0) h = std::max(h, 0.0f) + camera.heightOverride;
    return h;
}

// Spends dt on one target after another. Each round moves and turns toward the front target, keeps
// the share of time that neither motion needed, and drops the target once its position is reached.
void UpdateQueued(DungeonView& view, float dt) {
    CameraState& camera = Camera();
    Location& current = view.cameraState.current;
    // Each round reaches a target or uses up the time; the bound only guards rounding.
    for (int round = 0; dt != 0 && round < 64; ++round) {
        if (camera.queue.empty()) camera.queue.push_back(current);
        // A copy, so the eye height is worked out afresh each round and never stored in the queued
        // target.
        Location aim = camera.queue.front();
        aim.y -= EyeHeight(aim);
        float d[6] = {aim.x - current.x,
                      aim.y - current.y,
                      aim.z - current.z,
                      Reduced(aim.pitch - current.pitch),
                      Reduced(aim.yaw - current.yaw),
                      Reduced(aim.roll - current.roll)};
        // One queued target gives a factor of 1, two give 3 and three give 5, so the camera
        // catches up when orders pile up.
        const float n = 2.0f * static_cast<float>(camera.queue.size()) - 1;
        const float a2 = d[3] * d[3] + d[4] * d[4] + d[5] * d[5];
        float rateT = camera.turnRate * n;
        // Turns beyond a quarter (0.25 squared is 0.0625) speed up with their size; a half turn
        // runs at four times the rate.
        if (a2 > 0.0625f) rateT = rateT * std::sqrt(a2) * 8;
        const float maxT = rateT * dt * 0.25f;
        const float fT = std::fabs(maxT) < 1e-18f ? 0.0f : std::max(0.0f, (maxT - std::sqrt(a2)) / maxT);
        for (int i = 3; i < 6; ++i)
            d[i] = std::clamp(d[i], -std::fabs(maxT), std::fabs(maxT));
        const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        float rateM = camera.moveRate * n;
        // Beyond one cell the speed grows with the distance: 4 cells away it is eight times the
        // normal rate.
        if (d2 > 1) rateM = 2 * std::sqrt(d2) * camera.moveRate * n;
        const float maxM = rateM * dt;
        // The share of the time left over after arriving: with 0.7 possible and 0.35 to go, half
        // remains. The guard avoids dividing by zero when the rate is zero.
        const float fM = std::fabs(maxM) < 1e-18f ? 0.0f : std::max(0.0f, (maxM - std::sqrt(d2)) / maxM);
        // Shortens the step along its own direction. The distance is above zero here, since it
        // exceeds a square.
        if (maxM * maxM < d2) {
            const float s = maxM / std::sqrt(d2);
            for (int i = 0; i < 3; ++i)
                d[i] *= s;
        }
        // The slower of the two motions decides. If either is unfinished its share is 0, which
        // ends the loop.
        dt = std::min(fM, fT) * dt;
        current.x += d[0];
        current.y += d[1];
        current.z += d[2];
        current.pitch = Reduced(current.pitch + d[3]);
        current.yaw = Reduced(current.yaw + d[4]);
        current.roll = Reduced(current.roll + d[5]);
        // These distances were measured before the step, so a camera at rest leaves the caches
        // alone.
        if (a2 > 1.0000001e-06f || d2 > 1.0000001e-06f) {
            TrimTextureCache(false);
            TrimModelCache(false);
        }
        const float rx = aim.x - current.x, ry = aim.y - current.y, rz = aim.z - current.z;
        // Within 0.02 of a cell counts as arrived. Angles are not tested, so an unfinished turn
        // carries on toward the next target. The last target stays queued because it is also the
        // desired location.
        if (rx * rx + ry * ry + rz * rz < 0.0004f) {
            if (camera.queue.size() == 1) break;
            camera.queue.pop_front();
        }
    }
}

// Shortens the downward segment to what lies below; the rise that keeps `keep` free.
void KeepAbove(Vec3& eye, const Vec3& from, float length) {
    if (!Scene().segmentHitsObjects) return;
    Vec3 vector{0, length, 0};
    if (Scene().segmentHitsObjects(from, vector)) eye.y += vector.y - length;
}

// Moves the eye by the movement record, then corrects the result in a fixed order: lift off the
// ground, clamp to the maze, push out of objects. The heading comes from the transform as it stood
// before this call.
void UpdateFree(DungeonView& view, float dt) {
    CameraState& camera = Camera();
    Location& current = view.cameraState.current;
    const CameraTransform& t = view.cameraState.transform;
    Vec3 forward{t.forward.x, 0, t.forward.z};
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // A view straight up or down has no horizontal heading, so +z stands in and the division by
    // zero is avoided.
    forward = length > 0 ? Vec3{forward.x / length, 0, forward.z / length} : Vec3{0, 0, 1};
    const Vec3 up{0, 1, 0};
    const Vec3 right{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                     up.x * forward.y - up.y * forward.x};
    const float s = dt * camera.moveRate * 0.5f;
    // The added 0.75 is the constant sinking. With dt 0.1 and a move rate of 3.5, s is 0.175 and
    // the eye drops about 0.13 when no vertical movement is asked for.
    const float lx = camera.movement[0] * s, ly = (camera.movement[1] + 0.75f) * s,
                lz = camera.movement[2] * s;
    const float r = dt * camera.turnRate * 0.5f;
    // Pitch and roll stop just short of a quarter turn. The clamp must see the sum before it is
    // reduced, or a large step could wrap to the other side.
    current.pitch = Reduced(std::clamp(current.pitch + camera.movement[3] * r, -0.24f, 0.24f));
    current.yaw = Reduced(current.yaw + camera.movement[4] * r);
    current.roll = Reduced(std::clamp(current.roll + camera.movement[5] * r, -0.24f, 0.24f));
    Vec3 eye{current.x + right.x * lx + up.x * ly + forward.x * lz,
             current.y + right.y * lx + up.y * ly + forward.y * lz,
             current.z + right.z * lx + up.z * ly + forward.z * lz};
    KeepAbove(eye, eye, 0.5f);
    const Vec3 probes[6] = {{0.161f * forward.x, 0, 0.161f * forward.z},
                            {-0.161f * forward.x, 0, -0.161f * forward.z},
                            {0, 0, 0.161f},
                            {0, 0, -0.161f},
                            {0.161f, 0, 0},
                            {-0.161f, 0, 0}};
    for (const Vec3& p : probes) {
        // The probes start 0.1665 below the eye and reach 0.3335 further, ending 0.5 below it like
        // the central one. Each starts from the height the earlier probes have already corrected.
        const Vec3 from{eye.x + p.x, eye.y + 0.1665f, eye.z + p.z};
        if (Maze().grid.AtPosition(from.x, from.y, from.z)) KeepAbove(eye, from, 0.3335f);
    }
    eye = ClampToMaze(eye);
    if (Scene().pushOutOfObjects) {
        // Pushes once at eye level and once 0.3 lower, so that low obstacles count too. The second
        // pass builds on the first, and the offset is taken off again afterwards.
        Scene().pushOutOfObjects(eye, 0.2f);
        Vec3 feet{eye.x, eye.y + 0.3f, eye.z};
        Scene().pushOutOfObjects(feet, 0.2f);
        eye = Vec3{feet.x, feet.y - 0.3f, feet.z};
    }
    current.x = eye.x;
    current.y = eye.y;
    current.z = eye.z;
    // The queue follows the eye, so no old waypoints are left to run when free movement ends.
    camera.queue.assign(1, current);
    PartyPosition() = eye;
    CameraTransform& transform = view.cameraState.transform;
    transform.right = RotateYawFirst(Vec3{1, 0, 0}, current);
    transform.down = RotateYawFirst(Vec3{0, 1, 0}, current);
    transform.forward = RotateYawFirst(Vec3{0, 0, 1}, current);
    transform.position = eye;
    AutomaticDoors(view, kDoorReach);
}

} // namespace

CameraState& Camera() {
    static CameraState state;
    return state;
}

Vec3& PartyPosition() {
    static Vec3 position;
    return position;
}

// Only the yaw of the desired location counts, so looking up or down does not shorten the reach.
// From (2, 0, 3) with a yaw of 0.25 and a reach of 1 the point is (3, 0, 3). In free movement, or
// with no target, it is the party position itself.
Vec3 PartyFront(float reach) {
    const CameraState& camera = Camera();
    const Vec3 p = PartyPosition();
    if (camera.freeMode || camera.queue.empty()) return p;
    Vec3 right, up, forward;
    LocationRows(Location{0, 0, 0, 0, camera.queue.back().yaw, 0}, right, up, forward);
    return Vec3{p.x + forward.x * reach, p.y, p.z + forward.z * reach};
}

// Leaves the queue empty; the next target or queued update refills it from the view's current
// location.
void ResetCamera() {
    Camera() = CameraState{};
    PartyPosition() = Vec3{};
    Actions() = ActionStates{};
}

void LocationRows(const Location& l, Vec3& right, Vec3& up, Vec3& forward) {
    right = Rotate(Vec3{1, 0, 0}, l);
    up = Rotate(Vec3{0, 1, 0}, l);
    forward = Rotate(Vec3{0, 0, 1}, l);
}

void StepToward(Location& at, float dt, const Location& target, float moveRate, float turnRate) {
    const float dx = target.x - at.x, dy = target.y - at.y, dz = target.z - at.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float reach = dt * moveRate;
    // Landing exactly on the target avoids overshoot and also covers a distance of zero.
    if (length <= reach) {
        at.x = target.x;
        at.y = target.y;
        at.z = target.z;
    } else if (length > 0) {
        const float f = reach / length;
        at.x += dx * f;
        at.y += dy * f;
        at.z += dz * f;
    }
    // Each angle has this limit to itself. It must not be negative, since clamp needs its bounds
    // in order.
    const float turn = dt * turnRate * 0.25f;
    const float* to[3] = {&target.pitch, &target.yaw, &target.roll};
    float* angles[3] = {&at.pitch, &at.yaw, &at.roll};
    for (int i = 0; i < 3; ++i) {
        const float difference = std::clamp(Reduced(*to[i] - *angles[i]), -turn, turn);
        *angles[i] = Reduced(*angles[i] + difference);
    }
}

Vec3 ClampToMaze(Vec3 p) {
    const CellGrid& grid = Maze().grid;
    const auto clamp = [](float v, int size) {
        // With 10 cells the range is -0.484374 to 9.484374, which CellOf maps to cells 0 to 9. The
        // inner max keeps the bounds in order for an empty grid.
        return std::clamp(v, -0.484374f, std::max(-0.484374f, static_cast<float>(size) - 0.515626f));
    };
    return Vec3{clamp(p.x, grid.xSize), clamp(p.y, grid.levels), clamp(p.z, grid.zSize)};
}

// Replaces the last target, or adds one after it if the path would otherwise cut a corner. Angles
// are left for SetDesiredAngles.
void SetDesiredPosition(DungeonView& view, Vec3 p) {
    CameraState& camera = Camera();
    p = ClampToMaze(p);
    if (Scene().automapCursorShown && Scene().automapCursorShown(view)) {
        MazeCell* cell = Maze().grid.AtPosition(p.x, p.y, p.z);
        // A cell with both bits already set is skipped, so the map point is invalidated only when
        // something changes.
        if (cell && (cell->miscFlags & 3) != 3) {
            cell->miscFlags |= 3;
            if (Scene().invalidateAutomapPoint) Scene().invalidateAutomapPoint(view, p);
        }
    }
    // Called for its side effect: the queue needs an entry before back() is used below.
    LastTarget(view);
    // The point from which the last target is approached: the waypoint before it, or the camera
    // itself.
    const Location& reference =
        camera.queue.size() >= 2 ? camera.queue[camera.queue.size() - 2] : view.cameraState.current;
    const float dx = p.x - reference.x, dy = p.y - reference.y, dz = p.z - reference.z;
    // Counts the axes that stay unchanged. From (0, 0, 0) by way of (0, 0, 1), a new target (0, 0,
    // 2) leaves n at 2 and simply replaces the old one. A target at (1, 0, 1) makes n 1 and keeps
    // the corner. A step of one cell that also changes level by one still counts as one line.
    int n = 3;
    if (dx != 0) --n;
    if (dz != 0) --n;
    if (dy != 0 && (dx * dx + dz * dz > 1.001f || dy > 1.001f)) --n;
    // The new target leaves the line of the last step: the old one stays a waypoint.
    if (n <= 1) camera.queue.push_back(camera.queue.back());
    Location& last = camera.queue.back();
    // Free movement takes the position at once and without snapping, and remembers it for
    // CameraAtDriverStart.
    if (camera.freeMode) {
        Location& current = view.cameraState.current;
        current.x = last.x = p.x;
        current.y = last.y = p.y;
        current.z = last.z = p.z;
        camera.savedPlayer = p;
    } else {
        last.x = p.x;
        last.y = p.y;
        last.z = p.z;
        last = Normalised(last);
    }
    // Taken from the stored target, so that it matches the snapped position, not the requested
    // one.
    PartyPosition() = Vec3{last.x, last.y, last.z};
}

// The queue must not be empty here; the exports call SetDesiredPosition first.
void SetDesiredAngles(const Location& angles) {
    Location& last = Camera().queue.back();
    last.pitch = angles.pitch;
    last.yaw = angles.yaw;
    last.roll = angles.roll;
    last = Normalised(last);
}

// Restores only the saved position and keeps the angles. A queue of just this location prevents a
// glide from an old target.
void CameraAtDriverStart(DungeonView& view) {
    Location& current = view.cameraState.current;
    const Vec3 saved = Camera().savedPlayer;
    current.x = saved.x;
    current.y = saved.y;
    current.z = saved.z;
    Camera().queue.assign(1, current);
}

void UpdateCamera(DungeonView& view, float dt) {
    if (Camera().freeMode)
        UpdateFree(view, dt);
    else
        UpdateQueued(view, dt);
    // The sines run at whole multiples of one phase, which makes the torch flicker repeat every 5
    // units of game time.
    const float phi = kTurn * 0.1f * static_cast<float>(Clock().GameTime());
    view.light.torchOffset = Vec3{-0.125f + 0.0175f * (std::sin(14 * phi) + std::sin(8 * phi)),
                                  -0.075f + 0.0175f * (std::sin(18 * phi) + std::sin(8 * phi)),
                                  0.0125f * (std::sin(14 * phi) + std::sin(18 * phi))};
    StepViewLight(view.light, dt);
}

// Sway and bob are applied to a copy of the location, so they never build up from frame to frame.
void PlaceDriverCamera(DungeonView& view) {
    const CameraState& camera = Camera();
    Location eye = view.cameraState.current;
    const double time = Clock().GameTime();
    if (camera.sway != 0) {
        // The time is cut to its fraction of 64 while still a double, so the phase stays precise
        // after a long game.
        const auto phi = static_cast<float>(kTurn * (time / 64 - std::floor(time / 64)));
        eye.y += std::sin(10 * phi) * std::cos(7 * phi) * camera.sway;
    } else if (!camera.queue.empty()) {
        const Location& first = camera.queue.front();
        const float m = std::max(std::fabs(first.x - eye.x), std::fabs(first.z - eye.z));
        // The bob depends on the distance left to the front target. It peaks at 0.05 for 0.25 and
        // 0.75 of a cell, giving two steps per cell, and is zero on arrival.
        eye.y -= 0.05f * std::fabs(std::sin(kTurn * m));
    }
    view.cameraState.transform = TransformOfLocation(eye);
    if (view.camera) {
        view.camera->SetTransform(view.cameraState.transform);
        view.camera->Activate();
    }
}

// Opens closed doors near the camera, then closes those on the openDoors list that are now out of
// reach. A door already open or moving is not added, so this method will not close it later.
void AutomaticDoors(DungeonView& view, float radius) {
    MazeState& maze = Maze();
    const Location& at = view.cameraState.current;
    const Vec3 position{at.x, at.y, at.z};
    VXVDoorCallback report = view.callbacks.door;
    const int room = RoomOfCell(CellOf(at.x), CellOf(at.y), CellOf(at.z));
    if (room >= 0) {
        std::vector<const DoorLink*> near;
        maze.rooms[static_cast<std::size_t>(room)].DoorLinksNear(position, radius, near);
        std::vector<DoorLink> opened;
        for (std::size_t i = near.size(); i-- > 0;) {
            MazeDoor& door = *near[i]->door;
            // A door without a model cannot open; it would be reported at every frame.
            if (!door.instance || door.IsSeeThrough() || door.IsAnimating() || door.IsOpen()) continue;
            door.Open(0.3f);
            // Stored as a copy, because near is local while openDoors keeps the link for later
            // frames.
            opened.push_back(*near[i]);
        }
        for (DoorLink& link : opened) {
            const Vec3 centre = link.FaceCentre();
            if (report) report(&centre, 1);
            maze.openDoors.push_back(std::move(link));
        }
    }
    // Walking backward means that an erase does not shift entries still to be visited.
    for (std::size_t i = maze.openDoors.size(); i-- > 0;) {
        const Vec3 c = maze.openDoors[i].FaceCentre();
        const float dx = c.x - position.x, dy = c.y - position.y, dz = c.z - position.z;
        if (dx * dx + dy * dy + dz * dz <= radius * radius) continue;
        // The link is copied before the erase destroys its entry, as the door is still needed for
        // closing.
        const DoorLink link = maze.openDoors[i];
        maze.openDoors.erase(maze.openDoors.begin() + static_cast<std::ptrdiff_t>(i));
        link.door->Close(0.2f);
        if (report) report(&c, 0);
    }
}

} // namespace vxv

using namespace vxv;

namespace {

// Runs the body on the current view and returns 0 if there is none, so the bodies need no such
// test.
template <class F> int WithView(F&& body) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        return view ? body(*view) : 0;
    });
}

} // namespace

extern "C" {

int VXVSetCameraPos(const Location* location) {
    return WithView([&](DungeonView& view) {
        if (!location) return 0;
        SetDesiredPosition(view, Vec3{location->x, location->y, location->z});
        SetDesiredAngles(*location);
        return 1;
    });
}

int VXVAdjCameraPos(const Location* rel) {
    return WithView([&](DungeonView& view) {
        if (!rel) return 0;
        // Relative moves build on the last target, not on the camera, so quick orders add up. The
        // copy is needed because SetDesiredPosition changes the queue.
        const Location t = LastTarget(view);
        Vec3 right, up, forward;
        LocationRows(t, right, up, forward);
        const Vec3 p{t.x + rel->x * right.x + rel->y * up.x + rel->z * forward.x,
                     t.y + rel->x * right.y + rel->y * up.y + rel->z * forward.y,
                     t.z + rel->x * right.z + rel->y * up.z + rel->z * forward.z};
        Location angles = t;
        angles.pitch += rel->pitch;
        angles.yaw += rel->yaw;
        angles.roll += rel->roll;
        SetDesiredPosition(view, p);
        SetDesiredAngles(angles);
        return 1;
    });
}

int VXVMovePlayer(int code) {
    // Each case sets only the fields it changes, so this relies on a Location starting as zeros.
    // An unknown code gives an empty step.
    Location rel;
    switch (code) {
    case 1:
        rel.z = 1;
        break;
    case 2:
        rel.z = -1;
        break;
    case 3:
        rel.x = -1;
        break;
    case 4:
        rel.x = 1;
        break;
    case 5:
        rel.yaw = 0.5f;
        break;
    case 6:
        rel.yaw = -0.25f;
        break;
    case 7:
        rel.yaw = 0.25f;
        break;
    case 8:
        rel.y = -1;
        break;
    case 9:
        rel.y = 1;
        break;
    case 10:
        rel.z = 1, rel.y = -1;
        break;
    case 11:
        rel.z = 1, rel.y = 1;
        break;
    default:
        break;
    }
    return VXVAdjCameraPos(&rel);
}

int VXVRoundCameraPos(Location* location, const Location* step) {
    return WithView([&](DungeonView&) {
        if (!location || !step) return 0;
        // Walks the six fields as one array, so Location must keep them adjacent in the order x,
        // y, z, pitch, yaw, roll. Every step must be nonzero, since it divides: 0.3 with a step of
        // 0.25 becomes 0.25.
        float* v = &location->x;
        const float* s = &step->x;
        for (int i = 0; i < 6; ++i)
            v[i] = s[i] * std::floor(v[i] / s[i] + 0.5f);
        for (int i = 3; i < 6; ++i) {
            v[i] -= std::floor(v[i]);
            // Unlike Reduced, this keeps 0.5 positive; 0.75 still becomes -0.25.
            if (v[i] > 0.5f) v[i] -= 1;
        }
        location->pitch = std::clamp(location->pitch, -0.25f, 0.25f);
        location->roll = std::clamp(location->roll, -0.25f, 0.25f);
        return 1;
    });
}

Location* VXVGetCameraPos(Location* out) {
    if (!out) return out;
    const DungeonView* view = CurrentView();
    *out = view ? view->cameraState.current : Location{};
    return out;
}

// Asking can change state: an empty queue receives the current location as its target.
Location* VXVGetDesiredCameraPos(Location* out) {
    if (!out) return out;
    DungeonView* view = CurrentView();
    *out = view ? LastTarget(*view) : Location{};
    return out;
}

int VXVInstantaneous() {
    return WithView([](DungeonView& view) {
        CameraState& camera = Camera();
        // Must be a copy, because the next line replaces the queue that LastTarget refers into.
        const Location last = LastTarget(view);
        camera.queue.assign(1, last);
        view.cameraState.current = last;
        return 1;
    });
}

int VXVSetCameraSpeed(float turnRate, float moveRate) {
    // Written as a negation so that NaN is refused too. A move rate of 0 is allowed and stops the
    // glide.
    if (!(turnRate > 0 && moveRate >= 0)) return 0;
    return WithView([&](DungeonView&) {
        Camera().turnRate = turnRate;
        Camera().moveRate = moveRate;
        return 1;
    });
}

int VXVSetCameraHeightOverride(float heightOverride, float sway) {
    return WithView([&](DungeonView&) {
        Camera().heightOverride = heightOverride;
        Camera().sway = std::fabs(sway);
        return 1;
    });
}

int VXVSetPlayerMovement(const float* movement) {
    return WithView([&](DungeonView&) {
        if (!movement) return 0;
        // Reads six floats. They stay in force on later frames until the next call replaces them.
        std::copy(movement, movement + 6, Camera().movement);
        return 1;
    });
}

int VXVSetPlayerMovementMode(int freeMovement) {
    return WithView([&](DungeonView&) {
        Camera().freeMode = freeMovement != 0;
        return 1;
    });
}

int VXVAction(int type, int flag) {
    return WithView([&](DungeonView& view) {
        ViewLight& light = view.light;
        if (type == 1) {
            StartAmbientEffect(light, Colour3{0.6f, 2.1f, 0.6f}, 0.4f, 1.6f);
            return 1;
        }
        if (type < 2 || type > 4) return 1;
        const int on = flag != 0 ? 1 : 0;
        int& state = Actions().states[type];
        // A repeated request stops here; otherwise the ambient light would be shifted twice and
        // one switch-off would not bring it back.
        if (state == on) return 1;
        state = on;
        const float s = on ? 1.0f : -1.0f;
        if (type == 2) {
            light.baseAmbient.r += 0.2f * s;
            light.baseAmbient.b += 0.2f * s;
            StartAmbientEffect(light, on ? Colour3{0.15f, 0.03f, 0.15f} : Colour3{-0.45f, -0.23f, -0.45f},
                               2.0f, 1.0f);
        } else if (type == 3) {
            light.baseAmbient.r -= 0.25f * s;
            light.baseAmbient.g -= 0.12f * s;
            if (view.driver) view.driver->SetActionState3(on);
        } else if (view.driver) {
            view.driver->SetActionState4(on);
        }
        return 1;
    });
}

// Turns a direction into angles: (1, 0, 0) gives pitch 0 and yaw 0.25. Scaling to length 1 first
// keeps the asin argument in range, and a zero direction counts as +z.
int VXVLookToLoc(const VXVLookLocation* look, Location* out) {
    return WithView([&](DungeonView&) {
        if (!look || !out) return 0;
        float lx = look->lx, ly = look->ly, lz = look->lz;
        const float length = std::sqrt(lx * lx + ly * ly + lz * lz);
        if (length < 1e-18f)
            lx = 0, ly = 0, lz = 1;
        else
            lx /= length, ly /= length, lz /= length;
        out->x = look->x;
        out->y = look->y;
        out->z = look->z;
        out->pitch = std::asin(ly) / kTurn;
        out->yaw = std::atan2(lx, lz) / kTurn;
        out->roll = look->roll;
        return 1;
    });
}

// The reverse of VXVLookToLoc: pitch 0 and yaw 0.25 give the direction (1, 0, 0). Roll passes
// through unchanged.
int VXVLocToLook(const Location* location, VXVLookLocation* out) {
    return WithView([&](DungeonView&) {
        if (!location || !out) return 0;
        const float p = location->pitch * kTurn, q = location->yaw * kTurn;
        float lx = std::cos(p) * std::sin(q), ly = std::sin(p), lz = std::cos(p) * std::cos(q);
        const float length = std::sqrt(lx * lx + ly * ly + lz * lz);
        if (length < 1e-18f)
            lx = 0, ly = 0, lz = 1;
        else
            lx /= length, ly /= length, lz /= length;
        *out = VXVLookLocation{location->x, location->y, location->z, lx, ly, lz, location->roll};
        return 1;
    });
}

} // extern "C"
