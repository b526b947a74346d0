// What the party's action keys do to the group of its cell: attacking a group that is not yet
// hostile, and taking in the monsters it charmed as companions.
#pragma once

namespace vx {

// A group that is not yet hostile turns hostile and every member's fight order is loaded from
// its defaults. True when the fight started here; a hostile group is left as it is.
bool monAttackGroup(int group);

// The charmed monsters of sub-group 0 (the only one charmed monsters come from) join the
// character's companions while it has room and the sub-group has monsters; each joins as a
// charmed kill. The group's offer is used up either way. Returns how many joined.
int monJoinCharmed(int character, int group);
// After the joining: the next monster steps up in sub-group 0, else the group is cleaned up
// when no sub-group is left, else the character targets the next sub-group.
void monFollowJoining(int character, int group);

} // namespace vx
