// Object instances acting as monsters: the modes and their decisions (wander, escort,
// flee, scripted, follow, heel, dying), the overlap push and free-spot tests the
// decisions use, the count of monsters near the party, and the monster exports.
#include "view/assets/object_defs.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"
#include "view/maze/maze_drawing.hpp"
#include "view/objects/cell_lists.hpp"
#include "view/objects/monster_support.hpp"
#include "view/objects/object_instance.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace vxv {
namespace {

using namespace monster;

// What SetMode applies on entering a mode. The row index is the internal mode number, which
// VXVSetMonsterMode does not take over unchanged.
struct ModeRow {
    float interval; // FrameObject::kDormant, kEveryPass or seconds
    bool active;
    float speedFactor; // 0: speed unchanged
};

// Escort (2) is active from the start: a hostile group's monsters, set to escort the party, would
// otherwise never think until something else made them walk, and so never come to the fight.
constexpr ModeRow kModes[8] = {
    {FrameObject::kDormant, false, 1.0f},   {FrameObject::kEveryPass, false, 0.75f},
    {FrameObject::kEveryPass, true, 1.5f},  {FrameObject::kEveryPass, true, 2.0f},
    {FrameObject::kEveryPass, true, 2.1f},  {FrameObject::kEveryPass, true, 2.25f},
    {FrameObject::kEveryPass, false, 1.0f}, {1.0f, true, 0.0f},
};

// How far before the party its escort stands: within reach, clear of the eye.
constexpr float kEscortAhead = 0.6f;

// v scaled to the length; `fallback` when v has no length.
Vec3 ScaledTo(const Vec3& v, float length, const Vec3& fallback) {
    const float l2 = Length2(v);
    if (l2 < 1e-18f) return fallback;
    return Scale(v, length / std::sqrt(l2));
}

// A door counts as blocking even when passable, so a spot chosen inside a cell does not reach into
// the doorway.
bool SideBlocks(const MazeCell& cell, int side) {
    const int k = cell.walls[side];
    if (k == 0) return false;
    const WallKind* kind = KindOfWall(k);
    return kind && (!(kind->flags & kWallPassable) || (kind->flags & kWallDoor));
}

ObjectInstance* AsInstance(const RefHandle<CellObject>& object) {
    return object->Kind() == kObjectInstanceObject ? static_cast<ObjectInstance*>(object.get()) : nullptr;
}

} // namespace

// Starts a mode afresh: the next decision and overlap check are due at once, and solidity is
// restored in case the dying mode had taken it away. A number outside 0 to 7 stops there, leaving
// updates and speed as they were.
void ObjectInstance::SetMode(int m) {
    mode = m;
    decisionTime = sightCheckTime = GameNow();
    walking = 0;
    flags |= kSolid;
    if (instance_) instance_->SetCollidable(true);
    if (m < 0 || m > 7) return;
    const ModeRow& row = kModes[m];
    if (row.interval == kDormant)
        StopUpdates();
    else if (row.interval == kEveryPass)
        UpdateEveryPass();
    else
        SetInterval(row.interval);
    if (row.active)
        Activate();
    else
        Deactivate();
    // A dying monster no longer stands in the way of others. The early return also leaves its
    // speed alone, as the 0 in its row asks.
    if (m == 7) {
        flags &= static_cast<std::uint8_t>(~kSolid);
        if (instance_) instance_->SetCollidable(false);
        return;
    }
    speed = row.speedFactor * def_->monsterSpeed;
}

// Searches only the cell that holds the point, so a solid neighbour reaching over the cell border
// is not noticed. Exact contact counts as a hit.
bool ObjectInstance::IsClearOfOthers(const Vec3& c, float rho) const {
    const MazeCell* cell = CellAt(c);
    if (!cell) return false;
    for (const RefHandle<CellObject>& object : cell->objects) {
        const ObjectInstance* other = AsInstance(object);
        if (!other || other == this || !other->IsSolid()) continue;
        const float reach = other->def_->radius + rho;
        if (Length2(Sub(c, other->position)) <= reach * reach) return false;
    }
    return true;
}

// Pushes `c` out of solid instances, blocked sides and the viewer. One push can cause another
// overlap, so up to four passes run until one changes nothing. The result tells whether the point
// moved, not whether it is free; callers picking a spot test it with CandidateFits.
bool ObjectInstance::ResolveOverlap(Vec3& c, const Vec3& viewer, float rho, bool checkOthers) const {
    MazeCell* cell = CellAt(c);
    if (!cell) return false;
    // The lower edges of the cell: x = 3.2 gives 2.5, as cell 3 spans 2.5 to 3.5. With rho 0.3 and
    // a blocked +x side, x is held at 3.2 or less.
    const float lowX = std::floor(c.x - 0.5f) + 0.5f, lowZ = std::floor(c.z - 0.5f) + 0.5f;
    const bool blocks[4] = {SideBlocks(*cell, kSideMinusX), SideBlocks(*cell, kSidePlusX),
                            SideBlocks(*cell, kSideMinusZ), SideBlocks(*cell, kSidePlusZ)};
    bool movedAny = false;
    for (int pass = 0; pass < 4; ++pass) {
        const Vec3 before = c;
        if (checkOthers) {
            // A copy of the handles, so the objects stay alive while their centres are asked for.
            const std::vector<RefHandle<CellObject>> objects = cell->objects;
            for (std::size_t i = objects.size(); i-- > 0;) {
                ObjectInstance* other = AsInstance(objects[i]);
                if (!other || other == this || !other->IsSolid()) continue;
                Vec3 e;
                other->GetCenter(&e);
                const Vec3 d = Sub(c, e);
                // The extra 0.001 leaves a gap, because IsClearOfOthers still rejects exact
                // contact.
                const float r = rho + 0.001f + other->def_->radius;
                const float h2 = d.x * d.x + d.z * d.z;
                if (h2 >= r * r) continue;
                if (h2 < 1e-18f) {
                    c = e;
                } else {
                    const float h = std::sqrt(h2);
                    c = Vec3{e.x + r * d.x / h, e.y, e.z + r * d.z / h};
                }
            }
        }
        // Sides come after the objects, so a push from a neighbour cannot leave the point in a
        // wall at this stage.
        if (blocks[0] && c.x < lowX + rho) c.x = lowX + rho;
        if (blocks[1] && c.x > lowX + 1 - rho) c.x = lowX + 1 - rho;
        if (blocks[2] && c.z < lowZ + rho) c.z = lowZ + rho;
        if (blocks[3] && c.z > lowZ + 1 - rho) c.z = lowZ + 1 - rho;
        if (checkOthers) {
            // The viewer comes last and has the final word within a pass, even over a wall. The
            // point also takes the viewer's level.
            const Vec3 d = Sub(viewer, c);
            const float r = rho + 0.15f;
            const float h2 = d.x * d.x + d.z * d.z;
            if (h2 < r * r) {
                const float level = std::floor(viewer.y + 0.5f);
                if (h2 < 1e-18f) {
                    c = Vec3{viewer.x, level, viewer.z + r};
                } else {
                    const float h = std::sqrt(h2);
                    c = Vec3{viewer.x + r * d.x / h, level, viewer.z + r * d.z / h};
                }
            }
        }
        if (c.x == before.x && c.y == before.y && c.z == before.z) break;
        movedAny = true;
    }
    return movedAny;
}

bool ObjectInstance::CandidateFits(const Vec3& c, float rho) const {
    const MazeCell* cell = CellAt(c);
    if (!cell) return false;
    if (group != -1 && cell->miscValue != group) return false;
    return CellIsEnterable(*cell, CanFly()) && IsClearOfOthers(c, rho);
}

// Looks for an overlap every 1 to 1.5 seconds. It works on a copy and does not move the monster:
// an overlap only makes the mode's next decision due now. The radius is cut to 95 percent so that
// a light touch does not count.
bool ObjectInstance::SightCheckMoved() {
    const float now = GameNow();
    if (sightCheckTime > now) return false;
    Vec3 copy = position;
    const bool moved = ResolveOverlap(copy, ViewerPosition(), 0.95f * def_->radius, true);
    if (moved) decisionTime = now;
    sightCheckTime = now + 1.0f + U(0, 0.5f);
    return moved;
}

void ObjectInstance::Decide() {
    switch (mode) {
    case 1:
        Wander(false);
        break;
    case 2:
        Escort();
        break;
    case 3:
        Flee();
        break;
    case 4:
        MoveStep();
        break;
    case 5:
        Follow();
        break;
    case 6:
        Heel();
        break;
    case 7:
        // The target is pinned to the present place, so nothing is left to walk to. The instance
        // leaves the maze once its last animation is over.
        walkTarget.x = position.x;
        walkTarget.y = position.y;
        walkTarget.z = position.z;
        if (player.IsFinished(false)) Retire();
        break;
    default:
        break;
    }
}

// A new spot is sought only when the waiting time is over, the last target is reached and the
// animation has ended; until then each pass just moves. Escort uses this as its way out when its
// own tries for a spot fail.
void ObjectInstance::Wander(bool fromEscort) {
    SightCheckMoved();
    const float now = GameNow();
    if (now < decisionTime || Length2(Sub(position, PositionOf(walkTarget))) > 0.000625f ||
        !player.IsFinished(false)) {
        MoveStep();
        return;
    }
    Vec3 t = PartyPosition();
    t.y = std::floor(t.y + 0.5f);
    const Vec3 p = position, v = ViewerPosition();
    const float r = def_->radius, reach = r + 0.5f;
    bool found = false;
    Vec3 c;
    float h = 0;
    for (int attempt = 0; attempt < 9 && !found; ++attempt) {
        const Vec3 d{U(-reach, reach), 0, U(-reach, reach)};
        h = HeadingOf(d.x, d.z, walkTarget.yaw) + U(-0.08f, 0.08f);
        c = Add(p, d);
        ResolveOverlap(c, v, r, true);
        // The product keeps the spot on the monster's side of the party, so it does not walk
        // through it: from 2 units east, a spot 1 east gives 2 and passes, 1 west gives -2 and
        // fails. The first test keeps it more than 0.1 from the party's place.
        found = Length2(Sub(t, c)) > 0.01f && CandidateFits(c, r) && Dot(Sub(p, t), Sub(c, t)) >= 0 &&
                IsStraightWalkable(p, c, CanFly());
    }
    if (fromEscort) {
        // For an escort the random heading is replaced by one toward the party, even when it stays
        // where it is.
        if (found)
            h = HeadingOf(t.x - c.x, t.z - c.z, walkTarget.yaw);
        else
            walkTarget.yaw = HeadingOf(t.x - p.x, t.z - p.z, walkTarget.yaw);
    }
    if (!found) {
        thinkDelay += 0.1f;
        decisionTime = now + 1.0f + U(0, 2.0f);
    } else {
        WalkTo(Location{c.x, c.y, c.z, 0, h, 0});
        decisionTime = now + 1.5f + U(0, 3.0f);
    }
    MoveStep();
}

void ObjectInstance::Escort() {
    // A master's escort keeps within a unit of it. The party's keeps within the reach of a blow
    // before its eyes: a ring of `near` round the point ahead of it, so that what escorts the
    // party stands where the party sees it and can strike it, never at its side or back.
    const bool party = !master;
    // For the party the ring is 1 - 0.6 = 0.4 wide, so its far edge lies 1 unit from the party.
    const float near = party ? 1.0f - kEscortAhead : 1.0f;
    Vec3 t = party ? PartyFront(kEscortAhead) : master->position;
    t.y = std::floor(t.y + 0.5f);
    SightCheckMoved();
    const float now = GameNow();
    const Vec3 p = position;
    bool far = Length2(Sub(t, p)) >= near * near;
    if (walking) {
        const MazeCell* cell = CellAt(t);
        // The walk is given up when its goal has drifted out of the ring, but only if the new
        // place lies in a cell the group may enter. Otherwise the old walk goes on and thinking is
        // put off a little.
        if (Length2(Sub(t, PositionOf(walkTarget))) >= near * near && cell &&
            (group == -1 || group == cell->miscValue)) {
            walking = 0;
            far = true;
            decisionTime = now;
        } else {
            thinkDelay += 0.125f;
        }
    }
    if (!walking) {
        const Quaternion& q = orientation;
        const float fx = 2 * (q.x * q.z + q.y * q.w), fz = 1 - 2 * (q.x * q.x + q.y * q.y);
        const Vec3 look = party ? PartyPosition() : t;
        const float dx = look.x - p.x, dz = look.z - p.z;
        const float along = fx * dx + fz * dz;
        // True when the facing is more than about 15 degrees off the line to the one escorted.
        // Both sides are squared, which saves the roots and lets the model's axis point either
        // way. The next decision is then at most 0.2 seconds off.
        if (along * along < 0.933156f * (fx * fx + fz * fz) * (dx * dx + dz * dz))
            decisionTime = std::min(decisionTime, now + 0.2f);
        if (far && player.IsFinished(false)) decisionTime = now;
    }
    if (walking || now < decisionTime) {
        // A monster that has come to rest has ended its walk, which lets the next pass decide
        // again.
        if (moving == 0) walking = 0;
        MoveStep();
        return;
    }
    walking = 1;
    bool random = far;
    if (!far) {
        // Within the ring it mostly keeps its place and only turns. One draw in 13 sends it to
        // another spot, as does a blocked way to the centre.
        if (player.IsFinished(false) && LibraryRandom() % 13 == 0)
            random = true;
        else
            random = !IsStraightWalkable(p, t, CanFly());
    }
    const Vec3 v = ViewerPosition();
    const float r = def_->radius;
    // The party's escort faces the party, not the point before it.
    const Vec3 face = party ? PartyPosition() : t;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Vec3 c = p;
        if (random) {
            Vec3 d{U(-near, near), 0, U(-near, near)};
            // Corners of the square are drawn back onto the circle: (0.4, 0.4) with near 0.4
            // becomes about (0.28, 0.28).
            if (Length2(d) > near * near) d = ScaledTo(d, near, d);
            if (std::abs(d.x) < 1e-18f && std::abs(d.y) < 1e-18f && std::abs(d.z) < 1e-18f)
                d = Vec3{0, 0, near};
            c = Add(t, d);
        }
        ResolveOverlap(c, v, r, true);
        c.y = t.y;
        // As in Wander, a spot on the far side of the target is refused.
        if (!CandidateFits(c, r) || Dot(Sub(p, t), Sub(c, t)) < 0) continue;
        // The push away from the eye may carry a spot behind the party: not one of its escort's.
        if (party && (c.x - face.x) * (t.x - face.x) + (c.z - face.z) * (t.z - face.z) <= 0) continue;
        if (WalkTo(Location{c.x, c.y, c.z, 0, HeadingOf(face.x - c.x, face.z - c.z, walkTarget.yaw), 0})) {
            // A spot once accepted is kept for 7.5 to 15 seconds unless the checks above call for
            // a decision sooner.
            decisionTime = now + 7.5f + U(0, 7.5f);
            MoveStep();
            return;
        }
    }
    thinkDelay += 0.1f;
    if (random)
        Wander(true);
    else
        MoveStep();
}

// Runs in two stages held by `walking`. The first decision picks a door and sets out; later ones
// wait until the monster stands still and then switch to the dying mode, which removes it. With no
// door to go to it stays, and the next decision finds it standing.
void ObjectInstance::Flee() {
    const float now = GameNow();
    if (decisionTime > now) {
        MoveStep();
        return;
    }
    if (walking) {
        if (moving == 0) SetMode(7);
    } else {
        const Vec3 p = position;
        Vec3 c = p;
        const MazeCell* cell = CellAt(p);
        auto& rooms = Maze().rooms;
        if (cell && cell->room >= 0 && static_cast<std::size_t>(cell->room) < rooms.size()) {
            float bestOpen = 9e9f, bestOther = 9e9f;
            Vec3 open = p, other = p;
            bool haveOpen = false, haveOther = false;
            const std::vector<std::int16_t> links = rooms[static_cast<std::size_t>(cell->room)].links;
            for (std::size_t i = links.size(); i-- > 0;) {
                if (links[i] < 0 || static_cast<std::size_t>(links[i]) >= rooms.size()) continue;
                const std::vector<DoorLink>& doors = rooms[static_cast<std::size_t>(links[i])].doors;
                for (std::size_t k = doors.size(); k-- > 0;) {
                    const DoorLink& link = doors[k];
                    // With a side vector of length 1 the point lies 0.45 from the cell's centre,
                    // just short of the border at 0.5, so it still belongs to the cell before the
                    // door.
                    const Vec3 d = Add(Vec3{static_cast<float>(link.x), static_cast<float>(link.level),
                                            static_cast<float>(link.z)},
                                       Scale(kSideVectors[link.side], 0.45f));
                    const float d2 = Length2(Sub(d, p));
                    // A door in a straight line wins over any nearer one that needs a path; within
                    // each group the nearest is taken.
                    if (IsStraightWalkable(p, d, CanFly())) {
                        if (d2 < bestOpen) {
                            bestOpen = d2;
                            open = d;
                            haveOpen = true;
                        }
                    } else if (d2 < bestOther) {
                        bestOther = d2;
                        other = d;
                        haveOther = true;
                    }
                }
            }
            c = haveOpen ? open : haveOther ? other : p;
        }
        const float h = HeadingOf(c.x - p.x, c.z - p.z, walkTarget.yaw) + U(-0.08f, 0.08f);
        WalkTo(Location{c.x, c.y, c.z, 0, h, 0});
        walking = 1;
    }
    decisionTime = now + 0.25f + U(0, 0.25f);
    MoveStep();
}

// Keeps the monster in a band round its master or the party, from its radius plus 0.15 out to
// 1.415 units. Inside the band it stays and turns toward the target in one decision of nine.
// Outside it looks for a new spot about 0.7 units from the target.
void ObjectInstance::Follow() {
    const Vec3 t = master ? master->position : PartyPosition();
    const Vec3 p = position;
    Vec3 d = Sub(p, t);
    SightCheckMoved();
    const float now = GameNow();
    if (now < decisionTime) {
        MoveStep();
        return;
    }
    const float r = def_->radius;
    const float d2 = Length2(d);
    const float inner = (r + 0.15f) * (r + 0.15f);
    if (d2 >= inner && d2 <= 1.415f * 1.415f) {
        if (LibraryRandom() % 9 == 0) walkTarget.yaw = HeadingOf(-d.x, -d.z, walkTarget.yaw) + U(-0.1f, 0.1f);
    } else {
        // Too close, its own direction from the target says little, so the side behind the
        // viewer's gaze is used.
        if (d2 < inner) d = Scale(ViewerDirection(), -0.7075f);
        const Vec3 b = Add(t, ScaledTo(d, 0.7075f, Vec3{0, 0, 0.7075f}));
        constexpr float J = 0.46695f;
        const Vec3 v = ViewerPosition();
        float rho = r;
        bool found = false;
        Vec3 c;
        for (int attempt = 0; attempt < 13 && !found; ++attempt) {
            const float x = b.x + U(-J, J);
            const float z = b.z + U(-J, J);
            c = Vec3{x, b.y, z};
            ResolveOverlap(c, v, rho, true);
            found = CandidateFits(c, rho);
            // Each failed try asks for less room: the thirteenth uses about 69 percent of the
            // radius, so a crowded cell may still yield a spot.
            rho *= 0.97f;
        }
        if (!found) {
            const float x = U(-0.1f, 0.1f);
            const float z = U(-0.1f, 0.1f);
            // The last resort is a point near the base that has passed no test, so that the
            // follower is not left behind.
            c = Add(b, Vec3{x, 0, z});
        }
        const float h = HeadingOf(c.x - p.x, c.z - p.z, walkTarget.yaw) + U(-0.08f, 0.08f);
        if (d2 <= 49) {
            WalkTo(Location{c.x, c.y, c.z, 0, h, 0});
        } else {
            // Beyond 7 units it is put there directly. Target and waypoint must follow, or
            // MoveStep would walk it back to its old goal.
            Place(c, h, 0, 0);
            walkTarget = Location{position.x, position.y, position.z, 0, h, 0};
            waypoint = position;
        }
    }
    decisionTime = now + 0.25f + U(0, 0.25f);
    MoveStep();
}

void ObjectInstance::Heel() {
    const float now = GameNow();
    if (decisionTime > now) return;
    const Vec3 t = master ? master->position : PartyPosition();
    const Vec3 d = Sub(position, t);
    if (Length2(d) > 0.1089f) {
        const Vec3 c = Add(t, ScaledTo(d, 0.33f, Vec3{0, 0, 0.33f}));
        const float h = HeadingOf(c.x - position.x, c.z - position.z, walkTarget.yaw) + U(-0.08f, 0.08f);
        Place(c, h, 0, 0);
        walkTarget = Location{position.x, position.y, position.z, 0, h, 0};
        waypoint = position;
    }
    decisionTime = now + 0.5f + U(0, 0.05f);
}

int CountNearbyMonsters(float radius) {
    DungeonView* view = CurrentView();
    if (!view) return 0;
    const int index = RoomChangeStep(*view);
    auto& rooms = Maze().rooms;
    if (index < 0 || static_cast<std::size_t>(index) >= rooms.size()) return 0;
    const Vec3 party = PartyPosition();
    // An object listed in more than one linked room is counted once.
    std::set<const ObjectInstance*> counted;
    const std::vector<std::int16_t> links = rooms[static_cast<std::size_t>(index)].links;
    for (std::int16_t link : links) {
        if (link < 0 || static_cast<std::size_t>(link) >= rooms.size()) continue;
        for (const RefHandle<CellObject>& object : rooms[static_cast<std::size_t>(link)].objects) {
            const ObjectInstance* instance = AsInstance(object);
            // Modes 0 and 7, idle and dying, are no company to the party.
            if (!instance || instance->mode == 0 || instance->mode == 7) continue;
            if (Length2(Sub(instance->position, party)) <= radius * radius) counted.insert(instance);
        }
    }
    return static_cast<int>(counted.size());
}

} // namespace vxv

using namespace vxv;

namespace {

// A master argument: 0 clears it; any other value must name a live instance.
int SetMasterSlot(std::uint32_t handle, std::uint32_t masterHandle,
                  RefHandle<ObjectInstance> ObjectInstance::*slot) {
    // Both master exports share this through the member pointer. A bad handle returns 0 and leaves
    // the old master in place.
    ObjectInstance* instance = ResolveObjectInstance(handle);
    if (!instance) return 0;
    ObjectInstance* master = ResolveObjectInstance(masterHandle);
    if (masterHandle != 0 && !master) return 0;
    if ((instance->*slot).get() != master) instance->*slot = RefHandle<ObjectInstance>(master);
    return 1;
}

} // namespace

extern "C" {

int VXVSetMonsterGroup(std::uint32_t handle, int group) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance) return 0;
        // Only the low 16 bits are kept, so 65535 means the same as -1: no group, free to enter
        // any cell.
        instance->group = static_cast<std::int16_t>(group & 0xFFFF);
        return 1;
    });
}

int VXVSetMonsterMode(std::uint32_t handle, int mode) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance || mode < 0 || mode > 7) return 0;
        // Outside numbers differ from the inner ones: 6 is escort, like 2, and 7 is heel. The
        // dying mode cannot be set here, only through VXVMonsterAction.
        instance->SetMode(mode == 6 ? 2 : mode == 7 ? 6 : mode);
        return 1;
    });
}

int VXVMonsterSetMaster(std::uint32_t handle, std::uint32_t master) {
    return GuardExport([&] { return SetMasterSlot(handle, master, &ObjectInstance::master); });
}

int VXVMonsterSetPermanentMaster(std::uint32_t handle, std::uint32_t master) {
    return GuardExport([&] { return SetMasterSlot(handle, master, &ObjectInstance::permanentMaster); });
}

int VXVMonsterWalk(std::uint32_t handle, const Location* location) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance || !location) return 0;
        const RefHandle<ObjectInstance> hold(instance);
        instance->WalkTo(*location);
        // The 1 says that the handle and location were usable, not that WalkTo accepted the walk.
        return 1;
    });
}

int VXVMonsterSetFlying(std::uint32_t handle, int flag) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance) return 0;
        if (flag != 0)
            instance->flags |= ObjectInstance::kFlying;
        else
            instance->flags &= static_cast<std::uint8_t>(~ObjectInstance::kFlying);
        return 1;
    });
}

int VXVMonsterAction(std::uint32_t handle, int action) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance || action < 1 || action > 9) return 0;
        if (action <= 6) {
            // Actions 1 to 6 become model actions 9 to 14.
            instance->PlayAction(action + 8);
        } else if (action <= 8) {
            instance->PlayAction(action == 7 ? 15 : 16);
            // The standing loop ends with the life: a looping queue never finishes, and the
            // dead figure would stay in the maze for good.
            instance->player.SetLoop(false);
            // The pose and the last animation are set before mode 7, since that mode retires the
            // instance as soon as its player has finished.
            instance->HoldPose(30.0f);
            instance->Animate(17, 60.0f);
            instance->SetMode(7);
        } else {
            // Action 9 plays the same model action as 7, but the figure stays: mode 0 does not
            // retire it.
            instance->PlayAction(15);
            instance->SetMode(0);
        }
        return 1;
    });
}

int VXVMonsterNearbyCount(float radius) {
    return GuardExport([&] { return CurrentView() ? CountNearbyMonsters(radius) : 0; });
}

} // extern "C"
