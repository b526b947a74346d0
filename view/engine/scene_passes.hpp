// The steps of a frame and of the view's life that the maze, camera, object and
// automap parts provide. InstallScenePasses fills every one from its one list when the
// library loads, and a pass left empty stops the load with its name. Tests may replace or
// empty passes; an empty one is then skipped (or, where noted, done plainly here).
#pragma once

#include "view/engine/graph_driver.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

class DungeonView;

struct ScenePasses {
    // Start of a frame: the wall kinds fetch their textures again; the rooms are
    // cleared; the rooms of every level are built when there are none.
    void (*refreshWallTextures)(DungeonView& view) = nullptr;
    void (*clearRooms)(DungeonView& view) = nullptr;
    void (*ensureRooms)(DungeonView& view) = nullptr;
    // One camera slice of at most 0.04 s; it advances the light (StepViewLight).
    // Without it the frame advances the light itself.
    void (*updateCamera)(DungeonView& view, float dt) = nullptr;
    // Gives the driver camera the view's place. Without it the camera is placed at
    // the view's current location, unturned by bobbing.
    void (*placeDriverCamera)(DungeonView& view) = nullptr;
    // The room pass after the party light: the room-change step, both halves and the
    // sound and exploration steps. Returns its result.
    bool (*drawRooms)(DungeonView& view, float dt, bool soundFrame) = nullptr;
    // The automap cursor and repaint of a frame (when the repaint timer allows).
    void (*updateAutomap)(DungeonView& view) = nullptr;
    // Driver start: the camera queue is reset to the saved player position.
    void (*resetCamera)(DungeonView& view) = nullptr;
    // Shutdown: rooms, object definitions and wall kinds, the room builder's work
    // list, the open-door list, the per-level room lists and the cell grid.
    void (*clearSceneTables)(DungeonView& view) = nullptr;
    // The object loader: fills the model from the object file of the name.
    bool (*readObjectFile)(const std::string& name, GraphDriver** driver, GraphModel** model) = nullptr;
    // Shortens `vector` to the first hit of the maze's objects; true on a hit.
    bool (*segmentHitsObjects)(const Vec3& origin, Vec3& vector) = nullptr;
    // Moves the sphere's centre out of the maze's objects; true when it moved.
    bool (*pushOutOfObjects)(Vec3& centre, float radius) = nullptr;
    // The object instance along the ray, with its centre; 0 for none.
    std::uint32_t (*pickObject)(DungeonView& view, const Vec3& origin, const Vec3& direction,
                                Vec3* centre) = nullptr;
    // The driver instance of an object instance handle, or null.
    GraphObjectInstance* (*objectDriverInstance)(std::uint32_t handle) = nullptr;
    // VXVDone: the view's hold on the particle definitions ends.
    void (*releaseParticleDefs)() = nullptr;
    // A view with an automap window makes its automap; the shutdown releases it.
    void (*makeAutomap)(DungeonView& view) = nullptr;
    void (*releaseAutomap)(DungeonView& view) = nullptr;
    // The automap cell under a pixel of the automap window (at its shown level).
    bool (*automapCellAt)(DungeonView& view, int x, int y, Point3i* cell) = nullptr;
    // The automap redraws the cell of a position (an object that shows on it came,
    // went or changed its icon). Without an automap nothing is redrawn.
    void (*invalidateAutomapPoint)(DungeonView& view, const Vec3& position) = nullptr;
    // The automap shows the party cursor, which also switches the automatic marking
    // of seen and visited cells. Without an automap nothing is marked.
    bool (*automapCursorShown)(DungeonView& view) = nullptr;
    // The automap is drawn again whole at its next repaint.
    void (*invalidateAutomapAll)(DungeonView& view) = nullptr;
    // A view whose driver started: the wall-kind table goes back to its entry 0.
    void (*viewStarted)(DungeonView& view) = nullptr;
    // The rooms were marked for rebuilding: the open-door list is emptied.
    void (*roomsMarked)(DungeonView& view) = nullptr;
};

ScenePasses& Scene();

// The one list: every part's passes and the texture table's picture lookup. Throws
// std::logic_error naming the passes still empty afterwards.
void InstallScenePasses();
// The names of the passes of `passes` that are empty, in declaration order.
std::vector<std::string> MissingScenePasses(const ScenePasses& passes);

} // namespace vxv
