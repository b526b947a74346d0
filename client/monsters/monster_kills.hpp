// A monster leaving its sub-group (killed, charmed, gone after a talk, or killed by
// another player), and the bounties linked to a group's sub-groups and recognised by the
// party.
#pragma once

namespace vx {

// The one way a monster leaves: its figure dies (or is put away), the character's tallies,
// quest and bounty, the server's notice, the sub-group's count and kills, and the next
// monster of the sub-group steps up. `remoteUser` is the connection id of another player
// who killed it (-1 none). `ranAway`: it left the fight alive (fled, made off with a theft, went
// after a talk), so it wanders off and counts as no kill. True; false after a reported error.
bool monKillMonster(int character, int sub, bool byCompanion, int group, bool charmed = false,
                    bool ranAway = false, int remoteUser = -1);
// With `attach` non-zero links at most one open bounty of the party's level to a sub-group
// of that kind (one frequency roll per matching bounty); with 0 tells the party which
// sub-groups it recognises as carrying a bounty.
void monCheckBounty(int attach, int group);

} // namespace vx
