// The rooms the guild hall opens: the library of recorded item and monster kinds, and the
// log of one guild. Each is a window of its own.
#pragma once

namespace vx::screens {

void ShowGuildLibrary();
// `guild` indexes the guild table: the active character's current guild.
void ShowGuildLog(int guild);

} // namespace vx::screens
