// frmServer, the status window: a child window of the main window with the connected users,
// the activate/deactivate button, the commands on a connected user and the process log, which
// its list box shows. It loads once and stays; loading activates the server, as a click on its
// first button would.
#pragma once

#include "server/shell/server_logs.hpp"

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

  private:
    // The list box as the process log's view.
    class LogView : public ProcessLogView {
      public:
        explicit LogView(forms::ListBox& list) : list_(list) {}
        int ShownTopIndex() override;
        int ShownSelectedIndex() override;
        void ShowChange(const ProcessLog& log, int removedFirst, int addedLast) override;
        void ShowCleared() override;

      private:
        forms::ListBox& list_;
    };
    // The connection id of the selected row (its key is "*" and the id); 0 when none.
    int SelectedConnection() const;

    LogView logView_{lstMessages};

  public:
    ~FrmServer() override;
};

// The one status window, made on first use.
FrmServer& StatusWindow();
bool StatusWindowLoaded();
// Shows the status window: the waiting process-log lines appear and the server activates.
void ShowStatusWindow();
// Destroys the window: at the program's end, and between tests.
void UnloadStatusWindow();

} // namespace vx::server
