// What the system manager and the files options windows do to game systems and their files:
// load, install, delete, back up, restore, and end the program afterwards. The wiring
// installs the life-cycle code's operations; until then each answers "not available".
#pragma once

#include "client/foundation/service_slot.hpp"

#include <string>

namespace vx::screens {

class SystemFileActions {
  public:
    virtual ~SystemFileActions() = default;
    // sysDeleteSystem(folder): true when the system was deleted.
    virtual bool DeleteSystem(const std::string& folder);
    // BackupRestoreGameFiles(True, folder): true when the backup was made.
    virtual bool BackupGameFiles(const std::string& folder);
    // qvEndProgram(noSave).
    virtual void EndProgram(bool noSave);
    // Opens the sketch manager and waits for it.
    virtual void ShowSketchManager() {}
    // LoadedSystemName.
    virtual std::string LoadedSystemName();
    // ServerCharacterLoaded: a character from a server is in the party.
    virtual bool ServerCharacterLoaded() { return false; }
};

} // namespace vx::screens

namespace vx {
VX_DECLARE_SERVICE(screens::SystemFileActions);
namespace screens {
inline SystemFileActions& FileActions() {
    return Service<SystemFileActions>();
}
} // namespace screens
} // namespace vx
