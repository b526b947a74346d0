// frmServer, the status window: the connected users, the activate/deactivate button and the
// process log. It loads once and stays; loading activates the server, as a click on its first
// button would.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::server {

class FrmServer : public forms::Form {
  public:
    FrmServer();

    static constexpr int kActivate = 0, kDisconnect = 1, kSendMessage = 2, kViewCharacter = 3;

    // The buttons as the listening switch says.
    void UpdateStatus();
    void ServerButtonClick(int index);

    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::ListView lsvConnected{*this, "lsvConnected"};
    forms::ControlArray<forms::CommandButton> cmdServer{*this, "cmdServer"};
    forms::CheckBox chkDisable{*this, "chkDisable"};
    forms::ListBox lstMessages{*this, "lstMessages"};
    // Saves the server files every minute.
    forms::Timer timMonitor{*this, "timMonitor"};
};

// The one status window, made on first use.
FrmServer& StatusWindow();
bool StatusWindowLoaded();
// Shows the status window: the waiting process-log lines appear and the server activates.
void ShowStatusWindow();
// Destroys the window: at the program's end, and between tests.
void UnloadStatusWindow();

} // namespace vx::server
