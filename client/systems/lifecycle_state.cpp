#include "client/systems/lifecycle_state.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

constexpr const char* kLanguagesFile = "VEXMORLanguages.VXD";
constexpr const char* kMonsterGroupsFile = "VEXMORMazeMonsters.VXD";
constexpr const char* kBountiesFile = "VEXMORGameBounties.VXD";

} // namespace

LifecycleState& Lifecycle() {
    static LifecycleState state;
    return state;
}

void ResetLifecycleState() {
    Lifecycle() = LifecycleState{};
}
VX_GAME_STATE_PART(Session, Systems, "system life cycle", ResetLifecycleState)

int CheckSecuredDataFile(const std::string& name, std::int32_t owner) {
    const auto path = sysGetFileName(name);
    if (path.empty() || !vb::FileExists(path)) return kUnsealFailed;
    return ReadSecuredFile(
        path, [](std::span<const std::uint8_t>) {}, SealKey{owner, owner, false});
}

int CheckLanguagesFile() {
    if (!vb::FileExists(sysGetFileName(kLanguagesFile))) return kDone;
    return CheckSecuredDataFile(kLanguagesFile);
}

int CheckMonsterGroupsFile() {
    return CheckSecuredDataFile(kMonsterGroupsFile, System().SystemOwnerValue);
}

int CheckBountyBoardFile() {
    // The records make the bounty board; a world without one reads as an empty board. A
    // board that is there must pass its check.
    if (!vb::FileExists(sysGetFileName(kBountiesFile))) return kDone;
    return CheckSecuredDataFile(kBountiesFile);
}

int SystemLoadHooks::LoadLanguages() {
    RaiseNotAvailable("The language table");
}

int SystemLoadHooks::QVReadMonGroupFile() {
    RaiseNotAvailable("The monster groups");
}

int SystemLoadHooks::qvReadBountyFile() {
    RaiseNotAvailable("The bounty board");
}

int SystemLoadHooks::qvWriteStoryIndex(std::int16_t, bool) {
    // The story index is the records'; without them a new world's index is not written.
    ReportError("The story index is not available");
    return -1;
}

VX_DEFINE_SERVICE(SystemLoadHooks, SystemLoadHooks)

} // namespace vx
