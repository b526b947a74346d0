/*
 * Reads bounty data from the world records and remembers when they turned out to be unavailable.
 * Both questions go through AskRecords, which keeps the address of the failing records in the
 * shared BountyAccess() until the session reset clears it.
 */
#include "client/monsters/bounty_records.hpp"

#include "client/data/world_records_link.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

void ResetBountyRecordsAccess() {
    BountyAccess() = BountyRecordsAccess{};
}

template <class Ask> auto AskRecords(Ask ask) -> std::optional<decltype(ask(Service<WorldRecordsLink>()))> {
    WorldRecordsLink& records = Service<WorldRecordsLink>();
    // Compared by address, so a different records object is asked again.
    if (BountyAccess().unavailable == &records) return std::nullopt;
    try {
        return ask(records);
    } catch (const vb::RuntimeError& error) {
        // Only "object required" counts as unavailable. Other errors pass through unrecorded, and
        // the next call asks again.
        if (error.number() == vb::ErrObjectRequired) BountyAccess().unavailable = &records;
        throw;
    }
}

} // namespace

VX_GAME_STATE_PART(Session, Monsters, "bounty records access", ResetBountyRecordsAccess)

BountyRecordsAccess& BountyAccess() {
    static BountyRecordsAccess access;
    return access;
}

std::optional<std::vector<BountyRecord>> PostedBounties() {
    return AskRecords([](WorldRecordsLink& records) { return records.BountyTable(); });
}

std::optional<bool> BountyTemplateUsed(int number) {
    return AskRecords([number](WorldRecordsLink& records) { return records.CheckBountyIndex(number); });
}

} // namespace vx
