/*
 * Plugs the maze, the camera and the object file reader into the table of scene steps, and empties
 * the shared maze tables when a view shuts down.
 */
#include "view/maze/maze_scene.hpp"

#include "view/assets/object_defs.hpp"
#include "view/assets/object_loader.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_drawing.hpp"
#include "view/maze/maze_state.hpp"
#include "view/maze/rooms.hpp"

namespace vxv {
namespace {

// The view's shutdown, while its driver still lives: everything that holds driver
// objects goes first.
void ClearSceneTables(DungeonView&) {
    MazeState& maze = Maze();
    maze.openDoors.clear();
    maze.rooms.clear();
    maze.geometryQueue.clear();
    ObjectDefTable().clear();
    maze.wallKinds.clear();
    maze.levelRooms.assign(1, {});
    maze.grid.Resize(1, 1, 1);
    maze.grid.Resize(0, 0, 0);
    // Resetting the camera state would lose the party position, so it is read first and written
    // back afterwards.
    const Vec3 party = PartyPosition();
    Camera() = CameraState{};
    PartyPosition() = party;
}

} // namespace

void InstallMazeScene() {
    ScenePasses& s = Scene();
    s.refreshWallTextures = [](DungeonView&) { RefreshWallTextures(); };
    s.clearRooms = [](DungeonView&) { ClearRooms(); };
    s.ensureRooms = [](DungeonView&) { EnsureRooms(); };
    s.updateCamera = &UpdateCamera;
    s.placeDriverCamera = &PlaceDriverCamera;
    s.drawRooms = &DrawRooms;
    s.resetCamera = &CameraAtDriverStart;
    s.clearSceneTables = &ClearSceneTables;
    s.readObjectFile = &ReadObjectFile;
    // Shutdown leaves the kind table empty, so a starting view puts back entry 0, which stands for
    // no wall; kinds from an earlier view do not survive this.
    s.viewStarted = [](DungeonView&) { Maze().wallKinds.assign(1, WallKind{}); };
    s.roomsMarked = [](DungeonView&) { Maze().openDoors.clear(); };
}

} // namespace vxv
