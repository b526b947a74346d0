// Forfeiting a guild quest: the pinned character is demoted and the gains of the lost
// levels are taken back.
#pragma once

namespace vx::guild {

// modforfeitQuest: demotes the active character by `levels` in `guild`.
void ForfeitQuest(int guild, int levels);

} // namespace vx::guild
