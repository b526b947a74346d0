// The monster objects of one sub-group as the encounter, the lists, combat and the sounds
// reach them: which monster is within reach or in sight, how many are, actions, modes,
// textures and blood. The objects are the maze's monster object chains; positions and sight
// come from the view (monster_view.hpp).
#pragma once

#include <cstdint>
#include <optional>

#include "client/presentation/monster_view.hpp"

namespace vx {

// The party's point: the leader's cell as a renderer position.
ViewPoint PartyViewPoint();

// The first object of the chain (from `startObject`, -1 or 0 for the head) within `range`
// of `point` and in sight (-1.0: any distance), or within 1.0 without a sight test; every
// object with `noCheck`. -1 when none qualifies, and after an error (reported).
std::int32_t monGetNearestMonsterID(int group, int sub, std::int32_t startObject, float range,
                                    const ViewPoint& point, bool skipStart = false, bool noCheck = false);
// Monsters of the leader's group's sub-group within `range` of the party, or of another
// player's companion (member's user, companion slot) when both are given.
int monGetNumMonstersInRange(int sub, float range, int companionSlot = -1, int member = -1);
// Monsters of the sub-group in the party's line of sight on any level.
int monGetNumMonstersInSight(int sub);
// The first sub-group 0..3 with a monster within melee reach of the party; -1 none.
int monGetNearestMonsterGroup(int group);

// Walks the sub-group's chain from its head: at least one object, at most `count`.
bool monSetMonsterAction(int group, int sub, int count, std::int32_t action);
bool monSetMonsterMode(int group, int sub, int count, std::int32_t mode);
// Every object of the sub-group drawn with `texture`.
bool monApplyTextureToGroup(int group, int sub, int texture);
// Blood on a monster, kept on this client; false (nothing shown) with the NoBlood setting.
bool monShowBloodSplats(int particle, std::int32_t object, std::optional<int> particleCount = std::nullopt,
                        std::optional<float> scale = std::nullopt);

} // namespace vx
