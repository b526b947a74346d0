// Joining a guild, switching back to one, and the reminder of multi-guild penalties.
#pragma once

#include <cstdint>
#include <string>

#include "client/city/guild_common.hpp"

namespace vx::guild {

struct Requirements {
    std::string text;
    bool refused = false;
    // The book may not be clicked: the current guild, or a refused character.
    bool blocked = false;
};
// modUpdateRequirementsInfo's text for guild `guild` and the active character.
Requirements RequirementsText(int guild);

// The Currency cost of joining `guild` as a further guild (before rounding to whole gold).
std::int64_t JoinCost(int guild);

// modJoinGuild: joins or switches back to `guild`; true when the character joined or switched.
bool JoinGuild(int guild, HallView& hall);

// "#.###": at most three decimals, no zero before the point, the point always written.
std::string PenaltyText(float penalty);

// modPenaltyInfo: the reminder after a new level that is a multiple of 10, for a member of
// two or more guilds; true, false after an error.
bool PenaltyInfo(int character, int guild);

} // namespace vx::guild
