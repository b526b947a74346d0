/*
 * Keeps the one MazeState in a function-local static; a reset assigns over it, so references from
 * Maze() survive, but references into its tables do not.
 */
#include "client/maze/maze_state.hpp"

#include "client/foundation/game_state.hpp"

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
VX_GAME_STATE_PART(World, Maze, "maze", ResetMazeState)

} // namespace vx
