// The library's copy of the maze: a grid of cells, each with six wall references into
// the wall-kind table, a room number, the client's misc value and two automap bits;
// the rooms derived from them with their door links; and the doors between rooms.
// The grid and the wall kinds are process-wide and outlive views.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"
#include "view/engine/view_types.hpp"
#include "view/maze/cell_object.hpp"
#include "view/objects/animation_player.hpp"

#include <cstdint>
#include <deque>
#include <vector>

namespace vxv {

class DungeonView;

// Sides of a cell, numbered so that the opposite side is side ^ 1. Levels grow
// downward, so side 2 is the floor.
enum CellSide : int { kSidePlusZ = 0, kSideMinusZ, kSideFloor, kSideCeiling, kSidePlusX, kSideMinusX };
inline constexpr int kSideCount = 6;
inline constexpr Point3i kSideSteps[kSideCount] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                                   {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
inline constexpr Vec3 kSideVectors[kSideCount] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                                  {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
constexpr int OppositeSide(int side) {
    return side ^ 1;
}

struct MazeCell {
    std::vector<RefHandle<CellObject>> objects;
    std::int16_t walls[kSideCount] = {0, 0, 0, 0, 0, 0}; // -k: kind k in its alternative form
    std::int16_t room = -1;
    std::int16_t miscValue = -1; // the client's monster-group number
    std::uint8_t miscFlags = 0;  // bit 0 known on the automap, bit 1 floor icon shown
};

class CellGrid {
  public:
    bool Contains(int x, int level, int z) const {
        return x >= 0 && x < xSize && level >= 0 && level < levels && z >= 0 && z < zSize;
    }
    MazeCell* At(int x, int level, int z) {
        return Contains(x, level, z) ? &cells[Index(x, level, z)] : nullptr;
    }
    MazeCell* At(const Point3i& p) { return At(p.x, p.level, p.z); }
    // The cell holding a position: each coordinate floor(v + 0.5).
    MazeCell* AtPosition(float x, float y, float z);
    // Cells inside both the old and the new sizes keep everything they hold.
    void Resize(int newX, int newLevels, int newZ);

    int xSize = 0, levels = 0, zSize = 0;
    std::vector<MazeCell> cells;

  private:
    std::size_t Index(int x, int level, int z) const {
        return static_cast<std::size_t>(x) +
               (static_cast<std::size_t>(level) + static_cast<std::size_t>(z) * levels) * xSize;
    }
};

enum WallKindFlags : std::uint8_t {
    kWallPassable = 1,
    kWallDoor = 2,
    kWallDefined = 4,
    kWallWarned = 8,
    kWallFlagSeven = 16,
};

struct WallKind {
    GraphRef<GraphModel> model;      // doors and decorations
    GraphRef<GraphMaterial> texture; // faces
    std::int32_t opacity = 0;        // 2 solid, 0 see-through
    float floorHeight = 0;
    std::int16_t textureIndex = 0;
    std::int16_t iconPlus = 64, iconMinus = 64;
    std::int16_t edgeIconPlus = -2, edgeIconMinus = -2, edgeIconAny = -2;
    std::uint8_t effects = 0;
    std::uint8_t flags = kWallPassable | kWallFlagSeven;

    bool IsDefined() const { return model || texture || (flags & kWallDefined); }
    bool IsDoor() const { return model && (flags & kWallDoor); }
};

// A door wall, shared by the rooms on both sides.
class MazeDoor : public RefCounted {
  public:
    enum Flags : std::uint8_t { kOpen = 1, kSeeThrough = 2 };
    MazeDoor();
    ~MazeDoor() override;

    void Open(float duration);
    void Close(float duration);
    bool LetsThrough() const;
    bool DrawSolid();
    void DrawBlended();
    // The pose of its animation on its model, as drawing gives it, without drawing.
    void KeepPose();
    // Still moving: its model animates toward open or closed.
    bool IsAnimating() const { return instance && !player.IsFinished(false); }
    bool IsOpen() const { return (flags & kOpen) != 0; }
    bool IsSeeThrough() const { return (flags & kSeeThrough) != 0; }

    GraphRef<GraphObjectInstance> instance;
    mutable AnimationPlayer player;
    std::uint32_t frameStamp;
    std::uint8_t flags = 0;
};

struct DoorLink {
    RefHandle<MazeDoor> door;
    std::int16_t neighbourRoom = -1;
    std::int32_t side = 0;
    std::uint8_t x = 0, level = 0, z = 0;

    // The cell position moved half a cell toward the side.
    Vec3 FaceCentre() const;
};

struct Room {
    // max z, min z, max level, min level, max x, min x; -1 while the room has no cell
    std::int16_t maxZ = -1, minZ = -1, maxLevel = -1, minLevel = -1, maxX = -1, minX = -1;
    GraphRef<GraphModel> geometry;
    std::vector<GraphRef<GraphObjectInstance>> instances;
    std::vector<RefHandle<CellObject>> objects;
    std::vector<DoorLink> doors;
    std::vector<std::int16_t> links; // rooms drawn and tested with this one, itself included
    struct CellPos {
        std::uint8_t x, level, z;
    };
    std::vector<CellPos> cells; // in claim order
    std::uint32_t stamp;
    Vec3 centre;
    float radius = 0;
    std::int16_t index = -1;
    int vertexCount = 0; // corner vertices of the last geometry build

    Room();
    void Include(int x, int level, int z);
    void AddLink(int other);
    const DoorLink* FindDoorLink(int x, int level, int z, int side) const;
    void DoorLinksNear(const Vec3& position, float radius, std::vector<const DoorLink*>& out) const;
};

struct MazeState {
    CellGrid grid;
    std::vector<WallKind> wallKinds; // entry 0 stands for no wall
    std::vector<Room> rooms;
    std::vector<std::vector<std::int16_t>> levelRooms;
    std::deque<int> geometryQueue;   // rooms with geometry, oldest first
    std::vector<DoorLink> openDoors; // opened by the free-moving camera
    std::vector<int> solidRooms;     // the rooms drawn opaque in the last frame, in drawing order
    int floodDepth = 0;
};

MazeState& Maze();
// Everything back to a fresh load's state: no cells, no kinds, no rooms.
void ResetMazeState();

// Whether the flood and the walks pass a side: judged from this cell's reference only.
bool SideIsOpen(const MazeCell& cell, int side);
// The kind of a wall reference (|r|), or null when it is outside the table.
WallKind* KindOfWall(int reference);
// The wall kinds fetch their textures again from the texture table.
void RefreshWallTextures();
int RoomOfCell(int x, int level, int z);

} // namespace vxv
