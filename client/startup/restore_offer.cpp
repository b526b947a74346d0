/*
 * Puts the backup sets of the current system before the player and carries out the choice through
 * BackupRestoreGameFiles. One message gathers which sets are present, their last dates from the
 * settings, the short files noted in System() and the damaged essential files. The automatic set
 * comes first; a refusal, an absent set or a failed restore leads on to the manual one. The
 * settings only supply text, while the folders on disk decide what can be chosen.
 */
#include "client/startup/restore_offer.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/systems/damaged_files.hpp"
#include "client/systems/game_save.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// A set counts when its folder can be entered and holds at least one file.
bool SetPresent(const std::string& folder) {
    // The order matters: Dir is asked only once the folder could be entered, and its empty answer
    // means that no file matched.
    return ChangeToDirectory(folder) && !vb::Dir(folder).empty();
}

} // namespace

bool RestoreGameFiles() {
    bool restored = false;
    try {
        LoadingWindow().Hide();
        // This is the system's own folder, not a set's. BackupRestoreGameFiles takes the same path
        // and appends the set's folder name itself.
        const std::string system = AddBackslash(Folders().systemFolder + Folders().currentSystemFolder);
        const bool autoSet = SetPresent(AddBackslash(system + "AutoBackup"));
        const bool manualSet = SetPresent(AddBackslash(system + "Backup"));
        // The dates live in the settings, apart from the set folders, so a set can be present with
        // an empty date. That is why the texts below have a fallback.
        const std::string lastAuto = ReadSetting("LastAutoBackup");
        const std::string lastManual = ReadSetting("LastBackup");
        std::string overview = "Here are your restore choices:";
        if (manualSet)
            overview += "\r\nManual Backup: " + (lastManual.empty() ? std::string("(none)") : lastManual);
        if (autoSet) overview += "\r\nAuto-Backup: " + (lastAuto.empty() ? std::string("(none)") : lastAuto);
        // A file cut short where nothing makes it anew is why the load failed: the player
        // learns which one before choosing a set.
        if (const auto& shortFiles = System().ShortFiles; !shortFiles.empty()) {
            overview += "\r\n\r\nEmpty or cut short:";
            for (const auto& name : shortFiles)
                overview += " " + name;
        }
        // So is a damaged file the world cannot do without; its copy stays whatever is chosen.
        for (const auto& file : DamagedEssentialFiles())
            overview += "\r\n" + DamagedFileLine(file);
        overview += "\r\n\r\nDo you wish to restore the Autobackup version? (no will prompt for Manual, if "
                    "available)";
        // The question appears even when neither set is present. Each branch below tests its own
        // flag, so no answer can start a restore from an absent set.
        const int answer = qvMessageBox(overview, 4, "Restore?");
        // Because of the short circuit, the second box appears only after a yes (6) and with an
        // automatic set on disk. Any other case goes straight to the manual offer.
        if (answer == 6 && autoSet &&
            qvMessageBox("Last Autobackup was done on " + lastAuto + ".  Do you wish to restore these files?",
                         4, "Restore Files") == 6) {
            // False covers a failed copy as well as a refusal of the overwrite warning inside the
            // call; both lead on to the manual set.
            if (BackupRestoreGameFiles(false, system, true)) {
                qvMessageBox("Restoration Successful!  Shutting down...", 64, "Restore Data");
                LoadingWindow().Unload();
                return true;
            }
            qvMessageBox("Restoration Unsuccessful!  Moving to manual backup...", 48, "Restore Data");
        }
        if (manualSet && qvMessageBox("Last Manual Backup was done on " +
                                          (lastManual.empty() ? std::string("(unavailable)") : lastManual) +
                                          ".  Do you wish to restore these files?",
                                      4, "Restore Files") == 6) {
            if (BackupRestoreGameFiles(false, system)) {
                qvMessageBox("Restoration Successful!  Shutting down...", 64, "Restore Data");
                restored = true;
            } else {
                qvMessageBox("Restoration Unsuccessful!!!", 48, "Restore Data");
            }
        }
        // Reached after the manual offer, whatever came of it. The automatic success returned
        // earlier and unloaded the window itself.
        LoadingWindow().Unload();
    } catch (const std::exception& error) {
        // An exception ends the offer but does not change the result: false if it came before a
        // manual restore finished, true if it came after.
        ReportError(
            ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "RestoreGameFiles"));
    }
    return restored;
}

} // namespace vx
