/*
 * Gives the movement rules checked access to the party and the dungeon tables. CellAt, LevelAt and
 * WallKindAt raise a subscript error for a bad position or index, whereas InsideDungeon and Side
 * report it in their result, so a caller can test a neighbour before fetching it. The references
 * returned point into the live tables and must not be kept across a reload or reset.
 */
#include "client/maze/movement_common.hpp"

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

CharacterRecord& Leader() {
    return Party().Member(0);
}

int PartySize() {
    return Party().UpperBound() + 1;
}

std::int16_t Int16(int value) {
    const auto v = static_cast<std::int16_t>(value);
    if (v != value) vb::Raise(vb::ErrOverflow);
    return v;
}

DungeonCell& CellAt(int column, int row, int level) {
    // Coordinates beyond the Integer range raise Overflow here, before the index check can raise
    // its subscript error.
    const std::int32_t index = QVCurrentDataPosition(Int16(column), Int16(row), Int16(level));
    auto& cells = Maze().dungeon.cells;
    if (index <= 0 || static_cast<std::size_t>(index) >= cells.size()) vb::Raise(vb::ErrSubscript);
    return cells[static_cast<std::size_t>(index)];
}

const DungeonLevel& LevelAt(int level) {
    const auto& levels = Maze().dungeon.levels;
    // Level 0 is refused even though the table has an entry 0.
    if (level < 1 || static_cast<std::size_t>(level) >= levels.size()) vb::Raise(vb::ErrSubscript);
    return levels[static_cast<std::size_t>(level)];
}

bool InsideDungeon(int column, int row, int level) {
    const auto& dungeon = Maze().dungeon;
    // Both the header's count and the table's size are tested, so the lookup below stays in range
    // even when the two disagree.
    if (level < 1 || level > dungeon.header.levelCount ||
        static_cast<std::size_t>(level) >= dungeon.levels.size())
        return false;
    const auto& shape = dungeon.levels[static_cast<std::size_t>(level)];
    return column >= 1 && column <= shape.columns && row >= 1 && row <= shape.rows;
}

const WallKind& WallKindAt(int index) {
    const auto& kinds = Maze().textures.wallKinds;
    if (index < 0 || static_cast<std::size_t>(index) >= kinds.size()) vb::Raise(vb::ErrSubscript);
    return kinds[static_cast<std::size_t>(index)];
}

bool PassableWord(std::int16_t word, bool byAbsolute) {
    if (word == 0) return true;
    // Widening to int before negating lets -32768 become 32768 instead of overflowing. Without
    // byAbsolute a negative word goes to WallKindAt unchanged and raises there.
    const WallKind& kind = WallKindAt(byAbsolute && word < 0 ? -static_cast<int>(word) : word);
    return kind.door != 0 || kind.walkThrough != 0;
}

const SideInfo* Side(int side) {
    // Row order follows the side numbers, since side n reads entry n - 1. Side 2, for example,
    // leads to column + 1 and pairs this cell's east word with the neighbour's west word.
    static constexpr SideInfo kSides[] = {
        {WordNorth, WordSouth, 0, 1, 0, 0.0f, 0.5f},
        {WordEast, WordWest, 1, 0, 4, 0.5f, 0.0f},
        {WordSouth, WordNorth, 0, -1, 1, 0.0f, -0.5f},
        {WordWest, WordEast, -1, 0, 5, -0.5f, 0.0f},
    };
    if (side < 1 || side > 4) return nullptr;
    return &kSides[side - 1];
}

std::array<std::int32_t, 3> BridgeCell(Point3i cell) {
    return {cell.x, cell.y, cell.z};
}

} // namespace vx
