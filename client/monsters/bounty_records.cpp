#include "client/monsters/bounty_records.hpp"

#include "client/data/data_services.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// The records that answered "not available" in this session; other records (installed since)
// are asked.
struct BountyRecordsAccess {
    const DataServices* unavailable = nullptr;
};

BountyRecordsAccess& Access() {
    static BountyRecordsAccess access;
    return access;
}

void ResetBountyRecordsAccess() {
    Access() = BountyRecordsAccess{};
}

template <class Ask> auto AskRecords(Ask ask) -> std::optional<decltype(ask(Services()))> {
    DataServices& records = Services();
    if (Access().unavailable == &records) return std::nullopt;
    try {
        return ask(records);
    } catch (const vb::RuntimeError& error) {
        if (error.number() == vb::ErrObjectRequired) Access().unavailable = &records;
        throw;
    }
}

} // namespace

VX_GAME_STATE_PART(Session, Monsters, "bounty records access", ResetBountyRecordsAccess)

std::optional<std::vector<BountyRecord>> PostedBounties() {
    return AskRecords([](DataServices& records) { return records.BountyTable(); });
}

std::optional<bool> BountyTemplateUsed(int number) {
    return AskRecords([number](DataServices& records) { return records.CheckBountyIndex(number); });
}

} // namespace vx
