/*
 * Holds the single MovementState and its two resets: a full one for the whole state, and a small
 * one that only makes the cell-entry check start afresh.
 */
#include "client/maze/movement_state.hpp"

#include "client/foundation/game_state.hpp"

#include "platform/vbrt/files.hpp"

namespace vx {

MovementState& Movement() {
    static MovementState state;
    return state;
}

void ResetMovementState() {
    auto& state = Movement();
    // The file must be closed before the assignment below wipes its number, the only handle to it
    // kept here.
    if (state.AutomapFileNumber != 0 && vb::IsFileOpen(state.AutomapFileNumber))
        vb::CloseFile(state.AutomapFileNumber);
    state = MovementState{};
}
VX_GAME_STATE_PART(World, Maze, "movement", ResetMovementState)

void ResetCellEntryForDungeon() {
    Movement().LastStepLevel = -1;
    Movement().PendingGroup = -1;
    Movement().GroupAreaEntered = false;
}

} // namespace vx
