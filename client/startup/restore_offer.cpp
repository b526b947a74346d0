#include "client/startup/restore_offer.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/data_services.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/systems/game_save.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// A set counts when its folder can be entered and holds at least one file.
bool SetPresent(const std::string& folder) {
    return ChangeToDirectory(folder) && !vb::Dir(folder).empty();
}

} // namespace

bool RestoreGameFiles() {
    auto& services = Services();
    bool restored = false;
    try {
        LoadingWindow().Hide();
        const std::string system = AddBackslash(Folders().systemFolder + Folders().currentSystemFolder);
        const bool autoSet = SetPresent(AddBackslash(system + "AutoBackup"));
        const bool manualSet = SetPresent(AddBackslash(system + "Backup"));
        const std::string lastAuto = ReadSetting("LastAutoBackup");
        const std::string lastManual = ReadSetting("LastBackup");
        std::string overview = "Here are your restore choices:";
        if (manualSet)
            overview += "\r\nManual Backup: " + (lastManual.empty() ? std::string("(none)") : lastManual);
        if (autoSet) overview += "\r\nAuto-Backup: " + (lastAuto.empty() ? std::string("(none)") : lastAuto);
        overview += "\r\n\r\nDo you wish to restore the Autobackup version? (no will prompt for Manual, if "
                    "available)";
        const int answer = services.MessageBox(overview, 4, "Restore?");
        if (answer == 6 && autoSet &&
            services.MessageBox("Last Autobackup was done on " + lastAuto +
                                    ".  Do you wish to restore these files?",
                                4, "Restore Files") == 6) {
            if (BackupRestoreGameFiles(false, system, true)) {
                services.MessageBox("Restoration Successful!  Shutting down...", 64, "Restore Data");
                services.UnloadLoadingWindow();
                return true;
            }
            services.MessageBox("Restoration Unsuccessful!  Moving to manual backup...", 48, "Restore Data");
        }
        if (manualSet &&
            services.MessageBox("Last Manual Backup was done on " +
                                    (lastManual.empty() ? std::string("(unavailable)") : lastManual) +
                                    ".  Do you wish to restore these files?",
                                4, "Restore Files") == 6) {
            if (BackupRestoreGameFiles(false, system)) {
                services.MessageBox("Restoration Successful!  Shutting down...", 64, "Restore Data");
                restored = true;
            } else {
                services.MessageBox("Restoration Unsuccessful!!!", 48, "Restore Data");
            }
        }
        services.UnloadLoadingWindow();
    } catch (const std::exception& error) {
        ReportError(
            ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "RestoreGameFiles"));
    }
    return restored;
}

} // namespace vx
