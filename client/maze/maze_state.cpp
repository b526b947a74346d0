#include "client/maze/maze_state.hpp"

namespace vx {

namespace {
MazeState& Instance() {
    static MazeState state;
    return state;
}
} // namespace

MazeState& Maze() {
    return Instance();
}

void ResetMazeState() {
    Instance() = MazeState{};
}

} // namespace vx
