// The shared dungeon's notices (code 36): clients ask for a group's state and tell the server
// what changed (a door, kills, a chest opened, unlocked or disarmed, a trap, a combat started
// or a round done, a visual effect). The server applies them to its group tables and passes
// them on to the players standing in the group, or to everybody; when a group is cleared or
// its chest opened, its gold is shared among the group's players and one of them is drawn to
// keep the chest's item.
//
// A notice is checked whole before anything changes: the group and sub-group lie inside the
// tables; a notice that changes a group comes from a user standing in it; a removal takes 1 to
// the monsters left; a trap kind is 1 to 17; a sub-group image passes the check clients make
// of the server's; an effect has all its fields. A refused notice changes and sends nothing.
#pragma once

#include <cstdint>
#include <optional>

namespace vx::server {

// Every user of the group is told its copy of the group is out of date (36, 1, 1, g).
// False after a reported error.
bool SendQueryNewMonsters(int group);

// One player's share of a chest's gold: the gold in whole pieces (halves to even), raised
// by half for a box (kind 1) and doubled for a chest (kind 2), then divided among the living
// (halves to even); the whole of it when nobody lives. Overflow beyond 32 bits raises.
std::int32_t GoldShare(std::int64_t gold, std::int16_t kind, int alive);
// The member who keeps the chest's item, for a draw r in [0, 100): the first t (1-based)
// with t / members x 100 >= r; nullopt without members.
std::optional<int> ItemRecipientIndex(int members, float r);

// Shares the group's chest among the group's users (36, 1, 7 to each, with the opener's
// character name and the recipient of the item) and empties the chest. Nothing changes or is
// sent when the share cannot be worked out; false then, the error reported.
bool SendMonGetGold(std::int32_t requester, int group);

// The entry of code 36.
void InstallDungeonServiceHandler();

} // namespace vx::server
