#include "client/monsters/chest_panel.hpp"

namespace vx {

ChestState& Chests() {
    static ChestState state;
    return state;
}

void ResetChestState() {
    Chests() = ChestState{};
}

// The panel itself lands with the chest panel.
void monShowChest() {}

} // namespace vx
