/*
 * Saves the loaded world and copies a system's files to or from its backup sets. QVSaveGameData
 * decides whether a save may run and wraps SaveSteps in a SaveGroup, so that its files change
 * together or not at all. SaveSteps writes some files from memory and only reseals others, which
 * makes its order matter. BackupRestoreGameFiles uses one copy loop for both directions; a manual
 * backup saves and unloads the system first, while an automatic one copies what is on disk.
 */
#include "client/systems/game_save.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/record_files.hpp"
#include "client/data/save_group.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_state.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_load.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"

#include <filesystem>
#include <functional>

namespace vx {
namespace {

// Only these three values stop a save step; zero, positive numbers and other negatives pass.
// Restamp is judged more strictly, by comparison with kDone.
bool Failed(int result) {
    return result == -1 || result == -2 || result == -3;
}

// A progress file keeps its contents; only its header is stamped with the current owner value.
int Restamp(const std::string& name) {
    DataFile file(sysGetFileName(name));
    // The file on disk still carries the owner value from before this save, so it is opened with
    // that and sealed with the present one. This relies on the system data step in SaveSteps
    // having set PreviousOwnerValue already.
    if (!file.Unseal(System().PreviousOwnerValue)) {
        file.Close();
        return kUnsealFailed;
    }
    if (!file.Seal(System().SystemOwnerValue)) return kSealFailed;
    file.Close();
    return kDone;
}

// not game state: set and cleared by one save
bool saving = false;

int SaveSteps(bool showProgress) {
    auto& loading = LoadingWindow();
    // Shows the name of the failed step and hands its result back, so that a caller can report and
    // return in one statement.
    auto fail = [&](int result, const std::string& name) {
        qvMessageBox("SaveGameData File Error: " + name, 0, "");
        return result;
    };
    auto advance = [&](int steps) {
        if (!showProgress) return;
        for (int i = 0; i < steps; ++i)
            loading.AdvanceStep();
    };
    if (showProgress) {
        // The ten steps are one for each of the six entries in `steps`, then 1 + 2 + 1 for the
        // three restamped files. A new entry needs a higher total.
        loading.SetInfo("Saving Base Game Data...", 10);
        loading.SetCaption("Saving");
    }
    struct Step {
        std::function<int()> run;
        const char* name;
    };
    // The order is binding: the system data entry must stay ahead of the restamps, which use the
    // owner values it leaves behind.
    const Step steps[] = {
        {[] { return sysSaveMasterSystemHeader(); }, "sysSaveMasterSystemHeader"},
        {[] {
             // The old value is kept before the system data file is saved, because the restamped
             // files are still sealed with it.
             System().PreviousOwnerValue = System().SystemOwnerValue;
             return sysSaveSystemDataFile();
         },
         "sysSaveSystemDataFile"},
        {[] { return int{qvSaveMazeItemIndexFile()}; }, "qvSaveMazeItemIndexFile"},
        {[] { return qvWriteLibraryFile(); }, "qvWriteLibraryFile"},
        {[] { return qvWriteDataFile(StoreFileName()); }, "FILE_STORE"},
        {[] { return qvWriteDataFile(CompanionStoreFileName()); }, "FILE_CSTORE"},
    };
    for (const auto& step : steps) {
        if (int r = step.run(); Failed(r)) return fail(r, step.name);
        advance(1);
    }
    // This array and `files` run in parallel by index: the name shown on failure and the number of
    // progress steps here, the file itself there. The loop's bound of 3 has to grow with both.
    const std::pair<const char*, int> restamped[] = {
        {"FILE_CHARACTERS", 1}, {"FILE_MAZEITEMS", 2}, {"FILE_MPWATCHER", 1}};
    const char* files[] = {"VEXMORCharacters.VXD", "VEXMORMazeItems.VXD", "VEXMORMultiConfig.VXD"};
    for (int i = 0; i < 3; ++i) {
        if (int r = Restamp(files[i]); r != kDone) return fail(r, restamped[i].first);
        advance(restamped[i].second);
    }
    if (showProgress) LoadingWindow().Unload();

    // Inside the dungeon, the monster groups and the maze are in memory and may have changed, so
    // they are written out in full. Outside it, the files on disk still hold the right contents
    // and are only restamped further down.
    if (Flags().DungeonEntered) {
        if (LoadHooks().QVWriteMonGroupFile() != 0) {
            qvMessageBox("SaveGameData File Error (1): WriteMonGroupFile", 0, "");
            return kInvalid;
        }
        const int r = QVWriteDungeonFile(Maze().dungeon, "", true);
        // Brings the writer's result into the save's own terms: 0 becomes kDone, a negative such
        // as -2 passes through unchanged, and a positive such as 5 becomes kInvalid.
        return r == 0 ? kDone : (r < 0 ? r : kInvalid);
    }
    if (showProgress) {
        loading.SetInfo("Saving Base Game Data...", 3);
        loading.SetCaption("Saving");
        advance(2);
    }
    if (int r = Restamp("VEXMORMazeMonsters.VXD"); r != kDone) return fail(r, "FILE_MONS");
    advance(1);
    if (int r = Restamp("VEXMORDungeon.VXD"); r != kDone) return fail(r, "FILE_DUNGEON");
    advance(1);
    if (showProgress) LoadingWindow().Unload();
    return kDone;
}

} // namespace

// A result of kDone does not prove that anything was written: multiplayer, no need to save, a
// running save and an unloaded system all return it too. `force` overrides only the SaveNeeded
// test, not the others.
int QVSaveGameData(bool showProgress, bool force) {
    auto& flags = Flags();
    if (flags.MultiplayerActive) return kDone;
    if (!flags.SaveNeeded && !force) return kDone;
    // A save started while one runs (from an event the progress window lets through) has
    // nothing to add; a system that is not (wholly) loaded has nothing to save over its files.
    if (saving || !flags.SystemLoaded) return kDone;
    // Set before the progress window can appear and cleared after RunAndReport returns, on success
    // and failure alike. If it stayed set, every later save would be skipped as already running.
    saving = true;
    int result = kInvalid;
    const bool ran = RunAndReport(
        ErrorTextEndingWith("' occurred in (" + ProgramTitle() + ")QVMainModule:QVSaveGameData!"), [&] {
            // All of the save's files or none: a save that fails part-way keeps the last one whole.
            SaveGroup group;
            result = SaveSteps(showProgress);
            if (result == kDone) group.Commit();
        });
    saving = false;
    // Needed apart from `result`, which may already be kDone when the Commit itself throws.
    if (!ran) return kInvalid;
    // After a failure SaveNeeded stays as it was, so a pending change is tried again by the next
    // unforced save.
    if (result == kDone) flags.SaveNeeded = false;
    return result;
}

// These names are used for the size estimate and for both copy directions, so a file left out is
// neither backed up nor restored. The first entry has a second use: its copy tells whether a
// manual set already exists. The progress total of 28 in BackupRestoreGameFiles must follow the
// number of names.
const std::array<const char*, 28> kBackupFiles = {"VexmorSystemHeader.MSF",
                                                  "VEXMORCharacters.VXD",
                                                  "VEXMORStore.VXD",
                                                  "VEXMORGuildMasters.VXD",
                                                  "VEXMORAutomap.VXD",
                                                  "VEXMORGuildLogs.VXD",
                                                  "VEXMORMazeMonsters.VXD",
                                                  "VEXMORPartyData.VXD",
                                                  "VEXMORLibrary.VXD",
                                                  "VEXMORHallOfRecords.VXD",
                                                  "VEXMORCompanionStore.VXD",
                                                  "VEXMORGuildSpells.VXD",
                                                  "VEXMORStoryIndex.VXD",
                                                  "VEXMORGameNews.VXD",
                                                  "VEXMORGameNewsIndex.VXD",
                                                  "VEXMORBountyIndex.VXD",
                                                  "VEXMORItemIndex.VXD",
                                                  "VEXMORGameBounties.VXD",
                                                  "VEXMORMazeItemIndex.VXD",
                                                  "VEXMORAutomapAnnotations.VXD",
                                                  "VEXMORAutomapAnnotationsIndex.VXD",
                                                  "VEXMORObjectsI.VXD",
                                                  "VEXMORObjectsISP.VXD",
                                                  "VEXMORDungeon.VXD",
                                                  "VEXMORMultiConfig.VXD",
                                                  "VEXMORSystemData.VXD",
                                                  "VEXMORDungeonGroups.VXD",
                                                  "VEXMORMazeItems.VXD"};

// A missing or unreadable file counts as 0 bytes, so it adds nothing to the space a backup needs
// and does not stop the estimate.
std::int64_t GetFileLength(const std::string& path) {
    try {
        // Measured without opening: a missing file stays missing.
        return vb::FileExists(path)
                   ? static_cast<std::int64_t>(std::filesystem::file_size(vb::ResolvePath(path)))
                   : 0;
    } catch (...) {
        return 0;
    }
}

// `folder` is the system's folder, and the set's folder is derived from it. `result` turns true
// only on the last step, so every early return, be it a refusal, too little space or a failed
// copy, reaches the caller as false.
bool BackupRestoreGameFiles(bool backup, const std::string& folder, bool automatic) {
    auto& loading = LoadingWindow();
    bool result = false;
    const bool ran = RunAndCatch(
        [&](const std::string& description) {
            qvMessageBox("Error '" + description +
                             "' occurred while attempting to Backup/Restore Game Files.",
                         48, "Error!");
        },
        [&] {
            // AddBackslash lets callers pass the folder with or without its closing backslash; the
            // file names are appended directly to both paths.
            const std::string live = AddBackslash(folder);
            const std::string set = AddBackslash(live + (automatic ? "AutoBackup" : "Backup"));
            if (!vb::FolderExists(set)) vb::MkDir(set);
            if (backup) {
                std::int64_t need = 0;
                for (const char* name : kBackupFiles)
                    need += GetFileLength(live + name);
                const std::int64_t available = vb::FreeDiskSpace(set);
                // The full size of the live files is asked for, without counting the space that
                // older copies in the set already take. Exactly enough is accepted: a need of 5000
                // with 5000 available goes ahead.
                if (available < need) {
                    qvMessageBox("There is not enough free space on " + set.substr(0, 2) +
                                     " to backup the current data files.\rFree up some disk space!.\rNeed: " +
                                     std::to_string(need) + "\rAvailable: " + std::to_string(available),
                                 48, "Not enough Free Space!");
                    return;
                }
                // Only a manual backup asks, saves and unloads. An automatic one replaces its
                // earlier set without a question and leaves the loaded system alone.
                if (!automatic) {
                    // The copy of the first listed file stands for the whole set. An answer of 7
                    // leaves before anything has been saved or copied.
                    if (vb::FileExists(set + QVBackupFileName(kBackupFiles[0])) &&
                        qvMessageBox("Backup files already exist in " + set + ".\rOverwrite?", 36,
                                     "Overwrite Files?") == 7)
                        return;
                    // Saving first brings the files on disk up to date with memory. If that fails,
                    // the backup stops and the earlier set stays as it was.
                    if (QVSaveGameData(true) != 0) {
                        qvMessageBox("Error saving game data!", 48, "");
                        Flags().SaveFailed = true;
                        return;
                    }
                    // It must follow the save, which needs a loaded system. Nothing here loads the
                    // system again, so a caller of a manual backup has to expect it to be gone.
                    sysUnloadSystem();
                }
                // Files still open in the program could make the copies fail, so they are closed
                // first; the restore branch does the same.
                vb::CloseAllFiles();
                // One step for each name in kBackupFiles. The loop advances for skipped and failed
                // files too, so the bar always reaches its end.
                loading.SetInfo(automatic ? "Processing Autobackup..." : "Processing Backup/Restore...", 28);
                loading.SetCaption(automatic ? "Auto-Backup Enabled" : "Backup/Restore");
            } else {
                // The characters file is the proof that a set exists. It is looked up under its
                // backup name, since the copies are not stored under the live names.
                if (!vb::FileExists(set + QVBackupFileName("VEXMORCharacters.VXD"))) {
                    qvMessageBox("Backup files not found in " + set.substr(0, set.size() - 1) + "!", 48,
                                 "Restore Files");
                    return;
                }
                // The last point at which a restore can be called off with the live files
                // untouched; 7 leaves.
                if (qvMessageBox("WARNING!\r\rRestoring these backup files will overwrite your current game "
                                 "files. Are you sure you wish to proceed?",
                                 36, "Overwrite Files?") == 7)
                    return;
                vb::CloseAllFiles();
            }
            // Each copy replaces its target whole; a file missing at the source is skipped
            // (never made empty at the target); any failed copy fails the whole call.
            bool allCopied = true;
            for (const char* name : kBackupFiles) {
                const std::string liveFile = live + name;
                const std::string copy = set + QVBackupFileName(name);
                // The two references only swap the roles of the same pair of paths, so one loop
                // serves both directions and the names cannot drift apart.
                const std::string& from = backup ? liveFile : copy;
                const std::string& to = backup ? copy : liveFile;
                // When the source is missing, a file already at the target stays there, so an
                // older copy can remain in the set.
                if (vb::FileExists(from)) {
                    try {
                        vb::FileCopy(from, to);
                    } catch (const std::exception&) {
                        // The loop goes on to the other files, so after a false result the target
                        // can hold newly copied files beside earlier ones.
                        allCopied = false;
                    }
                }
                // Only the backup branch has set up the progress window; a restore shows none.
                if (backup) LoadingWindow().AdvanceStep();
            }
            // Leaving before the date is written means that a backup with a failed copy never
            // appears as the latest one in the restore offer.
            if (!allCopied) return;
            const std::string now = vb::DateText(vb::Now());
            if (automatic)
                WriteSetting("LastAutoBackup", now);
            else if (backup)
                WriteSetting("LastBackup", now);
            // Automatic runs end without a box here; after an automatic restore, RestoreGameFiles
            // tells the player itself.
            if (!automatic) {
                const std::string word = backup ? "Backup" : "Restore";
                qvMessageBox(word + " of Game files successful!", 64, word + " Game Files");
            }
            result = true;
        });
    // `ran` is false when an exception was caught and shown, so true needs both a clean run and a
    // body that reached its end.
    return ran && result;
}

} // namespace vx
