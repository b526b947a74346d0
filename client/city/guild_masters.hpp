// Guild masters and their crests: the master line of the hall, a new master recorded in the
// table and its file, and the crest of the guild given to its master.
#pragma once

#include <optional>
#include <string>

#include "client/city/guild_common.hpp"
#include "client/records/record_classes.hpp"

namespace vx::guild {

inline constexpr int kFirstCrestNumber = 299;

// The hall's line about the master of `guild` in single play, for the active character.
std::string MasterLine(int guild);

// The server's last answer about a guild's master (internet play); none before the first.
std::optional<clsGuildMaster>& ServerGuildMaster();
// Whether the answer names character 0 of this installation (name and identifier).
bool IsOwnMaster(const clsGuildMaster& master);
// The hall's line about the master the server named.
std::string ServerMasterLine(const clsGuildMaster& master);

// modSetGuildMaster: records the active character as master of its current guild when its
// level there beats the stored master's; 0 done (also when nothing changed), -2 the masters
// file failed to unseal, -3 it failed to seal again.
int SetGuildMaster(HallView& hall);

// modAwardCrest: gives the crest of `guild` to character `character` unless it holds one in
// its inventory or its bank.
void AwardCrest(int character, int guild);

} // namespace vx::guild
