// frmManagement: the administrator's hub, a child window of the main window. Its toolbar
// opens the console's windows and runs the backup and the restore of the server's files; its
// list shows every connection, refreshed every 5 s, each line carrying its connection id, and
// "&Ban from Server" bans the installation of the selected line's connection. Three hidden
// check boxes mirror the recording switches; "E&xit" writes the settings file.
#pragma once

#include "server/shell/frm_main.hpp"

#include "platform/forms/forms.hpp"

#include <string>
#include <vector>

namespace vx::server {

// The folder "Console" beside the programs.
std::string ConsolePictureFolder();

class FrmManagement : public forms::Form {
  public:
    // The toolbar's pictures and the icon come from `pictureFolder`.
    explicit FrmManagement(const std::string& pictureFolder = ConsolePictureFolder());

    // The toolbar's buttons by their 1-based index (separators between them).
    static constexpr int kAntiCheat = 1, kTransfers = 3, kMessages = 5, kUsers = 7, kBillboard = 9,
                         kDataManager = 11, kBackup = 13, kRestore = 15;
    static constexpr int kPrivateMessage = 2, kExit = 3, kBan = 5;
    static constexpr int kRecordUserList = 0, kRecordTransfers = 1, kRecordMessages = 2;
    static constexpr int kRefreshMs = 5000;

    // The list, the check boxes and the buttons; true.
    bool Initialize();
    void UpdateUserList();
    // "&Private Message" follows the list; "&Ban from Server" stays enabled.
    void UpdateCommands();
    // The check boxes from the recording switches; true.
    bool UpdateOptions();

    void ToolbarClick(int index);
    void CommandClick(int index);
    void CheckClick(int index);

    forms::ImageList imlMain{*this, "imlMain"};
    forms::Toolbar tbrMain{*this, "tbrMain"};
    forms::Label lblLabel{*this, "lblLabel"};
    forms::ListBox lstUsers{*this, "lstUsers"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::Image imgLine{*this, "imgLine"};
    forms::ControlArray<forms::CheckBox> chkCheck{*this, "chkCheck"};
    forms::Timer timUpdate{*this, "timUpdate"};

  private:
    // The toolbar's buttons, with the pictures found in `folder`, and the window's icon.
    void AddButtons(const std::string& folder);
    void BanSelected();
    void BackupOrRestore(bool backup);
};

// Sizes `form` so that its client area is `width` x `height` twips: the designed places of
// the console's controls are inside the frame and the title bar.
void FitClientArea(forms::Form& form, float width, float height);

// One line of the list: name, "/", character name, " (", address, ")", each trimmed.
std::string ConnectionLine(const std::string& name, const std::string& charName, const std::string& address);

// The one window, made on first use; shown inside the main window.
FrmManagement& ManagementWindow();
bool ManagementWindowLoaded();
void OpenManagementWindow();
void UnloadManagementWindow();

// "&Manage" and the console's end with the main window.
class ConsoleManagement : public ManagementConsole {
  public:
    void ShowManagement() override;
    void ShowParties() override;
    void ViewCharacter(std::int32_t connectionId) override;
    void UnloadConsole() override;
};

} // namespace vx::server
