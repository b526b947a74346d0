#include "client/foundation/maze_hooks.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void MazeNotAvailable() {
    vb::Raise(vb::ErrObjectRequired, "The maze data are not available");
}
} // namespace

int MazeHooks::QVCurrentDataPosition(int, int, int) {
    MazeNotAvailable();
}
void MazeHooks::SetCellState(int, int) {
    MazeNotAvailable();
}
void MazeHooks::ProcessPortalSeal() {
    MazeNotAvailable();
}
int MazeHooks::DeepestLevelReached() {
    MazeNotAvailable();
}
int MazeHooks::CellModifierOfKind(int, int, int, int) {
    MazeNotAvailable();
}
bool MazeHooks::CheckMazeItem(int, std::array<int, 3>&) {
    MazeNotAvailable();
}
bool MazeHooks::AddItemObjectToMaze(int, int, int, int) {
    MazeNotAvailable();
}
int MazeHooks::MaxMazeLevel() {
    MazeNotAvailable();
}

VX_DEFINE_SERVICE(MazeHooks, MazeHooks)

} // namespace vx
