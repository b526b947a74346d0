#include "client/maze/maze_rules.hpp"

#include <vector>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

std::int16_t AsInteger(int v) {
    const auto i = static_cast<std::int16_t>(v);
    if (i != v) vb::Raise(vb::ErrOverflow);
    return i;
}

} // namespace

int MazeDataRules::GetCellGroup(int x, int z, int level) {
    return vx::GetCellGroup(AsInteger(x), AsInteger(z), AsInteger(level));
}

int MazeDataRules::QVCurrentDataPosition(int x, int z, int level) {
    return vx::QVCurrentDataPosition(AsInteger(x), AsInteger(z), AsInteger(level));
}

void MazeDataRules::SetCellState(int cellIndex, int state) {
    auto& cells = Maze().dungeon.cells;
    if (cellIndex <= 0 || static_cast<std::size_t>(cellIndex) >= cells.size()) vb::Raise(vb::ErrSubscript);
    cells[static_cast<std::size_t>(cellIndex)].words[WordState] = AsInteger(state);
}

int MazeDataRules::QVCurrentPosition(int x, int z, int level) {
    return vx::QVCurrentPosition(AsInteger(x), AsInteger(z), AsInteger(level));
}

int MazeDataRules::CellModifierOfKind(int kind, int x, int z, int level) {
    const std::int16_t cell = vx::QVCurrentPosition(AsInteger(x), AsInteger(z), AsInteger(level));
    if (cell <= 0) return -1;
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    GetModifiers(AsInteger(level), modifiers, ids, cell);
    return QVCheckForModifier(AsInteger(kind), modifiers);
}

bool MazeDataRules::CheckMazeItem(int itemId, std::array<int, 3>& place) {
    MazeItemPlace home;
    if (!vx::CheckMazeItem(AsInteger(itemId), home)) return false;
    place = {home.column, home.row, home.level};
    return true;
}

bool MazeDataRules::AddItemObjectToMaze(int tableIndex, int column, int row, int level) {
    return vx::AddItemObjectToMaze(AsInteger(tableIndex), AsInteger(column), AsInteger(row),
                                   AsInteger(level));
}

int MazeDataRules::MaxMazeLevel() {
    return Maze().dungeon.header.levelCount;
}

void InstallMazeDataRules() {
    static MazeDataRules rules;
    Subsystems().maze = &rules;
}

} // namespace vx
