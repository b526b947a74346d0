/*
 * Builds the server's management window and routes its clicks to the rest of the console. The
 * constructor lays out the controls and connects the handlers; loading then runs Initialize, and a
 * timer keeps refreshing the user list from NetState(). Button constants decide the action in
 * ToolbarClick and CommandClick, so they must match the order and indexes in which the controls
 * are added. The recording check boxes and the options behind them are paired in one place,
 * Switch. The free functions at the end work on a single shared window, which ConsoleManagement
 * opens and closes for the main window.
 */
#include "server/console/frm_management.hpp"

#include "server/console/console_window.hpp"

#include "server/console/console_bans.hpp"
#include "server/console/console_lists.hpp"
#include "server/console/console_pictures.hpp"
#include "server/console/console_windows.hpp"
#include "server/console/frm_anti_cheat.hpp"
#include "server/console/frm_character_view.hpp"
#include "server/console/frm_data_manager.hpp"
#include "server/console/frm_parties.hpp"
#include "server/console/frm_server_billboard.hpp"
#include "server/console/frm_users.hpp"
#include "server/console/review_list.hpp"
#include "server/net/server_connections.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_shutdown.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <memory>

namespace vx::server {
namespace {

// The holder is a function-local static, constructed at the first call and shared by the accessors
// at the end.
ConsoleWindow<FrmManagement>& Window() {
    static ConsoleWindow<FrmManagement> window;
    return window;
}

// Maps a check box index to the option behind it, as a reference, so UpdateOptions can read and
// CheckClick can write through the same pairing. Any index other than the first two lands on the
// message switch, so a new box needs its own case here.
std::int16_t& Switch(int index) {
    switch (index) {
    case FrmManagement::kRecordUserList:
        return Options().RecordUserList;
    case FrmManagement::kRecordTransfers:
        return Options().RecordTransactions;
    default:
        return Options().RecordMessages;
    }
}

} // namespace

// The frame's thickness is known only once the form has a size. The first Move gives the wanted
// size to the outside; the difference between outer and inner size is then the frame, and the
// second Move adds it. With a frame taking 90 twips of width, 5580 asked for becomes 5670 outside
// and 5580 inside.
void FitClientArea(forms::Form& form, float width, float height) {
    form.Move(0, 0, width, height);
    form.Move(0, 0, width + (form.Width() - form.ScaleWidth()),
              height + (form.Height() - form.ScaleHeight()));
}

// The separators are written even when a part is empty: three parts that come out empty give "/
// ()".
std::string ConnectionLine(const std::string& name, const std::string& charName, const std::string& address) {
    return vb::Trim(ExtractNullString(name)) + "/" + vb::Trim(ExtractNullString(charName)) + " (" +
           vb::Trim(ExtractNullString(address)) + ")";
}

std::string ConsolePictureFolder() {
    return winapi::ProgramFolder() + kConsolePictureFolder + "/";
}

FrmManagement::FrmManagement(const std::string& pictureFolder) : forms::Form("frmManagement") {
    SetMDIChild(true);
    SetCaption("Server Management");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    FitClientArea(*this, 5580, 7440);

    tbrMain.SetAlign(forms::vbAlignLeft);
    tbrMain.SetWidth(2070);
    AddButtons(pictureFolder);
    tbrMain.OnButtonClick = [this](forms::ToolbarButton& button) { ToolbarClick(button.Index()); };

    lblLabel.SetCaption("Current User List");
    lblLabel.Move(2310, 75, 1440, 195);
    lstUsers.Move(2310, 315, 2985, 2790);
    const struct {
        int index;
        const char* caption;
        float left, top, height;
    } buttons[] = {{kPrivateMessage, "&Private Message", 2310, 3135, 330},
                   {kBan, "&Ban from Server", 3825, 3135, 330},
                   {kExit, "E&xit", 4035, 6945, 420}};
    for (const auto& place : buttons) {
        auto& button = cmdCommand.Add(place.index);
        button.SetCaption(place.caption);
        button.Move(place.left, place.top, 1470, place.height);
    }
    // The default button is the one Enter presses, so Enter here means "E&xit": the settings are
    // written and the window closes.
    cmdCommand[kExit].SetDefault(true);
    imgLine.SetBorderStyle(1);
    imgLine.Move(2295, 3600, 3210, 45);
    const struct {
        int index;
        const char* caption;
        float top, width;
    } checks[] = {{kRecordUserList, "Enable &User List Recording", 4830, 2370},
                  {kRecordTransfers, "Enable &Transaction Recording", 5085, 2625},
                  {kRecordMessages, "Enable &Message Recording", 5355, 2625}};
    for (const auto& place : checks) {
        auto& check = chkCheck.Add(place.index);
        check.SetCaption(place.caption);
        check.Move(2310, place.top, place.width, 210);
        // Hidden and disabled, the boxes still hold the state of the switches, and CheckClick
        // stays connected to them.
        check.SetVisible(false);
        check.SetEnabled(false);
    }
    timUpdate.SetInterval(kRefreshMs);
    timUpdate.SetEnabled(true);
    timUpdate.OnTimer = [this] { UpdateUserList(); };

    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    chkCheck.Handle(&forms::Visual::OnClick, [this](int index) { CheckClick(index); });
    OnLoad = [this] { Initialize(); };
}

// Separators take up indexes too. One goes before each button except the first, so the nth button
// has index 2n - 1: the third is 5, which is kMessages. Reordering kManagementButtons or dropping
// a separator shifts the constants ToolbarClick relies on.
void FrmManagement::AddButtons(const std::string& folder) {
    auto load = [&](const char* file) {
        try {
            return forms::Picture::Load(folder + file);
        } catch (const vb::RuntimeError&) {
            // An empty picture stands for a file that failed to load, so a lacking image costs a
            // button its picture and not the window its existence.
            return forms::Picture();
        }
    };
    for (const ToolbarPicture& button : kManagementButtons) {
        if (tbrMain.ButtonCount() > 0) tbrMain.AddButton({}, "", "", 3);
        // 0 stays when there is no picture. Otherwise the number is the list's count just after
        // adding, not the button's place: if the first file fails and the second loads, the second
        // button gets image 1.
        int image = 0;
        if (forms::Picture picture = load(button.file)) {
            imlMain.Add(std::move(picture));
            image = imlMain.Count();
        }
        tbrMain.AddButton({}, button.key, button.caption, 0, image);
    }
    // The toolbar is given a pointer to the member list. imlMain is declared before tbrMain and is
    // therefore destroyed after it; keep that order.
    tbrMain.SetImageList(&imlMain);
    SetIcon(load(kManagementIcon));
}

// Fills the window at load, so the list does not wait for the first timer tick. UpdateCommands
// comes after UpdateUserList because it copies the list's enabled state to a button.
bool FrmManagement::Initialize() {
    UpdateUserList();
    UpdateOptions();
    UpdateCommands();
    return true;
}

void FrmManagement::UpdateUserList() {
    AnswerOrShowError("frmManagement:UpdateUserList", false, [this] {
        // The lines are gathered completely before the list box is touched, so an error while
        // gathering leaves the previous list in place.
        std::vector<ListLine> lines;
        for (const auto& [id, user] : NetState().ServerUsers)
            lines.push_back({ConnectionLine(user.Name, user.CharName, user.Address), id});
        FillList(lstUsers, lines, true);
        return true;
    });
}

void FrmManagement::UpdateCommands() {
    cmdCommand[kPrivateMessage].SetEnabled(lstUsers.Enabled());
}

bool FrmManagement::UpdateOptions() {
    return AnswerOrShowError("frmManagement:UpdateOptions", false, [this] {
        for (const int index : {kRecordMessages, kRecordTransfers, kRecordUserList})
            chkCheck[index].SetValue(Switch(index) != 0 ? forms::vbChecked : forms::vbUnchecked);
        return true;
    });
}

void FrmManagement::ToolbarClick(int index) {
    switch (index) {
    case kAntiCheat: {
        // The dialog lives only for this case. Show returns when the modal dialog ends, and the
        // check unloads it if it is merely hidden by then.
        FrmAntiCheat dialog;
        dialog.Show(forms::vbModal);
        if (dialog.Loaded()) dialog.Unload();
        break;
    }
    case kTransfers:
        OpenTransactionsWindow();
        break;
    case kMessages:
        OpenMessagesWindow();
        break;
    case kUsers:
        OpenUsersWindow();
        break;
    case kBillboard:
        OpenBillboardWindow();
        break;
    case kDataManager:
        OpenDataManagerWindow();
        break;
    case kBackup:
        BackupOrRestore(true);
        break;
    case kRestore:
        BackupOrRestore(false);
        break;
    default:
        break;
    }
}

void FrmManagement::CommandClick(int index) {
    switch (index) {
    case kBan:
        BanSelected();
        UpdateCommands();
        break;
    case kExit:
        // The settings file is written before the window goes.
        WriteServerDataFile();
        Unload();
        break;
    default:
        // "&Private Message" has no action.
        break;
    }
}

// The list line supplies only the connection id. Name, installation and address come from the
// connection's current record, not from the text shown, and the ban is recorded with an empty
// second field.
void FrmManagement::BanSelected() {
    const auto id = SelectedId(lstUsers);
    if (!id) return;
    const clsUserInfo* user = ServerUser(*id);
    // The line is up to a refresh old: its connection may have ended since.
    if (!user) {
        forms::MsgBox("That connection has ended since the list was made.", kExclamation, "Ban User");
        return;
    }
    monBanUser(BannedUser{vb::Trim(ExtractNullString(user->Name)), "", user->QVUID, user->Address});
}

void FrmManagement::CheckClick(int index) {
    AnswerOrShowError("frmManagement:chkCheck_Click", false, [&] {
        const bool on = chkCheck[index].Value() == forms::vbChecked;
        // -1 is Visual Basic's True, the value these 16-bit switches hold when on; readers such as
        // UpdateOptions test for non-zero.
        Switch(index) = on ? -1 : 0;
        if (on) return true;
        // Turned off: what was recorded so far is written at once.
        switch (index) {
        case kRecordUserList:
            Service<ServerUserRecords>().monWriteUserFile();
            break;
        case kRecordTransfers:
            Service<ServerBoardRecords>().monWriteTransactionsFile();
            break;
        default:
            Service<ServerBoardRecords>().monWriteMessageFile();
            break;
        }
        return true;
    });
}

// Runs in a fixed order: ask, save if backing up, copy the files, shut the server down, close the
// main window. Any answer but yes stops before anything is touched.
void FrmManagement::BackupOrRestore(bool backup) {
    const std::string kind = backup ? "backup" : "restore";
    const std::string title = backup ? "Backup Server Data" : "Restore Server Data";
    if (forms::MsgBox("Server will be shut down after " + kind + " is complete.  Continue?", kYesNo, title) !=
        kYes)
        return;
    // A restore must not save first: the saved files are about to be replaced.
    if (backup) SaveServerData();
    // When the copy reports failure the method ends here, and the server and the main window stay
    // up.
    if (!BackupRestoreServerFiles(backup, SystemFolder() + CurrentSystemFolder())) return;
    ShutdownServer();
    MainWindow().Unload(forms::vbFormCode);
}

FrmManagement& ManagementWindow() {
    return Window().Get();
}

bool ManagementWindowLoaded() {
    return Window().Loaded();
}

void OpenManagementWindow() {
    Window().Show();
}

void UnloadManagementWindow() {
    Window().Unload();
}

void ConsoleManagement::ShowManagement() {
    OpenManagementWindow();
}

void ConsoleManagement::ShowParties() {
    OpenPartiesWindow();
}

void ConsoleManagement::ViewCharacter(std::int32_t connectionId) {
    OpenCharacterViewWindow(connectionId);
}

// Closes the console's windows, leaving the management window, from which others are opened, until
// last.
void ConsoleManagement::UnloadConsole() {
    UnloadPartiesWindow();
    UnloadCharacterView();
    UnloadDataManager();
    UnloadReviewWindows();
    UnloadBillboardWindow();
    UnloadUsersWindow();
    UnloadManagementWindow();
}

} // namespace vx::server

namespace vx {
// UnloadConsole ends with this same unload function, so the window can be closed by either route.
VX_GAME_STATE_PART(Screens, App, "management window", server::UnloadManagementWindow)
} // namespace vx
