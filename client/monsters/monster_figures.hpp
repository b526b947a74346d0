// The monsters of a sub-group as objects of the 3D view: made on free cells of their
// group's area (several to a cell by the kind's power), each told its group so the view
// keeps it inside the area, taken away again, and the reach of the nearest-monster
// searches. Connected, every client draws the same figures from the group's seed.
#pragma once

#include <cstdint>
#include <vector>

#include "client/monsters/group_state.hpp"
#include "client/presentation/monster_view.hpp"

namespace vx {

// One object for each of the sub-group's `Count` monsters, placed, textured ("INVIS" when
// `invisible`), told its group and given a scale around its kind's. False without the
// renderer's data, when no placement is found, or when an object cannot be made (those
// made stay).
bool monCreateMonsterObjects(int group, int sub, std::vector<ViewLocation6>& positions, const MonsInfo& info,
                             bool invisible = false);
// The cells of the monsters: one drawn cell takes 1 / Power monsters (rounded half to
// even) plus one, each later drawn cell 1 / Power; the last cell left takes the rest. A
// kind of Power 0 takes the first kind's, else 0.27, for good. False when the area has no
// cell for the kind.
bool monGetMonsterPlacement(int group, const MonsInfo& info, std::vector<ViewLocation6>& positions);
// Takes `count` objects out of the sub-group's list (the one with `objectId` first when
// above 0, then the list's head) and, with `fromView`, out of the view. True.
bool monRemoveMonsterObjects(int group, int sub, int count, bool fromView, std::int32_t objectId = 0);
// The reach of a search: 1 the spell's range, 2 three cells, 3 five, 4 two, else one.
float monGetRadius(int kind, int spell = 0);

} // namespace vx
