/*
 * Forwards the virtual calls of MazeHooks to the maze's free functions of the same names. The vx::
 * in front of those calls matters: inside a member, the bare name would find the member itself
 * first. Cell, modifier and item lookups narrow their arguments through AsInteger on the way,
 * while the movement and view rules pass theirs on as they came. Setting a cell's state and asking
 * for the level count have no such function behind them here and work on Maze() directly.
 */
#include "client/maze/maze_rules.hpp"

#include "client/maze/automap_file.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// The slot takes Long arguments; the maze's functions take Integers.
std::int16_t AsInteger(int v) {
    const auto i = static_cast<std::int16_t>(v);
    // The cast wraps, so 40000 becomes -25536 and no longer equals v; raising here keeps a wrapped
    // number from naming another cell. 32767 still passes.
    if (i != v) vb::Raise(vb::ErrOverflow);
    return i;
}

} // namespace

void MazeDataRules::QVUpdateVXVPosition(int x, int level, int z, int facing) {
    vx::QVUpdateVXVPosition(x, level, z, facing);
}

void MazeDataRules::QVmazCheckStep(int level, int flag) {
    vx::QVmazCheckStep(level, flag);
}

void MazeDataRules::ProcessPortalSeal() {
    vx::ProcessPortalSeal();
}

int MazeDataRules::DeepestLevelReached() {
    return vx::DeepestLevelReached();
}

void MazeDataRules::mazRefreshView() {
    vx::mazRefreshView();
}

void MazeDataRules::QVmazLookAround() {
    vx::QVmazLookAround();
}

void MazeDataRules::QVSetCharSight(int index) {
    vx::QVSetCharSight(index);
}

void MazeDataRules::QVSetHeightOffset(int index) {
    vx::QVSetHeightOffset(index);
}

void MazeDataRules::mazValidateLevel(int index) {
    vx::mazValidateLevel(index);
}

int MazeDataRules::GetCellGroup(int x, int z, int level) {
    return vx::GetCellGroup(AsInteger(x), AsInteger(z), AsInteger(level));
}

int MazeDataRules::QVCurrentDataPosition(int x, int z, int level) {
    return vx::QVCurrentDataPosition(AsInteger(x), AsInteger(z), AsInteger(level));
}

void MazeDataRules::SetCellState(int cellIndex, int state) {
    auto& cells = Maze().dungeon.cells;
    // Index 0 is refused although the table has that entry, because entry 0 belongs to no level.
    if (cellIndex <= 0 || static_cast<std::size_t>(cellIndex) >= cells.size()) vb::Raise(vb::ErrSubscript);
    // A state outside the Integer range raises before the store, so the cell keeps its old word.
    cells[static_cast<std::size_t>(cellIndex)].words[WordState] = AsInteger(state);
}

int MazeDataRules::CellModifierOfKind(int kind, int x, int z, int level) {
    return vx::CellModifierOfKind(AsInteger(kind), AsInteger(x), AsInteger(z), AsInteger(level));
}

bool MazeDataRules::CheckMazeItem(int itemId, std::array<int, 3>& place) {
    MazeItemPlace home;
    // The caller's array is written only when a place was found; on false it keeps its former
    // values.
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

} // namespace vx
