/*
 * Supplies the defaults for questions about the maze data: each raises "not available" instead of
 * returning a value, so a caller cannot take a made-up answer for real data.
 */
#include "client/foundation/maze_hooks.hpp"

#include "client/foundation/error_report.hpp"

namespace vx {

int MazeHooks::QVCurrentDataPosition(int, int, int) {
    RaiseNotAvailable("The maze data", "are");
}
void MazeHooks::SetCellState(int, int) {
    RaiseNotAvailable("The maze data", "are");
}
void MazeHooks::ProcessPortalSeal() {
    RaiseNotAvailable("The maze data", "are");
}
int MazeHooks::DeepestLevelReached() {
    RaiseNotAvailable("The maze data", "are");
}
// Returning -1 here would tell the caller that the cell has no such modifier.
int MazeHooks::CellModifierOfKind(int, int, int, int) {
    RaiseNotAvailable("The maze data", "are");
}
bool MazeHooks::CheckMazeItem(int, std::array<int, 3>&) {
    RaiseNotAvailable("The maze data", "are");
}
bool MazeHooks::AddItemObjectToMaze(int, int, int, int) {
    RaiseNotAvailable("The maze data", "are");
}
int MazeHooks::MaxMazeLevel() {
    RaiseNotAvailable("The maze data", "are");
}

VX_DEFINE_SERVICE(MazeHooks, MazeHooks)

} // namespace vx
