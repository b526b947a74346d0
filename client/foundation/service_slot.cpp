/*
 * Holds the registry of service slots in a function-local static, so that slots registering during
 * static initialisation find the list built, whichever source runs first.
 */
#include "client/foundation/service_slot.hpp"

namespace vx {
namespace {
std::vector<ServiceSlotInfo>& Slots() {
    static std::vector<ServiceSlotInfo> slots; // not game state: the wiring's registry
    return slots;
}
} // namespace

const std::vector<ServiceSlotInfo>& ServiceSlots() {
    return Slots();
}

bool RegisterServiceSlot(ServiceSlotInfo info) {
    Slots().push_back(std::move(info));
    return true;
}

void ResetServiceSlots() {
    for (const auto& slot : Slots())
        slot.reset();
}

} // namespace vx
