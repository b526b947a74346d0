/*
 * Lists the known game systems together with the install files found in the System folder, and
 * lets the player load, delete, install or choose a start-up system. UpdateSystemList fills the
 * list box, and the other methods work from the selected row. System rows come first, in the order
 * of SystemList, so their row number is also their index there; install files follow and carry
 * negative item data that leads into installFiles_. A selection passes through UpdateSystemInfo,
 * whose result decides in ListClick which buttons can be used.
 */
#include "client/screens/front/frm_system_manager.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_list.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/front/system_file_actions.hpp"
#include "client/systems/system_load.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <algorithm>

namespace vx::screens {
namespace {

// Success value of the int-returning methods here; they start from 0, so an early return from the
// reported block counts as failure.
constexpr int kTrue = -1;

// The index, not the position in the table, identifies a button to CommandClick, so the rows may
// stand in screen order: 4 comes between 1 and 2.
struct ButtonPlace {
    int index;
    float left, top;
    const char* caption;
};
constexpr ButtonPlace kButtons[] = {
    {0, 4380, 300, "&Load"},    {1, 4380, 735, "&New"},   {4, 4380, 1290, "&Install"},
    {2, 4380, 1725, "&Delete"}, {3, 4350, 2880, "&Exit"},
};

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // letters beyond ASCII have where char is signed.
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The folder name alone: without its trailing separator.
std::string FolderName(std::string folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// Compares without regard to case or trailing separators, so "Abc\" equals "ABC". Two empty names
// do not match, so an unset folder is never taken for the same one. Leading path parts are kept,
// and both names must have the same form to match.
bool SameFolder(const std::string& a, const std::string& b) {
    const auto x = Upper(FolderName(a));
    return !x.empty() && x == Upper(FolderName(b));
}

// A folder name that stays inside the System folder: one plain name.
bool IsPlainFolderName(const std::string& folder) {
    const auto name = FolderName(folder);
    // An empty name or "." would mean the System folder itself, and ".." its parent.
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Separators and colons could lead to another folder or drive. Without the cast, bytes
        // above 127 would be negative where char is signed and would be refused as control
        // characters.
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32;
    });
}

} // namespace

FrmSystemManager::FrmSystemManager() : forms::Form("frmSystemManager") {
    SetCaption("System Manager");
    SetBorderStyle(forms::vbFixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 6000, 3315);

    lblLabel.SetCaption("Registered Quorvane Systems");
    lblLabel.Move(75, 75, 2970, 195);
    lstSystems.Move(60, 315, 4260, 1815);
    for (const auto& place : kButtons) {
        auto& button = cmdCommand.Add(place.index);
        button.SetCaption(place.caption);
        button.Move(place.left, place.top, 1560, 405);
    }
    cmdCommand(kLoad).SetDefault(true);
    cmdCommand(kNew).SetVisible(false);
    // Install and Delete stay disabled until ListClick finds a row they can work on.
    cmdCommand(kInstall).SetEnabled(false);
    cmdCommand(kDelete).SetEnabled(false);
    cmdCommand(kExit).SetCancel(true);
    lblInfo.Move(75, 2235, 5865, 450);
    lblInfo.SetWordWrap(true);
    imgLine.Move(-15, 2745, 5970, 60);
    imgLine.SetBorderStyle(1);
    imgLine.SetStretch(true);
    chkSystem.SetCaption("Default Load this system on Startup");
    chkSystem.Move(75, 2850, 3795, 420);

    lstSystems.OnClick = [this] { ListClick(); };
    chkSystem.OnClick = [this] { CheckClick(); };
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    OnLoad = [this] { InitializeData(); };
}

int FrmSystemManager::InitializeData() {
    int result = 0;
    RunReported("frmSystemManger", "InitializeData", [&] {
        UpdateSystemList();
        if (lstSystems.ListCount() > 0) lstSystems.SetListIndex(0);
        result = kTrue;
    });
    return result;
}

int FrmSystemManager::UpdateSystemList() {
    int result = 0;
    RunReported("frmSystemManager", "UpdateSystemList", [&] {
        lstSystems.Clear();
        // Emptied together with the list box, because the item data of the file rows are positions
        // in this vector.
        installFiles_.clear();
        const auto& list = System().SystemList;
        // A single entry without a folder stands for an empty list and gets no row.
        if (!(list.size() == 1 && list[0].Folder.empty()))
            for (const auto& entry : list)
                lstSystems.AddItem(entry.SystemName);
        const auto& folder = Folders().systemFolder;
        auto files = vb::Dir(folder + "*.VXI");
        // Sorted by name, so the order of the rows does not depend on the order in which the
        // folder is read.
        std::sort(files.begin(), files.end());
        for (const auto& name : files) {
            installFiles_.push_back(name);
            lstSystems.AddItem("[" + Upper(name) + "] " + vb::DateText(vb::FileDateTime(folder + name)));
            // Stores the position plus one, negated: the first file gets -1 and the third -3. The
            // shift by one keeps the first file apart from 0, so a negative value always means a
            // file row.
            lstSystems.SetItemData(lstSystems.NewIndex(), -static_cast<std::int32_t>(installFiles_.size()));
        }
        result = kTrue;
    });
    return result;
}

// Describes the selected row in lblInfo and returns kTrue only for a system whose header file was
// found and read. An install file gets its own text but still returns 0, which keeps Load disabled
// in ListClick.
int FrmSystemManager::UpdateSystemInfo() {
    int result = 0;
    RunReported("frmSystemManager", "UpdateSystemInfo", [&] {
        const int selected = lstSystems.ListIndex();
        if (selected < 0) return;
        if (lstSystems.ItemData(selected) < 0) {
            lblInfo.SetCaption("Installable QVI File");
            return;
        }
        const auto& entry = System().SystemList.at(static_cast<std::size_t>(selected));
        const auto path = Folders().systemFolder + entry.Folder + kSystemHeaderFile;
        // The header is opened under the name actually found, whatever its case; path, with the
        // expected spelling, serves only the messages.
        auto found =
            winapi::FindInFolderIgnoringCase(Folders().systemFolder + entry.Folder, kSystemHeaderFile);
        if (found.empty()) {
            lblInfo.SetCaption("ERROR!  File " + path + " not found!");
            return;
        }
        if (sysLoadSystemHeader(found, header_) != 0) {
            lblInfo.SetCaption("ERROR loading file " + path + "!");
            return;
        }
        // Folder and name come from the list entry, replacing whatever the header load left in
        // these fields.
        header_.Folder = entry.Folder;
        header_.SystemName = entry.SystemName;
        lblInfo.SetCaption(header_.Creator + ", created on " + header_.CreatedOn + ", Version " +
                           header_.SystemVersion + ", Directory " + header_.Folder);
        // Showing the setting is no click of the player's: it changes nothing.
        showingState_ = true;
        chkSystem.SetValue(Settings().CurrentSystemName == entry.SystemName ? forms::vbChecked
                                                                            : forms::vbUnchecked);
        showingState_ = false;
        result = kTrue;
    });
    return result;
}

void FrmSystemManager::ListClick() {
    const bool ok = UpdateSystemInfo() == kTrue;
    cmdCommand(kLoad).SetEnabled(ok);
    // Delete is switched off first and may come back on below. A system past the first row whose
    // header cannot be read can thus still be deleted, though not loaded.
    if (!ok) cmdCommand(kDelete).SetEnabled(false);
    const int selected = lstSystems.ListIndex();
    const bool isFile = selected >= 0 && lstSystems.ItemData(selected) < 0;
    if (selected > 0) cmdCommand(kDelete).SetEnabled(true);
    cmdCommand(kInstall).SetEnabled(isFile);
    chkSystem.SetEnabled(selected >= 0 && !isFile);
}

// Stores the selected system as the start-up choice, or clears the choice when the box is
// unchecked. The row is used directly as an index into SystemList, which holds because ListClick
// enables the box for system rows only.
void FrmSystemManager::CheckClick() {
    if (showingState_) return;
    RunReported("frmSystemManager", "chkSystem_Click", [&] {
        const int selected = lstSystems.ListIndex();
        const bool on = chkSystem.Value() == forms::vbChecked && selected >= 0;
        std::string name, folder;
        if (on) {
            const auto& entry = System().SystemList.at(static_cast<std::size_t>(selected));
            name = entry.SystemName;
            folder = entry.Folder;
        }
        // All three values are written in both cases, so unchecking leaves no old name or folder
        // behind.
        WriteSetting("LoadDefaultSystem", on ? "T" : "");
        WriteSetting("DefaultSystem", name);
        WriteSetting("SystemDirectory", folder);
        // The start-up choice only: the loaded system keeps its folder and data-file paths.
        Settings().LoadDefaultSystem = on;
        // Kept in step with the stored value, because UpdateSystemInfo compares this name with the
        // selected system to set the check box.
        Settings().CurrentSystemName = name;
    });
}

// Returns the reason why a system must not be deleted, or an empty string when deletion may go on.
// The folder test comes first: "Abc\" passes, while "..\Abc" or an empty folder is refused.
std::string FrmSystemManager::DeleteRefusal(const SystemListEntry& entry) const {
    if (!IsPlainFolderName(entry.Folder))
        return "The system '" + entry.SystemName +
               "' is not kept in a folder of its own in the System folder ('" + entry.Folder +
               "'), so it cannot be deleted here!";
    if (Flags().SystemLoaded && SameFolder(entry.Folder, Folders().currentSystemFolder))
        return "The system '" + entry.SystemName + "' is loaded now and cannot be deleted!";
    return {};
}

void FrmSystemManager::DeleteSelected() {
    const int selected = lstSystems.ListIndex();
    // The first row cannot be deleted, and neither can an empty selection (-1). The test is
    // repeated here and does not rely on the state of the button.
    if (selected <= 0) return;
    const auto data = lstSystems.ItemData(selected);
    if (data < 0) {
        // Reverses the coding of UpdateSystemList: item data -3 gives position 2.
        const auto& name = installFiles_.at(static_cast<std::size_t>(-data - 1));
        const auto path = Folders().systemFolder + name;
        if (qvMessageBox("Delete install file " + path + "?", kYesNoQuestion, "Delete File?") == kYes)
            vb::Kill(path);
    } else {
        // Taken as a copy, so the entry stays usable whatever the deletion does to SystemList.
        const auto entry = System().SystemList.at(static_cast<std::size_t>(selected));
        if (const auto refusal = DeleteRefusal(entry); !refusal.empty()) {
            qvMessageBox(refusal, 0, "");
        } else if (qvMessageBox("Are you sure you want to delete the selected system '" + entry.SystemName +
                                    "'?",
                                kYesNoQuestion, "Delete System") == kYes) {
            if (FileActions().DeleteSystem(entry.Folder)) qvMessageBox("System Deleted!", 0, "");
        }
    }
    // Runs after a refusal or a "No" as well; rebuilding the list then simply shows the same files
    // again.
    UpdateSystemList();
}

void FrmSystemManager::CommandClick(int index) {
    RunReported("frmSystemManager", "cmdCommand_Click", [&] {
        const int selected = lstSystems.ListIndex();
        switch (index) {
        case kLoad: {
            // Only system rows can be loaded; for an install file the row number would not be a
            // valid position in SystemList.
            if (selected < 0 || lstSystems.ItemData(selected) < 0) return;
            std::string folder = System().SystemList.at(static_cast<std::size_t>(selected)).Folder;
            // 0 loaded, -2 a file did not unscramble, else failed.
            const int result = sysLoadSystem(folder);
            // Only a successful load closes the window, clears the first party member's name and
            // sets SystemLoaded, which DeleteRefusal needs to protect the system in use. After a
            // failure the window stays open for another choice.
            if (result == 0) {
                Unload();
                auto& party = Party().PartyCharacters;
                if (!party.empty()) party[0].Name.clear();
                Flags().SystemLoaded = true;
            } else if (result == -2) {
                qvMessageBox("Decryption Error loading system Vexmor\\!", 0, "");
            } else {
                qvMessageBox("Undefined Error loading system Vexmor\\!", 0, "");
            }
            break;
        }
        case kDelete:
            DeleteSelected();
            break;
        case kExit:
            Unload();
            break;
        case kInstall:
            // The opposite test to Load: only rows with negative item data lead to an install
            // file.
            if (selected < 0 || lstSystems.ItemData(selected) >= 0) return;
            if (sysAddSystem(installFiles_.at(static_cast<std::size_t>(-lstSystems.ItemData(selected) - 1))))
                UpdateSystemList();
            break;
        default:
            break;
        }
    });
}

void ShowSystemManager() {
    // The window is a local object, so it must be closed by the time RunGameDialog returns.
    FrmSystemManager window;
    RunGameDialog(window);
}

} // namespace vx::screens
