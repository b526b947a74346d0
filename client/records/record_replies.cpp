/*
 * One function-local static holds the replies, built on first use and registered as a session part
 * with its own reset.
 */
#include "client/records/record_replies.hpp"

#include "client/foundation/game_state.hpp"

namespace vx {
namespace {
RecordRepliesState& Storage() {
    static RecordRepliesState state;
    return state;
}
} // namespace

RecordRepliesState& RecordReplies() {
    return Storage();
}

void ResetRecordReplies() {
    // Assigning into the same object keeps references already handed out valid.
    Storage() = RecordRepliesState{};
}

VX_GAME_STATE_PART(Session, Records, "record replies", ResetRecordReplies)

} // namespace vx
