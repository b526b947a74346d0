/*
 * Defines the dungeon window's slot, whose default reports no loaded window.
 */
#include "client/foundation/dungeon_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(DungeonHooks, DungeonHooks)

} // namespace vx
