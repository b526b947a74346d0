/*
 * Keeps the maze's grid of cells and table of wall kinds, and answers the client's calls that
 * change or read them. Calls that change walls, kinds or sizes write into the state behind Maze()
 * and mark the rooms for rebuilding, because rooms are derived from the cells. The room number in
 * a cell ties the grid to the room table; door calls go that way from cell to room to door link.
 * Calls on a single cell need a current view, while resizing the grid and installing kinds work
 * without one.
 */
#include "view/engine/asset_registry.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_state.hpp"

#include <cmath>
#include <cstdlib>

namespace vxv {
namespace {

// Rooms keep cell coordinates in 8 bits.
constexpr int kLargestAxis = 256;
// Cells keep wall references in 16 bits, so no cell can name a higher kind.
constexpr int kHighestKind = 32767;

// The order in which the exports take and return a cell's six walls. Setter and getter both go
// through it, so they agree whatever numbers the side constants have.
constexpr int kWallOrder[kSideCount] = {kSidePlusZ,  kSideMinusZ, kSidePlusX,
                                        kSideMinusX, kSideFloor,  kSideCeiling};

void MarkRooms() {
    if (DungeonView* view = CurrentView()) view->MarkRoomsForRebuild();
}

// The automap draws the cell again at its next repaint (a view without an automap
// window has nothing to redraw).
void RedrawAutomapCell(const Point3i& cell) {
    DungeonView* view = CurrentView();
    if (view && view->automapHost && Scene().invalidateAutomapPoint)
        Scene().invalidateAutomapPoint(*view, Vec3{static_cast<float>(cell.x), static_cast<float>(cell.level),
                                                   static_cast<float>(cell.z)});
}

// The automap is drawn again whole (and at the maze's size) at its next repaint.
void RedrawAutomap() {
    DungeonView* view = CurrentView();
    if (view && view->automapHost && Scene().invalidateAutomapAll) Scene().invalidateAutomapAll(*view);
}

// Only ever lengthens the table, so kinds keep their index. Callers take a reference to an entry
// after this call, since a resize may move the entries.
void GrowKinds(std::size_t count) {
    auto& kinds = Maze().wallKinds;
    if (kinds.size() < count) kinds.resize(count);
}

// A wall argument as the cell stores it: an undefined kind is stored as no wall and
// reported once per kind.
std::int16_t ValidateWall(int reference) {
    if (reference == 0) return 0;
    // Widened first, because the absolute value of the lowest int does not fit an int.
    const long long k = std::llabs(static_cast<long long>(reference));
    auto& kinds = Maze().wallKinds;
    if (k < static_cast<long long>(kinds.size()) && kinds[static_cast<std::size_t>(k)].IsDefined())
        return static_cast<std::int16_t>(reference);
    // Such a kind gets no table entry that could carry the warned flag, so this box comes at each
    // call.
    if (k > kHighestKind) {
        ErrorBox(FormatString("VXV wall %lld has not been defined", k));
        return 0;
    }
    // The entry is made just to hold the warned flag, and VXVGetWallCount rises with it: with 5
    // entries, a reference to kind 9 leaves 10.
    GrowKinds(static_cast<std::size_t>(k) + 1);
    WallKind& kind = kinds[static_cast<std::size_t>(k)];
    if (!(kind.flags & kWallWarned)) {
        kind.flags |= kWallWarned;
        ErrorBox(FormatString("VXV wall %d has not been defined", static_cast<int>(k)));
    }
    return 0;
}

// The common gate of the cell calls: null without a current view or a cell pointer, and callers
// answer null with 0.
MazeCell* ViewCell(const Point3i* cell) {
    if (!CurrentView() || !cell) return nullptr;
    return Maze().grid.At(*cell);
}

int SetWalls(const Point3i* cell, const int walls[kSideCount], bool onlyWhenChanged) {
    MazeCell* c = ViewCell(cell);
    if (!c) return 0;
    bool changed = false;
    for (int i = 0; i < kSideCount; ++i) {
        // The comparison uses the validated value: an undefined kind put on a side that already
        // has no wall is no change.
        const std::int16_t w = ValidateWall(walls[i]);
        std::int16_t& slot = c->walls[kWallOrder[i]];
        changed |= slot != w;
        slot = w;
    }
    if (changed || !onlyWhenChanged) MarkRooms();
    RedrawAutomapCell(*cell);
    return 1;
}

// Finds the door through the room its cell belongs to, so it returns 0 until rooms are built. A
// result of 1 means that a door was found, not that it moved: Open and Close ignore a door already
// in the wanted state.
int DoorCall(const Point3i* cell, int side, float duration, bool open) {
    MazeCell* c = ViewCell(cell);
    if (!c) return 0;
    const MazeState& maze = Maze();
    if (maze.rooms.empty() || c->room < 0 || static_cast<std::size_t>(c->room) >= maze.rooms.size()) return 0;
    const DoorLink* link =
        maze.rooms[static_cast<std::size_t>(c->room)].FindDoorLink(cell->x, cell->level, cell->z, side);
    if (!link || !link->door) return 0;
    if (open)
        link->door->Open(duration);
    else
        link->door->Close(duration);
    return 1;
}

} // namespace

MazeState& Maze() {
    // Allocated once and never freed, so no destructor runs at process exit and late callers still
    // find the state.
    static MazeState& state = *new MazeState;
    return state;
}

// Leaves no kinds at all, not even entry 0, and SideIsOpen treats that case apart.
void ResetMazeState() {
    MazeState& maze = Maze();
    maze.openDoors.clear();
    maze.rooms.clear();
    maze.levelRooms.clear();
    maze.geometryQueue.clear();
    maze.solidRooms.clear();
    maze.wallKinds.clear();
    maze.grid.Resize(0, 0, 0);
    maze.floodDepth = 0;
}

MazeCell* CellGrid::AtPosition(float x, float y, float z) {
    // Cells are centred on whole coordinates: 2.4 falls in cell 2, 2.5 in cell 3 and -0.6 in cell
    // -1. A plain cast would cut the last one to 0.
    const auto cell = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    return At(cell(x), cell(y), cell(z));
}

// Cells inside both the old and the new size are moved over; the others are dropped or start
// fresh. In the new layout x runs fastest, then level, then z: in a 4 x 2 x 3 grid, cell (1, 1, 2)
// sits at 1 + (1 + 2 * 2) * 4 = 21.
void CellGrid::Resize(int newX, int newLevels, int newZ) {
    std::vector<MazeCell> fresh(static_cast<std::size_t>(newX) * static_cast<std::size_t>(newLevels) *
                                static_cast<std::size_t>(newZ));
    for (int z = 0; z < std::min(zSize, newZ); ++z)
        for (int level = 0; level < std::min(levels, newLevels); ++level)
            for (int x = 0; x < std::min(xSize, newX); ++x)
                fresh[static_cast<std::size_t>(x) +
                      (static_cast<std::size_t>(level) + static_cast<std::size_t>(z) * newLevels) * newX] =
                    std::move(cells[Index(x, level, z)]);
    // The old sizes bound the loops above, so they are replaced only now.
    cells = std::move(fresh);
    xSize = newX;
    levels = newLevels;
    zSize = newZ;
}

// The sign of a reference plays no part in the lookup. The entry found may be undefined, which
// callers have to check where it matters.
WallKind* KindOfWall(int reference) {
    auto& kinds = Maze().wallKinds;
    const auto k = static_cast<std::size_t>(std::abs(reference));
    return k < kinds.size() ? &kinds[k] : nullptr;
}

// A side is open with no wall, or with a defined kind that is neither a door nor opaque. A
// negative reference counts as closed whatever its kind says.
bool SideIsOpen(const MazeCell& cell, int side) {
    const int r = cell.walls[side];
    const auto& kinds = Maze().wallKinds;
    // With an empty kind table even a missing wall counts as closed.
    if (r == 0) return !kinds.empty();
    if (r < 0 || static_cast<std::size_t>(r) >= kinds.size()) return false;
    const WallKind& kind = kinds[static_cast<std::size_t>(r)];
    return kind.IsDefined() && !(kind.flags & kWallDoor) && kind.opacity != 2;
}

void RefreshWallTextures() {
    auto& kinds = Maze().wallKinds;
    // Entry 0 stands for no wall and has no texture to look up.
    for (std::size_t i = kinds.size(); i-- > 1;)
        kinds[i].texture = GetTableTexture(kinds[i].textureIndex);
}

// Gives -1 outside the grid, for a cell in no room, and for a number past the end of the room
// table, so other results can index the table directly.
int RoomOfCell(int x, int level, int z) {
    MazeState& maze = Maze();
    const MazeCell* c = maze.grid.At(x, level, z);
    if (!c || c->room < 0 || static_cast<std::size_t>(c->room) >= maze.rooms.size()) return -1;
    return c->room;
}

} // namespace vxv

using namespace vxv;

extern "C" {

int VXVSetMazeDimensions(const Point3i* sizes) {
    return GuardExport([&] {
        if (!sizes) return 0;
        const int x = sizes->x, levels = sizes->level, z = sizes->z;
        if (x < 0 || levels < 0 || z < 0 || x > kLargestAxis || levels > kLargestAxis || z > kLargestAxis)
            return int(
                ErrorBox(FormatString("VXVSetMazeDimensions: invalid maze size %d x %d x %d (each from 0 "
                                      "to %d)",
                                      x, levels, z, kLargestAxis)));
        // The grid outlives views: without one it is resized all the same.
        Maze().grid.Resize(x, levels, z);
        // Until they are rebuilt, the rooms still describe the old grid.
        MarkRooms();
        RedrawAutomap();
        return 1;
    });
}

// Without a view it reports 0 x 0 x 0, even when the grid holds cells.
Point3i* VXVGetMazeDimensions(Point3i* out) {
    if (!out) return out;
    const CellGrid& grid = Maze().grid;
    *out = CurrentView() ? Point3i{grid.xSize, grid.levels, grid.zSize} : Point3i{};
    return out;
}

int VXVSetCellWalls(const Point3i* cell, int plusZ, int minusZ, int plusX, int minusX, int floor,
                    int ceiling) {
    const int walls[kSideCount] = {plusZ, minusZ, plusX, minusX, floor, ceiling};
    return GuardExport([&] { return SetWalls(cell, walls, false); });
}

// Has the rooms rebuilt only when a stored wall really differs; VXVSetCellWalls does so at each
// successful call. The automap cell is redrawn in both.
int VXVSetCellWallsFast(const Point3i* cell, int plusZ, int minusZ, int plusX, int minusX, int floor,
                        int ceiling) {
    const int walls[kSideCount] = {plusZ, minusZ, plusX, minusX, floor, ceiling};
    return GuardExport([&] { return SetWalls(cell, walls, true); });
}

int VXVSetCellMisc(const Point3i* cell, int value, int type) {
    return GuardExport([&] {
        MazeCell* c = ViewCell(cell);
        if (!c) return 0;
        c->miscValue = static_cast<std::int16_t>(value);
        // The type lives in the two lowest flag bits: 0 as 00, 1 as 01, 3 as 11. A different type
        // leaves them alone and changes only the value.
        switch (type) {
        case 0:
            c->miscFlags &= static_cast<std::uint8_t>(~3);
            break;
        case 1:
            c->miscFlags = static_cast<std::uint8_t>((c->miscFlags & ~3) | 1);
            break;
        case 3:
            c->miscFlags |= 3;
            break;
        default:
            break;
        }
        // Type 255 sets the value without touching the automap.
        if (type != 255) RedrawAutomapCell(*cell);
        return 1;
    });
}

int VXVGetCellWalls(const Point3i* cell, int* plusZ, int* minusZ, int* plusX, int* minusX, int* floor,
                    int* ceiling) {
    return GuardExport([&] {
        const MazeCell* c = ViewCell(cell);
        if (!c) return 0;
        int* outs[kSideCount] = {plusZ, minusZ, plusX, minusX, floor, ceiling};
        // These are the walls as stored, so an undefined kind given to the setter reads back as 0.
        // Null outputs are skipped.
        for (int i = 0; i < kSideCount; ++i)
            if (outs[i]) *outs[i] = c->walls[kWallOrder[i]];
        return 1;
    });
}

int VXVGetCellMisc(const Point3i* cell, int* value, int* type) {
    return GuardExport([&] {
        const MazeCell* c = ViewCell(cell);
        if (!c) return 0;
        if (value) *value = c->miscValue;
        // The higher bit decides first: 11 reads as 3, 01 as 1 and 00 as 0.
        if (type) *type = (c->miscFlags & 2) ? 3 : (c->miscFlags & 1);
        return 1;
    });
}

// Installs a kind or replaces one in place. The effects byte is left as it is, so
// VXVSetWallEffects may come before or after this call.
int VXVInstallWallKind(int index, int texture, const char* modelName, int door, int seeThrough, int passable,
                       int flagSeven, float floorHeight, int iconPlus, int iconMinus, int edgeIconPlus,
                       int edgeIconMinus, int edgeIconAny) {
    return GuardExport([&] {
        if (index <= 0 || index > kHighestKind) return 0;
        GrowKinds(static_cast<std::size_t>(index) + 1);
        WallKind& kind = Maze().wallKinds[static_cast<std::size_t>(index)];
        kind.texture = GetTableTexture(texture);
        kind.textureIndex = static_cast<std::int16_t>(texture);
        if (!modelName) {
            if (kind.texture) kind.texture->SetImpassable(passable == 0);
        } else {
            GraphRef<GraphModel> model = FindModel(modelName);
            DungeonView* view = CurrentView();
            // Loading needs a driver. Without one, a model not found by name leaves the kind with
            // none.
            if (!model && view && view->driver) model = LoadModel(*view->driver, modelName);
            kind.model = model;
        }
        // Only the warned mark is carried over; the other flags are built afresh, so none of an
        // earlier install's settings linger.
        std::uint8_t flags = static_cast<std::uint8_t>((kind.flags & kWallWarned) | kWallDefined);
        if (door) flags |= kWallDoor;
        if (passable) flags |= kWallPassable;
        if (flagSeven) flags |= kWallFlagSeven;
        kind.flags = flags;
        kind.opacity = seeThrough ? 0 : 2;
        kind.floorHeight = floorHeight;
        kind.iconPlus = static_cast<std::int16_t>(iconPlus);
        kind.iconMinus = static_cast<std::int16_t>(iconMinus);
        kind.edgeIconPlus = static_cast<std::int16_t>(edgeIconPlus);
        kind.edgeIconMinus = static_cast<std::int16_t>(edgeIconMinus);
        kind.edgeIconAny = static_cast<std::int16_t>(edgeIconAny);
        MarkRooms();
        RedrawAutomap();
        return 1;
    });
}

// A negative index drops the whole table but for a fresh entry 0, which keeps sides without a wall
// open in SideIsOpen.
int VXVRemoveWallKind(int index) {
    return GuardExport([&] {
        auto& kinds = Maze().wallKinds;
        if (index == 0 || index > kHighestKind) return 0;
        if (index < 0) {
            kinds.clear();
            kinds.resize(1);
        } else {
            GrowKinds(static_cast<std::size_t>(index) + 1);
            WallKind& kind = kinds[static_cast<std::size_t>(index)];
            kind.flags &= static_cast<std::uint8_t>(~kWallDefined);
            kind.model.reset();
            kind.texture.reset();
            // Only the last entry can go, because a kind's number is its place in the table. An
            // earlier one stays as an undefined entry: with kinds 1 to 5, removing 4 and then 5
            // leaves entries 0 to 4.
            if (static_cast<std::size_t>(index) == kinds.size() - 1) kinds.pop_back();
        }
        MarkRooms();
        RedrawAutomap();
        return 1;
    });
}

// Counts entry 0 and undefined entries too, so it is one more than the highest index and not the
// number of installed kinds.
int VXVGetWallCount() {
    return static_cast<int>(Maze().wallKinds.size());
}

int VXVSetWallEffects(int index, int effects) {
    return GuardExport([&] {
        if (index <= 0 || index > kHighestKind) return 0;
        GrowKinds(static_cast<std::size_t>(index) + 1);
        Maze().wallKinds[static_cast<std::size_t>(index)].effects = static_cast<std::uint8_t>(effects);
        // Effects change the corner positions and normals of room geometry, so the rooms have to
        // be built again.
        MarkRooms();
        return 1;
    });
}

int VXVOpenDoor(const Point3i* cell, int side, float duration) {
    return GuardExport([&] { return DoorCall(cell, side, duration, true); });
}

int VXVCloseDoor(const Point3i* cell, int side, float duration) {
    return GuardExport([&] { return DoorCall(cell, side, duration, false); });
}

} // extern "C"
