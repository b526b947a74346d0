// frmSystemManager, "System Manager": the installed game systems and the packed system files
// waiting in the System folder; load, install, delete, and the system loaded at start-up.
#pragma once

#include "client/data/system_state.hpp"
#include "platform/forms/forms.hpp"

#include <string>
#include <vector>

namespace vx::screens {

class FrmSystemManager : public forms::Form {
  public:
    FrmSystemManager();

    static constexpr int kLoad = 0;
    static constexpr int kNew = 1;
    static constexpr int kDelete = 2;
    static constexpr int kExit = 3;
    static constexpr int kInstall = 4;

    // Each returns an Integer switch (True = -1).
    int InitializeData();
    int UpdateSystemList();
    int UpdateSystemInfo();

    const std::vector<std::string>& InstallFiles() const { return installFiles_; }

    forms::Label lblLabel{*this, "lblLabel"};
    forms::ListBox lstSystems{*this, "lstSystems"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::Image imgLine{*this, "imgLine"};
    forms::CheckBox chkSystem{*this, "chkSystem"};

  private:
    void ListClick();
    void CheckClick();
    void CommandClick(int index);
    void DeleteSelected();
    // Why the selected system may not be deleted; empty when it may.
    std::string DeleteRefusal(const SystemListEntry& entry) const;

    std::vector<std::string> installFiles_;
    SystemHeader header_;
    bool showingState_ = false; // the check box is being set to show the setting
};

// Opens the window (placed as a game dialog) and waits until it is closed.
void ShowSystemManager();

} // namespace vx::screens
