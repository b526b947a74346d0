// The system manager's and the files options window's actions carried out by the game
// system's life-cycle code: load, delete, back up, restore and end the program.
#pragma once

#include "client/screens/front/system_file_actions.hpp"

namespace vx::screens {

class LifecycleFileActions : public SystemFileActions {
  public:
    bool DeleteSystem(const std::string& folder) override;
    bool BackupGameFiles(const std::string& folder) override;
    void EndProgram(bool noSave) override;
    std::string LoadedSystemName() override;
    // The sketch manager, waited for.
    void ShowSketchManager() override;
};

} // namespace vx::screens
