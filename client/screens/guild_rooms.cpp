/*
 * Refuses both guild rooms: each call raises a run-time error instead of opening a window.
 */
#include "client/screens/guild_rooms.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {

void ShowGuildLibrary() {
    vb::Raise(vb::ErrObjectRequired, "The library is not available");
}

void ShowGuildLog(int /*guild*/) {
    vb::Raise(vb::ErrObjectRequired, "The guild log is not available");
}

} // namespace vx::screens
