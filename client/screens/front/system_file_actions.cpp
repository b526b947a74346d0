#include "client/screens/front/system_file_actions.hpp"

#include "client/data/system_state.hpp"

namespace vx::screens {
// Without the life-cycle operations nothing is loaded, deleted, backed up or restored.
bool SystemFileActions::DeleteSystem(const std::string& /*folder*/) {
    return false;
}
bool SystemFileActions::BackupGameFiles(const std::string& /*folder*/) {
    return false;
}
void SystemFileActions::EndProgram(bool /*noSave*/) {}
std::string SystemFileActions::LoadedSystemName() {
    return System().LoadedSystemHeader.SystemName;
}

} // namespace vx::screens

namespace vx {
VX_DEFINE_SERVICE(screens::SystemFileActions, screens::SystemFileActions)
} // namespace vx
