/*
 * Holds the one reply state, built on first use; a reset assigns fresh defaults in place, so
 * references stay valid.
 */
#include "client/records/story_reply_state.hpp"

#include "client/foundation/game_state.hpp"

namespace vx {

StoryReplyState& StoryReplies() {
    static StoryReplyState state;
    return state;
}

void ResetStoryReplyState() {
    StoryReplies() = StoryReplyState{};
}
VX_GAME_STATE_PART(Session, Records, "story and news replies", ResetStoryReplyState)

} // namespace vx
