/*
 * Installs the default packed system, loads it once and saves it, with a mark that tells an
 * unfinished run from a finished one. The steps can be called one by one or run whole by
 * RunFirstStart, and their order is fixed: place the packed file, mark, install, load, save,
 * remove the mark. All of them work on the folder that Folders() currently names, so that must not
 * change between steps.
 */
#include "client/systems/first_start.hpp"

#include "client/data/secured_io.hpp"
#include "client/data/system_list.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/install_staging.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"
#include "platform/vbrt/files.hpp"

#include <filesystem>

namespace vx {
namespace {

// Built afresh on each call from Folders(), so it follows a change of the current system instead
// of keeping an old path.
std::string CurrentSystemPath() {
    return AddBackslash(Folders().systemFolder + Folders().currentSystemFolder);
}

} // namespace

bool FirstStartNeeded() {
    const std::string current = CurrentSystemPath();
    // The mark counts even when the folder looks installed, because a run that stopped after the
    // install but before the first save leaves just that state.
    return !HoldsInstalledSystem(current) || FirstStartUnfinished(current);
}

void PlaceShippedSystem(const std::string& programFolder) {
    const std::string& systemFolder = Folders().systemFolder;
    std::filesystem::create_directories(systemFolder);
    const std::string shipped = programFolder + kDefaultSystemFile;
    // A packed file already waiting in the System folder is never replaced. A missing shipped file
    // is passed over quietly here; RunFirstStart finds the gap afterwards and reports it.
    if (!vb::FileExists(systemFolder + kDefaultSystemFile) && vb::FileExists(shipped) && FirstStartNeeded())
        vb::FileCopy(shipped, systemFolder + kDefaultSystemFile);
}

int InstallDefaultSystem() {
    // The mark has to come before the install: if the program stops halfway, FirstStartNeeded
    // still answers true at the next start.
    BeginFirstStart(CurrentSystemPath());
    return sysInstallSystem(Folders().systemFolder + kDefaultSystemFile, true);
}

void FinishFirstStart() {
    if (!Flags().SystemLoaded) return;
    // The save is forced because a fresh load need not have set SaveNeeded, and without force
    // QVSaveGameData would return without writing.
    if (QVSaveGameData(true, true) != 0) qvMessageBox("Error processing first save game data!", 48, "Error!");
    EndFirstStart(CurrentSystemPath());
}

int RunFirstStart(const std::string& programFolder) {
    // Declared first so that the client's role covers every step below, the load and the first
    // save included.
    const ScopedProgramRole client(ProgramRole::Client);
    PlaceShippedSystem(programFolder);
    const std::string packed = Folders().systemFolder + kDefaultSystemFile;
    if (!vb::FileExists(packed)) {
        ReportError("The default system " + programFolder + kDefaultSystemFile + " is not there to install.");
        return kInvalid;
    }
    // The list of systems must be in memory before interrupted installs are finished and a new one
    // is added.
    if (sysLoadMasterSystemHeader() != 0) {
        qvMessageBox("Error loading the master system header!  Aborting!", 48, "Error!");
        return kInvalid;
    }
    FinishInterruptedInstalls();
    if (InstallDefaultSystem() != kDone) return kInvalid;
    std::string folder = Folders().currentSystemFolder;
    const bool loaded = sysLoadSystem(folder) == kDone;
    // This comes before the unload, since the save writes nothing once SystemLoaded is false.
    // After a failed load it returns at once and the mark stays; the unload and the resets below
    // run either way.
    FinishFirstStart();
    sysUnloadSystem();
    // What the client's load read into the world and the party is not the server's: its own
    // load starts from nothing.
    Flags().SystemLoaded = false;
    ResetStateObject(GameStateObject::World);
    ResetStateObject(GameStateObject::Party);
    return loaded ? kDone : kInvalid;
}

} // namespace vx
