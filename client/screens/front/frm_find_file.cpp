/*
 * Asks for one file and returns its path while the game keeps running. Picking a drive sets the
 * folder list, the folder list sets the file list, and a click on a file stores its full path in
 * the form's Tag. Select, Exit and a double click hide the form, which ends the wait in
 * modInitiateFileFind; that method then reads the Tag, where an empty text means no choice, and
 * unloads the form.
 */
#include "client/screens/front/frm_find_file.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/path_lookup.hpp"

namespace vx::screens {

FrmFindFile::FrmFindFile() : forms::Form("frmFindFile") {
    SetCaption("Find File");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    Move(0, 0, 4125, 3060);
    lblInfo.Move(45, 45, 3975, 600);
    lblInfo.SetWordWrap(true);
    lblInfo.SetCaption("Select the location of the Character Sketch to Add");
    drvMain.Move(60, 660, 2100, 315);
    dirMain.Move(60, 1035, 2085, 1440);
    filMain.Move(2175, 645, 1890, 1845);
    imgLine.Move(0, 2535, 4125, 45);
    imgLine.SetBorderStyle(1);
    const char* captions[] = {"&Select", "E&xit"};
    for (int i = 0; i < 2; ++i) {
        auto& button = cmdCommand.Add(i);
        button.Move(i == kSelect ? 1410 : 2790, 2655, 1275, 360);
        button.SetCaption(captions[i]);
    }
    cmdCommand(kSelect).SetDefault(true);
    cmdCommand(kExit).SetCancel(true);
    drvMain.OnChange = [this] { dirMain.SetPath(drvMain.Drive()); };
    dirMain.OnChange = [this] { filMain.SetPath(dirMain.Path()); };
    filMain.OnClick = [this] { TakeFile(); };
    filMain.OnDblClick = [this] {
        TakeFile();
        Hide();
    };
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) {
        // Select leaves the Tag as the last click on a file set it, so with no file clicked the
        // answer is empty as well.
        if (index == kExit) SetTag("");
        Hide();
    });
}

void FrmFindFile::TakeFile() {
    // The folder's own separator is not doubled, so a file of the root comes back as "/name".
    const std::string name = filMain.FileName();
    SetTag(name.empty() ? std::string() : AddBackslash(dirMain.Path()) + name);
}

std::string FrmFindFile::modInitiateFileFind(const std::string& psCaption, const std::string& psFileType) {
    std::string result;
    try {
        Load();
        // Clears a choice left from an earlier question on the same form object.
        SetTag("");
        lblInfo.SetCaption(psCaption);
        filMain.SetPattern(psFileType);
        const std::string program = winapi::ProgramFolder();
        drvMain.SetDrive(program.substr(0, 1));
        dirMain.SetPath(lastFolder_.empty() ? program : lastFolder_);
        // Set directly, so the file list does not depend on dirMain's OnChange firing for a folder
        // that may be the same as before.
        filMain.SetPath(dirMain.Path());
        PlaceGameDialog(*this);
        Show(forms::vbModeless, forms::MainMdiForm());
        while (forms::IsFormLoaded(*this) && Visible())
            PumpWhileWaiting();
        result = Tag();
        if (!result.empty()) {
            // The separator before the name goes, but the root keeps its own.
            const std::size_t slash = result.find_last_of('/');
            // "/pics/a.bmp" leaves "/pics", and "/a.bmp" leaves "/".
            if (slash != std::string::npos)
                lastFolder_ = slash == 0 ? std::string("/") : result.substr(0, slash);
        }
        if (forms::IsFormLoaded(*this)) Unload();
    } catch (const std::exception& error) {
        // A remembered folder that can no longer be opened would fail again at the next question;
        // forgetting it makes that one start in the program folder.
        lastFolder_.clear();
        ReportRuntimeError(AsRuntimeError(error), "frmFindFile", "modInitiateFileFind");
        if (forms::IsFormLoaded(*this)) Unload();
        return {};
    }
    return result;
}

} // namespace vx::screens
