// The shared dungeon as the server reports it (message 36): the groups' monster and chest
// states kept in SharedGroups and the group tables, doors, kills, traps, chests and particle
// effects of other players played in the local view, and the answer to each combat-round order.
#pragma once

#include "client/protocol/message_reader.hpp"

namespace vx {

// ProcessDungeonMessage. Group, sub-group and figure numbers are checked before they index
// anything; a message that fails a check is refused (nothing changed). A combat-round order
// is answered whatever it holds, so the server never waits on this client.
void ProcessDungeonMessage(MessageReader& message); // 36

} // namespace vx
