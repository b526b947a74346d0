/*
 * Keeps the two lists an object stands in, its cell's and its room's, in step with each other and
 * with the automap, and answers what a mover or a resting object meets in a cell. Adding and full
 * removal go through both lists; a cell without a valid room uses only its own. The questions read
 * the floor kind first and then the object instances in the cell. Walkers depend on the floor,
 * flyers do not.
 */
#include "view/objects/cell_lists.hpp"

#include "view/assets/object_defs.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/scene_passes.hpp"

#include <algorithm>
#include <cmath>

namespace vxv {
namespace {

Room* RoomOf(const MazeCell& cell) {
    auto& rooms = Maze().rooms;
    if (cell.room < 0 || static_cast<std::size_t>(cell.room) >= rooms.size()) return nullptr;
    return &rooms[static_cast<std::size_t>(cell.room)];
}

// The position is asked of the object itself, so this must run while the object is still alive.
void InvalidateIfShown(CellObject& object) {
    if (!object.ShowsOnAutomap()) return;
    Vec3 at;
    InvalidateAutomapAt(*object.GetPosition(&at));
}

using ObjectList = std::vector<RefHandle<CellObject>>;

ObjectList::iterator Find(ObjectList& list, const CellObject* object) {
    return std::find_if(list.begin(), list.end(),
                        [object](const RefHandle<CellObject>& o) { return o.get() == object; });
}

// The floor kind of a cell, or null when its floor reference is below 1 or outside
// the table (the sign picks the alternative form, which walkers stand on alike).
const WallKind* FloorKind(const MazeCell& cell) {
    const int reference = cell.walls[kSideFloor];
    if (reference < 1) return nullptr;
    const auto& kinds = Maze().wallKinds;
    if (static_cast<std::size_t>(reference) >= kinds.size()) return nullptr;
    return &kinds[static_cast<std::size_t>(reference)];
}

// Counts up from the floor, so -0.25 gives 0.75 and a repeating pattern runs on across zero.
float Frac(float v) {
    return v - std::floor(v);
}

} // namespace

void InvalidateAutomapAt(const Vec3& position) {
    DungeonView* view = CurrentView();
    if (view && Scene().invalidateAutomapPoint) Scene().invalidateAutomapPoint(*view, position);
}

void CellAddObject(MazeCell& cell, CellObject* object) {
    if (!object) return;
    cell.objects.emplace_back(object);
    if (Room* room = RoomOf(cell)) RoomAddObject(*room, object);
    InvalidateIfShown(*object);
}

void CellRemoveObject(MazeCell& cell, CellObject* object) {
    auto it = Find(cell.objects, object);
    if (it == cell.objects.end()) {
        ErrorBox("Error moving object from cell!");
        return;
    }
    // The erase may drop the list's reference, so this handle keeps the object alive until the
    // function ends.
    const RefHandle<CellObject> hold = *it;
    InvalidateIfShown(*hold);
    cell.objects.erase(it);
}

void CellRemoveObjectAndRoom(MazeCell& cell, CellObject* object) {
    if (!object) return;
    // Taken before the room lets go: the room and the cell may hold the last references, and the
    // object is still used between the two removals.
    const RefHandle<CellObject> hold(object);
    if (Room* room = RoomOf(cell)) RoomRemoveObject(*room, object);
    auto it = Find(cell.objects, object);
    if (it == cell.objects.end()) return;
    InvalidateIfShown(*hold);
    cell.objects.erase(it);
}

void CellRetireAll(MazeCell& cell) {
    // The list is moved out first, so whatever Retire does to the cell's list cannot disturb this
    // loop.
    const ObjectList copy = std::move(cell.objects);
    cell.objects.clear();
    for (const RefHandle<CellObject>& object : copy) {
        const RefHandle<CellObject> hold = object;
        hold->Retire();
    }
}

void RoomAddObject(Room& room, CellObject* object) {
    if (!object) return;
    if (object->Kind() == kParticleSystemObject) object->recordedRoom = room.index;
    room.objects.emplace_back(object);
}

void RoomRemoveObject(Room& room, CellObject* object) {
    if (!object) return;
    const RefHandle<CellObject> hold(object);
    auto it = Find(room.objects, object);
    if (it != room.objects.end()) {
        // Cleared only while it still names this room: a system already added to another room
        // keeps the newer index.
        if (object->Kind() == kParticleSystemObject && object->recordedRoom == room.index)
            object->recordedRoom = -1;
        room.objects.erase(it);
    }
    InvalidateIfShown(*object);
}

// A walker needs a floor kind that is neither passable nor marked with the seventh flag. Objects
// are then asked through their definitions, solid or not: kBlocksAll stops everyone,
// kBlocksWalkers lets flyers by.
bool CellIsEnterable(const MazeCell& cell, bool flying) {
    if (!flying) {
        const WallKind* floor = FloorKind(cell);
        if (!floor || (floor->flags & (kWallPassable | kWallFlagSeven))) return false;
    }
    for (std::size_t i = cell.objects.size(); i-- > 0;) {
        const CellObject& object = *cell.objects[i];
        if (object.Kind() != kObjectInstanceObject || !object.Definition()) continue;
        const std::uint8_t blocking = object.Definition()->blocking;
        if ((blocking & kBlocksAll) || ((blocking & kBlocksWalkers) && !flying)) return false;
    }
    return true;
}

int CellPathCost(const MazeCell& cell, bool flying) {
    if (!flying) {
        const WallKind* floor = FloorKind(cell);
        if (!floor || (floor->flags & kWallPassable)) return kCostNoFloor;
        if (floor->flags & kWallFlagSeven) return kCostBlocked;
    }
    int sum = 0;
    for (std::size_t i = cell.objects.size(); i-- > 0;) {
        const CellObject& object = *cell.objects[i];
        if (object.Kind() != kObjectInstanceObject || !object.IsSolid() || !object.Definition()) continue;
        const ObjectDef& def = *object.Definition();
        if ((def.blocking & kBlocksWalkers) && !flying) return kCostBlocked;
        if (def.blocking & kBlocksAll) return kCostNoFloor;
        // Passable objects make a cell dearer by their size, cut to a whole number: radii 0.3 and
        // 0.5 add 1 and 2, a radius of 0.2 adds nothing.
        sum += static_cast<int>(def.radius * 4.0f);
    }
    return sum;
}

StandingResult StandingHeight(const MazeCell& cell, const Vec3& position, bool restsOnFloor,
                              bool restsOnObjects) {
    StandingResult result;
    if (restsOnFloor) {
        if (const WallKind* floor = FloorKind(cell)) {
            result.height = -floor->floorHeight;
            if (floor->texture) {
                result.floorFlag = floor->texture->QueryFlexible(0, 0);
                if (floor->effects != 0) {
                    // The swell repeats every 16 cells. The factors 4 and 9 are whole, so nothing
                    // jumps where a fraction wraps to 0, and the height shifts by at most 0.05.
                    // The y is rounded to its level first, so an object's own height does not feed
                    // back into the wave.
                    constexpr float kTurn = 6.2831855f;
                    const float a = kTurn * Frac(position.x / 16.0f);
                    const float b = kTurn * Frac((std::floor(position.y + 0.5f) + 0.5f) / 16.0f);
                    const float c = kTurn * Frac(position.z / 16.0f);
                    result.height += 0.025f * (std::sin(4.0f * (a + b)) + std::sin(9.0f * (b + c)));
                }
            }
        }
    }
    if (restsOnObjects)
        for (const RefHandle<CellObject>& object : cell.objects)
            if (object->Kind() == kObjectInstanceObject && object->Definition())
                result.height -= object->Definition()->standHeight;
    // Staying below half a level means that rounding the final y still gives the same level: on
    // level 2 it lies between 1.51 and 2.49.
    result.height = std::clamp(result.height, -0.49f, 0.49f);
    return result;
}

} // namespace vxv
