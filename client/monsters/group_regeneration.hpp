// Whether a monster group's area is due for new monsters: by its regeneration time, the
// party's depth, whether monsters are left, and how long ago it was generated.
#pragma once

namespace vx {

// True when the group should be generated anew. An area without like-types and without a
// fixed monster never is. Times are Timer values, so a group made before midnight is due
// just after it. False after a reported error.
bool monCheckGroupRegen(int group);

} // namespace vx
