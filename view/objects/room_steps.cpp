/*
 * Runs two per-room steps: one reports sounding objects to the client, the other marks cells seen
 * from the camera as known and has their automap points redrawn. Both take a room index and do
 * nothing when it names no room. Each walks a copy of the room's list from last to first.
 */
#include "view/objects/room_steps.hpp"

#include "view/assets/object_defs.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_state.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"

#include <cmath>
#include <vector>

namespace vxv {
namespace {

// The pointer leads into the room vector itself, so it holds only until that vector is resized.
Room* RoomAt(int index) {
    auto& rooms = Maze().rooms;
    return index >= 0 && static_cast<std::size_t>(index) < rooms.size()
               ? &rooms[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace

void SoundObjectStep(DungeonView& view, int index) {
    const VXVSoundObjectCallback report = view.callbacks.soundObject;
    Room* room = RoomAt(index);
    if (!report || !room) return;
    // The client may change the maze from its callback: walk a copy.
    const std::vector<RefHandle<CellObject>> objects = room->objects;
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (objects[i]->Kind() != kObjectInstanceObject) continue;
        const ObjectDef* def = objects[i]->Definition();
        // A sound id of 0 means the definition is silent.
        if (!def || def->soundId == 0) continue;
        Vec3 position;
        objects[i]->GetPosition(&position);
        report(def->soundId, &position);
    }
}

void ExplorationStep(DungeonView& view, int index) {
    Room* room = RoomAt(index);
    if (!room) return;
    const CameraState& camera = Camera();
    // The place comes from the newest queued camera location but the look direction from the
    // current one; with an empty queue both are the same location.
    const Location& newest = camera.queue.empty() ? view.cameraState.current : camera.queue.back();
    const int cx = static_cast<int>(newest.x), cl = static_cast<int>(newest.y),
              cz = static_cast<int>(newest.z);
    Vec3 right, up, look;
    LocationRows(view.cameraState.current, right, up, look);
    const Vec3 eye{newest.x, newest.y, newest.z};
    // Two probes straddle the eye by 0.02 along the look direction, and sight from either is
    // enough. An eye close to a cell boundary may so be tested from both neighbouring cells.
    const Vec3 ahead{eye.x + 0.02f * look.x, eye.y + 0.02f * look.y, eye.z + 0.02f * look.z};
    const Vec3 behind{eye.x - 0.02f * look.x, eye.y - 0.02f * look.y, eye.z - 0.02f * look.z};
    const std::vector<Room::CellPos> cells = room->cells;
    for (std::size_t i = cells.size(); i-- > 0;) {
        const Room::CellPos& c = cells[i];
        const float dx = static_cast<float>(c.x - cx), dy = static_cast<float>(c.level - cl),
                    dz = static_cast<float>(c.z - cz);
        const float d2 = dx * dx + dy * dy + dz * dz;
        // The limit is 3.17 squared: offset (3, 1, 0) gives 10 and passes, (3, 1, 1) gives 11 and
        // fails. Skipping 0 leaves out the camera's own cell and avoids dividing by zero below.
        if (d2 > 10.0489f || d2 == 0) continue;
        // With a look vector of unit length this keeps cells within 60 degrees of it: a diagonal
        // cell gives about 0.71 and stays, one straight to the side gives 0.
        if ((look.x * dx + look.y * dy + look.z * dz) / std::sqrt(d2) < 0.5f) continue;
        MazeCell* cell = Maze().grid.At(c.x, c.level, c.z);
        // Bit 0 marks a known cell; testing it first saves the sight walks and a repeated redraw.
        if (!cell || (cell->miscFlags & 1)) continue;
        const Vec3 target{static_cast<float>(c.x), static_cast<float>(c.level), static_cast<float>(c.z)};
        if (!HasLineOfSight(ahead, target) && !HasLineOfSight(behind, target)) continue;
        cell->miscFlags |= 1;
        if (Scene().invalidateAutomapPoint) Scene().invalidateAutomapPoint(view, target);
    }
}

} // namespace vxv
