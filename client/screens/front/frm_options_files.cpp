/*
 * Shows the state of the installed systems, backups and custom sketches, and starts the file
 * actions. The constructor places the controls and attaches the handlers, and FormLoad fills in
 * pictures, texts and the backup switch. Clicks on the panels go through CommandClick, which hands
 * backup and restore to BackupOrRestore; that method calls CommandClick again with kAccept, so the
 * switch is stored and the window unloaded before any file is touched. The copying, the sketch
 * manager and the program's end belong to FileActions and RestoreGameFiles.
 */
#include "client/screens/front/frm_options_files.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/screens/front/frm_system_manager.hpp"
#include "client/screens/front/system_file_actions.hpp"
#include "client/startup/restore_offer.hpp"

namespace vx::screens {
namespace {

constexpr int kHoverSound = 103;
constexpr int kClickSound = 132;

struct PanelPlace {
    float left, top, width, height;
    int normal, over; // pictures of the "UI" server
};
// Indexed by the panel constants kAccept to kSketches, so the rows must keep that order.
constexpr PanelPlace kPanels[] = {
    {2070, 5580, 1485, 1335, 502, 506},  {5355, 5535, 2040, 1515, 501, 505},
    {1950, 2805, 1155, 495, 1906, 1907}, {6405, 2805, 1155, 465, 1910, 1911},
    {3570, 4380, 2430, 555, 1908, 1909},
};

struct LabelPlace {
    float left, top, width, height;
    forms::Color colour;
};
// All three light: the shared backdrop is dark, and black letters vanish on it.
constexpr LabelPlace kLabels[] = {
    {1905, 1350, 5910, 435, forms::Rgb(255, 255, 255)},
    {2445, 2250, 4680, 210, forms::Rgb(255, 255, 255)},
    {2535, 4995, 4575, 270, forms::Rgb(255, 255, 255)},
};

} // namespace

FrmOptionsFiles::FrmOptionsFiles() : forms::Form("frmOptionsFiles") {
    SetCaption("File Options");
    SetBorderStyle(forms::vbBSNone);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    Move(0, 0, 9600, 7200);

    // Pictures are not set here; FormLoad gives each panel its own when the window loads.
    for (int i = 0; i < 5; ++i) {
        auto& panel = panCommand.Add(i);
        panel.Move(kPanels[i].left, kPanels[i].top, kPanels[i].width, kPanels[i].height);
        panel.SetBevelOuter(0);
    }
    chkBackup.Move(3765, 2925, 2160, 270);
    // The backdrop is shared with other windows, so the switch names itself.
    chkBackup.SetCaption("Automatic backup");
    chkBackup.SetToolTipText("Back up the game files automatically when the game starts");
    imgFiles.Move(3285, 465, 2970, 720);
    imgFiles.SetStretch(true);
    for (int i = 0; i < 3; ++i) {
        auto& label = lblInfo.Add(i);
        label.Move(kLabels[i].left, kLabels[i].top, kLabels[i].width, kLabels[i].height);
        label.SetForeColor(kLabels[i].colour);
        label.SetAlignment(forms::vbCenter);
        // Back style 0 is transparent, so the backdrop shows behind the letters.
        label.SetBackStyle(0);
        label.SetFontName("MS Sans Serif");
        label.SetFontSize(8.25f);
        label.SetFontBold(true);
        // The first text is long and holds the system's name; its label is 435 units high, 29
        // pixels, which leaves room for a second line.
        label.SetWordWrap(true);
    }

    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) {
        Service<SoundServices>().VXSPlayWave(kHoverSound);
        SetPanelPicture(index, true);
    });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) { SetPanelPicture(index, false); });
    // The way to the System Manager: the title picture.
    imgFiles.SetToolTipText("System Manager");
    imgFiles.OnClick = [] { screens::ShowSystemManager(); };
    OnLoad = [this] { FormLoad(); };
}

void FrmOptionsFiles::SetPanelPicture(int index, bool pointerOver) {
    // Guards the five rows of kPanels against an index outside them.
    if (index < 0 || index > 4) return;
    panCommand(index).SetPicture(GetGraphic("UI", pointerOver ? kPanels[index].over : kPanels[index].normal));
}

void FrmOptionsFiles::FormLoad() {
    RunReported("frmOptionsFiles", "Form_Load", [&] {
        SetPicture(GetGraphic("UI", 500));
        imgFiles.SetPicture(GetGraphic("UI", 1905));
        // Panel 1 keeps the picture it was made with until the pointer passes over it.
        for (int i : {0, 1, 2, 3, 4})
            SetPanelPicture(i, false);
        // During a game the two panels are switched off, so BackupOrRestore cannot be reached by
        // clicking them.
        if (Flags().InGame) {
            panCommand(kBackup).SetEnabled(false);
            panCommand(kRestore).SetEnabled(false);
        }
        // The count is needed twice: CountOf picks the noun by it, and the caption picks "is" for
        // exactly 1 and "are" otherwise, 0 included.
        const auto systems = static_cast<long long>(System().SystemList.size());
        lblInfo(0).SetCaption("You currently have the \"" + FileActions().LoadedSystemName() +
                              "\" system Loaded.  A total of " + CountOf(systems, "system", "systems") +
                              (systems == 1 ? " is" : " are") + " installed on this machine");
        // An empty result means that no backup date is stored, and the label says "(none)".
        const auto last = ReadSetting("LastBackup");
        lblInfo(1).SetCaption("Last Backup was on " + (last.empty() ? std::string("(none)") : last));
        const int sketches = CustomSketchCount();
        // A problem with the sketch file outranks the count, so a damaged file is not reported as
        // having no sketches.
        lblInfo(2).SetCaption(!CustomSketchFileProblem().empty() ? std::string(kSketchFileDamagedText)
                              : sketches < 1 ? "You currently have no custom sketches available."
                                             : "You currently have " + std::to_string(sketches) +
                                                   " custom sketches available.");
        chkBackup.SetPicture(GetGraphic("UI", 2010));
        // The box has no click handler, so setting it here needs no loading guard; its value is
        // read when kAccept is handled.
        chkBackup.SetValue(Settings().AutoBackup);
    });
}

void FrmOptionsFiles::CommandClick(int index) {
    RunReported("frmOptionFiles", "panCommand_Click", [&] {
        Service<SoundServices>().VXSPlayWave(kClickSound);
        switch (index) {
        case kAccept:
            // The live setting and the stored one are written together, before the window unloads.
            // kClose skips both, so a changed tick is dropped.
            Settings().AutoBackup = chkBackup.Value();
            WriteSetting("AutoBackup", chkBackup.Value() ? "True" : "False");
            Unload();
            break;
        case kClose:
            Unload();
            break;
        case kSketches:
            FileActions().ShowSketchManager();
            break;
        case kBackup:
        case kRestore:
            BackupOrRestore(index);
            break;
        default:
            break;
        }
    });
}

// Refuses while a server character is loaded, then asks, and goes on only when the answer is kYes.
// Both checks come before anything is stored or closed, so a refusal leaves the window as it was.
void FrmOptionsFiles::BackupOrRestore(int index) {
    auto& actions = FileActions();
    if (actions.ServerCharacterLoaded()) {
        qvMessageBox("You cannot backup or restore while connected to a Server!", kInformation, "Sorry!");
        return;
    }
    if (qvMessageBox("You must restart " + ProgramTitle() +
                         " after Backing up or Restoring.  Do you still wish to proceed?",
                     kYesNoQuestion, index == kBackup ? "BACKUP" : "RESTORE") != kYes)
        return;
    // Stores the backup switch and unloads the window, just as a click on the accept panel would.
    // From here on the method uses only `actions` and `index`, not the controls; keep it so.
    CommandClick(kAccept);
    if (index == kBackup) {
        // The source is the folder of the current system, joined from two parts and closed with a
        // backslash. If the backup fails, the program keeps running, though this window is already
        // gone.
        if (!actions.BackupGameFiles(AddBackslash(Folders().systemFolder + Folders().currentSystemFolder)))
            return;
        qvMessageBox(ProgramTitle() + " will now be shut down.  ", kInformation, "Shutting Down...");
        actions.EndProgram(true);
    } else if (RestoreGameFiles()) {
        actions.EndProgram(true);
    }
}

// The window lives on this stack frame, and RunGameDialog must not return before the window's own
// handlers are done with it.
void ShowOptionsFiles() {
    FrmOptionsFiles window;
    RunGameDialog(window);
}

} // namespace vx::screens
