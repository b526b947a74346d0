// The party moving as one: every member kept on the leader's cell, members left behind
// taken out of the party, a level change refused while monsters would catch a stranded
// member, and a lost party finding its bearings again.
#pragma once

#include <cstdint>

namespace vx {

// Every member on the leader's cell, level and facing, with its user object and figure;
// unless `keepGroup` each member's cell group is recomputed from the leader's cell.
void qvmulUpdatePosition(bool keepGroup = false);
// Takes out of the party (saved where they stand) the members whose cell group or level
// differs from the leader's. -1; 0 after a reported error.
std::int16_t qvmulBreakUpParty();
// -1 (after a box) when a member stands on another level while the leader's group still
// holds monsters; 0 otherwise.
std::int16_t QVmulCheckGroupChange(int unused = 0);
// A lost leader may get its level, position or facing back from a fellow player or by its
// perception. -1; 0 after a reported error.
std::int16_t qvmulCheckIfLost();

} // namespace vx
