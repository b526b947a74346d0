// The name of a sub-group's monsters as one character sees them: hidden when invisible
// to that character, the like-type or category name when the party knows no more, and
// in the plural by a fixed table of word endings.
#pragma once

#include <string>

#include "client/monsters/group_state.hpp"

namespace vx {

// "Unseen Monster(s)" for an invisible kind that the character, in the dungeon, cannot
// see; else the shown name for `count` monsters. Empty for an empty sub-group or after a
// reported error.
std::string monGetMonsterName(int character, int count, const MonsInfo& group);

// The plural of a monster name (unchanged for a count of 1 or less).
std::string MonsterPlural(const std::string& name, int count);

} // namespace vx
