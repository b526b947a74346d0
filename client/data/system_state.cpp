/*
 * Keeps one SystemState, built on first use, and hands the secured files new key texts whenever
 * its header is set or the state is reset.
 */
#include "client/data/system_state.hpp"

#include "client/data/secured_files.hpp"
#include "client/foundation/game_state.hpp"

namespace vx {

SystemState& System() {
    static SystemState state;
    return state;
}

void ResetSystemState() {
    System() = SystemState{};
    SetSecurityKeyTexts(SecurityKeyTexts{});
}
VX_GAME_STATE_PART(Tables, Data, "game system", ResetSystemState)

void SetLoadedSystemHeader(const SystemHeader& header) {
    auto& state = System();
    // Passing the loaded header itself skips the copy but still renews the key texts.
    if (&header != &state.LoadedSystemHeader) state.LoadedSystemHeader = header;
    SetSecurityKeyTexts(SecurityKeyTexts{header.CreatedOn, header.SystemCode, header.SystemName});
}

} // namespace vx
