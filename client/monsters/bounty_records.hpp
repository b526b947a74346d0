// The bounty records as the monster rules read them. Their owner keeps them; a program without
// them answers "not available" on every question. That answer is passed on to the caller (who
// reports it) the first time, and the records are not asked again for the rest of the session:
// one report instead of one on every step the party takes. Meanwhile a group carries no bounty
// and a victory posts none.
#pragma once

#include <optional>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

class WorldRecordsLink;

// The records that answered "not available" in this session, or none; other records
// (installed since) are asked. Reset with the session.
struct BountyRecordsAccess {
    const WorldRecordsLink* unavailable = nullptr;
};
BountyRecordsAccess& BountyAccess();

// The posted bounties; none once the records said they are not available.
std::optional<std::vector<BountyRecord>> PostedBounties();
// Whether the bounty template `number` was used; none once the records said they are not
// available.
std::optional<bool> BountyTemplateUsed(int number);

} // namespace vx
