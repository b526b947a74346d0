// Entering a monster group's area and meeting its monsters. The first half ends the last
// group's business and fetches the new group's state (generated here when alone, asked of
// the server when connected, with a "SWAIT" overlay meanwhile); the second half runs once
// that state is ready: figures, sight, library, mood and fear, combat orders and the
// announcement with its join offer.
#pragma once

#include <array>
#include <string>

namespace vx {

// The party has come into `group`'s area; `position` is the party's renderer position
// (column - 1, level - 1, row - 1). Nothing happens outside the dungeon. Errors are reported.
void monCheckGroupInfo(int group, const std::array<float, 3>& position);

// Sets up and announces the encounter with `group` when its state is ready (it is the
// pending group and marked ready); false, with nothing done, otherwise, and after a
// reported error.
bool monGetGroupMonsters(int group);

// The server's answer with a group's four sub-groups and seed: stored, and when it is the
// awaited group, marked ready and the encounter set up. A late answer for a group no longer
// awaited (or whose wait was given up) is stored only. False when it could not be stored.
bool monReceiveGroupState(int group, const std::array<std::u16string, 4>& images, float seed);

// Whether the party waits for the server's state of the group it stands in.
bool monWaitingForGroup();
// Gives up the wait: the overlay goes and the group counts as ready without its data.
void monCancelGroupWait();

// The party has stepped while `group` was the leader's group: a peaceful group with a
// sub-group that attacks on moves turns hostile and attacks, when the party is still in its
// area.
void monRouseOnStep(int group);

} // namespace vx
