// The monster kinds and treasure lists of the tests' starter system, written with the
// game's own field list into VEXMORMonsters.VXD.
#pragma once

#include <string>

#include "client/data/game_tables.hpp"
#include "client/rules/monster_record.hpp"

namespace vx::generator {

// Like-types of the starter kinds (indexes into the like-type table).
enum StarterLikeType : std::int16_t { LikeVermin = 0, LikeHumanoid = 1, LikeUndead = 2 };

// A kind with the values every starter kind shares: no treasure (key 0 is the empty
// list), no talk, no victory texts, no bounty, no bane weapon or spell.
MonsterRecord BaseMonsterKind(const std::string& name, std::int16_t id, std::int16_t likeType,
                              std::uint8_t encounterLevel);

// The kinds (ordered by like-type, then by rising encounter level) and the treasure lists.
MonsterTables BuildStarterMonsters();

// Writes the monster kinds file into `folder` (a full path ending in '/'), sealed with the
// current key texts: 0, or -3.
int WriteMonstersFile(const MonsterTables& monsters, const std::string& folder);

} // namespace vx::generator
