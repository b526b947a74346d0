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
    // sysLoadSystem(folder) without AnyOwner: 0 loaded, -2 a file did not unscramble, else failed.
    virtual int LoadSystem(std::string& folder);
    // sysAddSystem(file name in the System folder): installs and tells the player; true when installed.
    virtual bool AddSystem(const std::string& fileName);
    // sysDeleteSystem(folder): true when the system was deleted.
    virtual bool DeleteSystem(const std::string& folder);
    // BackupRestoreGameFiles(True, folder): true when the backup was made.
    virtual bool BackupGameFiles(const std::string& folder);
    // RestoreGameFiles: true when a set was restored.
    virtual bool RestoreGameFiles();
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
