// frmOptionsFiles, "File Options": the loaded system and how many are installed, the last
// manual backup, the custom sketches, the AutoBackup switch, the manual backup, the restore,
// the sketch manager and the system manager.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmOptionsFiles : public forms::Form {
  public:
    FrmOptionsFiles();

    static constexpr int kAccept = 0;
    static constexpr int kClose = 1;
    static constexpr int kBackup = 2;
    static constexpr int kRestore = 3;
    static constexpr int kSketches = 4;

    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};
    forms::SSCheck chkBackup{*this, "chkBackup"};
    forms::Image imgFiles{*this, "imgFiles"};
    forms::ControlArray<forms::Label> lblInfo{*this, "lblInfo"};

  private:
    void FormLoad();
    void CommandClick(int index);
    void BackupOrRestore(int index);
    void SetPanelPicture(int index, bool pointerOver);
};

// Opens the window (placed as a game dialog) and waits until it is closed.
void ShowOptionsFiles();

} // namespace vx::screens
