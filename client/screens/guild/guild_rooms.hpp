// The rooms the guild hall opens: the library of recorded item and monster kinds, and the
// log of one guild. Each is a child window of the main window, opened afresh each time.
#pragma once

namespace vx::screens {

void ShowGuildLibrary();
// `guild` indexes the guild table: the active character's current guild.
void ShowGuildLog(int guild);

// Unloads the rooms and lets their windows go (the city's end, and tests).
void ReleaseGuildLibrary();
void ReleaseGuildLog();
inline void ReleaseGuildRooms() {
    ReleaseGuildLibrary();
    ReleaseGuildLog();
}

} // namespace vx::screens
