#include "client/screens/front/lifecycle_file_actions.hpp"

#include "client/screens/front/frm_customize.hpp"

#include "client/startup/end_program.hpp"
#include "client/startup/restore_offer.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"

namespace vx::screens {

int LifecycleFileActions::LoadSystem(std::string& folder) {
    return sysLoadSystem(folder);
}
bool LifecycleFileActions::DeleteSystem(const std::string& folder) {
    return sysDeleteSystem(folder) == -1;
}
bool LifecycleFileActions::BackupGameFiles(const std::string& folder) {
    return BackupRestoreGameFiles(true, folder);
}
bool LifecycleFileActions::RestoreGameFiles() {
    return vx::RestoreGameFiles();
}
void LifecycleFileActions::EndProgram(bool noSave) {
    qvEndProgram(noSave);
}
std::string LifecycleFileActions::LoadedSystemName() {
    return Lifecycle().LoadedSystemName;
}

void LifecycleFileActions::ShowSketchManager() {
    screens::ShowSketchManager();
}

} // namespace vx::screens
