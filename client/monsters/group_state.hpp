// The state of every monster group of the loaded maze: four sub-groups (MonsInfo) and one
// treasure (TreasureInfo) per group, in one state object, with the procedures that address
// them, fetch a group's state and store what a server sends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/monsters/group_records.hpp"
#include "client/rules/rules_environment.hpp"

namespace vx {

MonsterGroupState& Groups();
void ResetMonsterGroupState();

// The loaded dungeon's group count.
std::int32_t GroupCount();

// The sub-group's record; a group or sub-group outside the tables raises "Subscript out of range".
MonsInfo& GroupSlot(int group, int sub);
TreasureInfo& GroupTreasure(int group);
// The sub-group as the rules read it.
MonsterSubGroup ToMonsterSubGroup(const MonsInfo& info);

// The first sub-group with monsters (Sub below 0), or Sub itself when it has monsters
// (else Sub becomes -1); -1 when none. Group defaults to the party's current group.
int monGetGroup(int& sub);
int monGetGroup(int& sub, int group);
// Blanks the four sub-groups and the treasure of the group.
void monClearGroup(int group);
// Makes the group's state available: blank for group 0 or with no generation, asked of
// the server when connected, else already in the tables. Always true unless an error is
// reported.
bool monGetMonsters(int group);

// The monster ID of the group's treasure owner (the kind the group's container belongs to).
std::int16_t monGroupMonsterID(int group);

// A sub-group image from the server checked against the loaded kinds.
MonsInfo CheckedServerMonsInfo(const MonsInfo& received);
// Stores the four sub-group images and the seed the server sent for a group (checked as
// above). False (reported) when the group lies outside the tables or an image is malformed.
bool monStoreServerGroup(int group, const std::array<std::u16string, 4>& images, float seed);
// Stores a treasure image the server sent for a group (checked as above).
bool monStoreServerTreasure(int group, std::u16string_view image);

} // namespace vx
