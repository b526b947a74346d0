/*
 * Forwards file and program actions from the front-end windows to the functions that carry them
 * out, converting results where the two sides differ.
 */
#include "client/screens/front/lifecycle_file_actions.hpp"

#include "client/screens/front/frm_customize.hpp"

#include "client/startup/end_program.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"

namespace vx::screens {

bool LifecycleFileActions::DeleteSystem(const std::string& folder) {
    // The result is an Integer switch, and only -1 (True) counts as deleted.
    return sysDeleteSystem(folder) == -1;
}
bool LifecycleFileActions::BackupGameFiles(const std::string& folder) {
    return BackupRestoreGameFiles(true, folder);
}
void LifecycleFileActions::EndProgram(bool noSave) {
    qvEndProgram(noSave);
}
std::string LifecycleFileActions::LoadedSystemName() {
    return Lifecycle().LoadedSystemName;
}

void LifecycleFileActions::ShowSketchManager() {
    // Without the qualifier this would call itself without end.
    screens::ShowSketchManager();
}

} // namespace vx::screens
