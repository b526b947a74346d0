/*
 * Divides the maze grid into rooms and answers which rooms can see each other. EnsureRooms scans
 * the cells and floods outward from each unclaimed one through its open sides; where a flood meets
 * a room built earlier, the two are linked. Rooms that grow too large are cut into blocks linked
 * among themselves. The room number in each cell, the room table and the level lists must agree,
 * so ClearRooms resets all three together before the next build.
 */
#include "view/maze/rooms.hpp"

#include "view/engine/error_box.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/maze/maze_state.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace vxv {
namespace {

// Flood nests one call deeper for each cell along its path, so this bounds the stack used by a
// large open area.
constexpr int kFloodDepthLimit = 8000;
// Cells name their room in 16 bits.
constexpr std::size_t kMostRooms = 32767;

void Flood(int x, int level, int z, int n) {
    MazeState& maze = Maze();
    MazeCell* cell = maze.grid.At(x, level, z);
    if (!cell) return;
    // A claimed cell ends the flood here. Meeting room n itself only gives it a link to itself;
    // meeting another room links both ways, even when just one of the two cells has its side open.
    const int r = cell->room;
    if (r >= 0 && static_cast<std::size_t>(r) < maze.rooms.size()) {
        maze.rooms[static_cast<std::size_t>(r)].AddLink(n);
        maze.rooms[static_cast<std::size_t>(n)].AddLink(r);
        return;
    }
    // Claimed before the neighbours are tried, otherwise two open cells would flood into each
    // other without end.
    cell->room = static_cast<std::int16_t>(n);
    maze.rooms[static_cast<std::size_t>(n)].Include(x, level, z);
    if (maze.floodDepth < kFloodDepthLimit) {
        ++maze.floodDepth;
        for (int side = 0; side < kSideCount; ++side)
            if (SideIsOpen(*cell, side)) {
                const Point3i& step = kSideSteps[side];
                Flood(x + step.x, level + step.level, z + step.z, n);
            }
        --maze.floodDepth;
        return;
    }
    ErrorBox(FormatString("Obscenely huge room detected at (%d,%d,%d)!  Aborting!!", x, level, z));
    // Giving every unclaimed cell room 0 makes the calls still pending stop at their next step,
    // because room 0 exists by then.
    for (MazeCell& c : maze.grid.cells)
        if (c.room == -1) c.room = 0;
}

// Cuts an oversized room into blocks of 4 x 2 x 4 cells from its lowest corner.
void SplitIntoBlocks(int n) {
    MazeState& maze = Maze();
    // The room must be the last in the table: it is moved out and popped, and the first block made
    // takes over its number.
    const Room whole = std::move(maze.rooms[static_cast<std::size_t>(n)]);
    maze.rooms.pop_back();
    std::map<std::tuple<int, int, int>, int> blocks;
    std::vector<std::int16_t> made;
    for (std::size_t i = whole.cells.size(); i-- > 0;) {
        const Room::CellPos& c = whole.cells[i];
        // Offsets from the lowest corner are divided, so with minX 2 a cell at x 9 gives 7 / 4 =
        // 1, the second block along x. Blocks without a cell are never made.
        const auto key =
            std::make_tuple((c.x - whole.minX) / 4, (c.level - whole.minLevel) / 2, (c.z - whole.minZ) / 4);
        auto it = blocks.find(key);
        if (it == blocks.end()) {
            const int index = static_cast<int>(maze.rooms.size());
            maze.rooms.emplace_back();
            maze.rooms.back().index = static_cast<std::int16_t>(index);
            it = blocks.emplace(key, index).first;
            made.push_back(static_cast<std::int16_t>(index));
        }
        maze.grid.At(c.x, c.level, c.z)->room = static_cast<std::int16_t>(it->second);
        maze.rooms[static_cast<std::size_t>(it->second)].Include(c.x, c.level, c.z);
    }
    // Each block links to all blocks of the room, itself included, so the cuts do not hide one
    // part from another.
    for (std::int16_t index : made)
        maze.rooms[static_cast<std::size_t>(index)].links = made;
}

void BuildRoom(int x, int level, int z) {
    MazeState& maze = Maze();
    const int n = static_cast<int>(maze.rooms.size());
    maze.rooms.emplace_back();
    Flood(x, level, z, n);
    // Taken only after the flood has filled the extents; the split pops this entry, so the
    // reference must not be used after it.
    Room& room = maze.rooms[static_cast<std::size_t>(n)];
    room.index = static_cast<std::int16_t>(n);
    room.AddLink(n);
    const int xSize = room.maxX - room.minX + 1, zSize = room.maxZ - room.minZ + 1,
              levelSize = room.maxLevel - room.minLevel + 1;
    // A room stays whole up to 7 cells along x and z and 3 levels. From minX 3 to maxX 10 the size
    // is 8, which is enough to split it.
    if (xSize < 8 && zSize < 8 && levelSize < 4) return;
    SplitIntoBlocks(n);
}

} // namespace

// One behind the current pass, so a new room does not carry the stamp of the pass it is created
// in.
Room::Room() : stamp(FrameLoop().passNumber - 1) {}

void Room::Include(int x, int level, int z) {
    // The first cell sets both ends of each range; taking a minimum against the initial -1 would
    // keep it at -1.
    if (cells.empty()) {
        maxX = minX = static_cast<std::int16_t>(x);
        maxLevel = minLevel = static_cast<std::int16_t>(level);
        maxZ = minZ = static_cast<std::int16_t>(z);
    } else {
        maxX = std::max<std::int16_t>(maxX, static_cast<std::int16_t>(x));
        minX = std::min<std::int16_t>(minX, static_cast<std::int16_t>(x));
        maxLevel = std::max<std::int16_t>(maxLevel, static_cast<std::int16_t>(level));
        minLevel = std::min<std::int16_t>(minLevel, static_cast<std::int16_t>(level));
        maxZ = std::max<std::int16_t>(maxZ, static_cast<std::int16_t>(z));
        minZ = std::min<std::int16_t>(minZ, static_cast<std::int16_t>(z));
    }
    cells.push_back(CellPos{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(level),
                            static_cast<std::uint8_t>(z)});
}

void Room::AddLink(int other) {
    if (std::find(links.begin(), links.end(), other) == links.end())
        links.push_back(static_cast<std::int16_t>(other));
}

const DoorLink* Room::FindDoorLink(int x, int level, int z, int side) const {
    for (const DoorLink& link : doors)
        if (link.x == x && link.level == level && link.z == z && link.side == side) return &link;
    return nullptr;
}

// Appends to `out` without clearing it, and a door exactly at distance r counts. The pointers lead
// into `doors` and last only while that vector is unchanged.
void Room::DoorLinksNear(const Vec3& position, float r, std::vector<const DoorLink*>& out) const {
    for (const DoorLink& link : doors) {
        const Vec3 c = link.FaceCentre();
        const float dx = position.x - c.x, dy = position.y - c.y, dz = position.z - c.z;
        if (dx * dx + dy * dy + dz * dz <= r * r) out.push_back(&link);
    }
}

Vec3 DoorLink::FaceCentre() const {
    // Cell centres lie on whole numbers, so cell (3, 1, 5) with side 4 (+x) gives (3.5, 1, 5). A
    // side out of range gives the cell centre.
    const Vec3 v = side >= 0 && side < kSideCount ? kSideVectors[side] : Vec3{};
    return Vec3{x + 0.5f * v.x, level + 0.5f * v.y, z + 0.5f * v.z};
}

void ClearRooms() {
    MazeState& maze = Maze();
    // Done before the rooms go, since their numbers are handed out again and a particle system
    // would otherwise keep naming a room that no longer means the same place.
    for (Room& room : maze.rooms)
        for (const RefHandle<CellObject>& object : room.objects)
            if (object->Kind() == kParticleSystemObject && object->recordedRoom == room.index)
                object->recordedRoom = -1;
    maze.rooms.clear();
    maze.levelRooms.assign(static_cast<std::size_t>(maze.grid.levels), {});
    maze.geometryQueue.clear();
    maze.solidRooms.clear();
    for (MazeCell& cell : maze.grid.cells)
        cell.room = -1;
    maze.floodDepth = 0;
}

void EnsureRooms() {
    MazeState& maze = Maze();
    // Levels are filled from the last down to 0, so an entry in the list of level 0 means an
    // earlier build ran to its final level.
    if (!maze.levelRooms.empty() && !maze.levelRooms.front().empty()) return;
    CellGrid& grid = maze.grid;
    maze.levelRooms.resize(static_cast<std::size_t>(grid.levels));
    for (int level = grid.levels - 1; level >= 0; --level) {
        auto& list = maze.levelRooms[static_cast<std::size_t>(level)];
        for (int z = grid.zSize - 1; z >= 0; --z)
            for (int x = grid.xSize - 1; x >= 0; --x) {
                MazeCell* cell = grid.At(x, level, z);
                if (cell->room == -1) {
                    // With the table full, the cell keeps -1 and enters no level list.
                    if (maze.rooms.size() >= kMostRooms) continue;
                    BuildRoom(x, level, z);
                }
                // Read again after the build, as a split may have renumbered the cell. A room
                // spanning several levels is listed once under each.
                if (cell->room >= 0 && std::find(list.begin(), list.end(), cell->room) == list.end())
                    list.push_back(cell->room);
            }
    }
}

// Looks through one door at most: the room's own links, then the room beyond each door that is
// see-through, open or still moving, and that room's links. A closed solid door blocks only once
// its animation has ended.
bool RoomCanSee(int room, int other) {
    const MazeState& maze = Maze();
    if (other < 0 || room < 0 || static_cast<std::size_t>(room) >= maze.rooms.size()) return false;
    const Room& r = maze.rooms[static_cast<std::size_t>(room)];
    const auto linked = [other](const Room& x) {
        return std::find(x.links.begin(), x.links.end(), other) != x.links.end();
    };
    if (linked(r)) return true;
    for (std::size_t i = r.doors.size(); i-- > 0;) {
        const DoorLink& link = r.doors[i];
        const MazeDoor* door = link.door.get();
        if (!door || !(door->IsSeeThrough() || door->IsOpen() || door->IsAnimating())) continue;
        if (link.neighbourRoom == other) return true;
        if (link.neighbourRoom >= 0 && static_cast<std::size_t>(link.neighbourRoom) < maze.rooms.size() &&
            linked(maze.rooms[static_cast<std::size_t>(link.neighbourRoom)]))
            return true;
    }
    return false;
}

} // namespace vxv
