// The guild masters' messages (code 31). 42 asks for a guild's master: its fields, the
// installation id only to the master's own installation. 43 reports a guild level made: it
// counts only from a logged-in user's registered character, for a guild of the loaded system,
// with a level and experience in the rules' range; a higher level than the master's makes the
// sender master (31, 1), or raises the level of a master from the sender's own installation,
// answered (31, 1) as well; a level not higher is answered (31, 2).
#pragma once

#include "server/net/client_dispatch.hpp"

namespace vx::server {

// The highest guild level the rules know.
inline constexpr std::int16_t kMaxGuildLevel = 999;

void ProcessGuildMasterMessage(ClientMessage& message);
void InstallGuildMasterHandler();

} // namespace vx::server
