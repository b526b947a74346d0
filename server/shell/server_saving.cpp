/*
 * Writes the server's data files from a table of rows, and copies those files to and from a backup
 * folder. A save walks the table in order and gathers the failures into one box, so a file that
 * fails does not keep the next from being written. Backup and restore share one procedure: checks
 * and questions come first, then a listening server is deactivated, then the files are copied. The
 * state kept between saves is the set of rows already logged as not available, which a session
 * reset empties.
 */
#include "server/shell/server_saving.hpp"

#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "server/shell/server_world_files.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/record_files.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/types.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/temporary_files.hpp"

#include <charconv>
#include <set>

namespace vx::server {
namespace {

constexpr const char* kSavePlace = "modServer:SaveServerData";

struct SavingState {
    // The rows whose "not available" the process log already holds.
    std::set<std::string> saidNotAvailable;
};
SavingState& Saving() {
    static SavingState state;
    return state;
}
void ResetSavingState() {
    Saving() = SavingState{};
}

ServerDungeon& Dungeon() {
    return Service<ServerDungeon>();
}
ServerUserRecords& Users() {
    return Service<ServerUserRecords>();
}
ServerBoardRecords& Board() {
    return Service<ServerBoardRecords>();
}

// For writers that answer with a number: 0 is success, and any other value counts as a failure,
// never as "not available".
WriteResult ByCode(int result) {
    return result == 0 ? WriteResult::Written : WriteResult::Failed;
}

// File names are joined straight onto the result, so "data" becomes "data/" while "data/" stays as
// it is.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

void MakeFolder(const std::string& folder) {
    if (!vb::FolderExists(folder)) vb::MkDir(folder);
}

// Copies what exists of `names` from one folder to the other; the names not copied.
std::vector<std::string> CopyFiles(const std::vector<std::string>& names, const std::string& from,
                                   const std::string& to, bool skipMissing) {
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        // With `skipMissing` off, an absent source still goes to FileCopy, and the error it raises
        // puts the name on the failed list.
        if (skipMissing && !vb::FileExists(from + name)) continue;
        // Caught for each file, so one that cannot be copied does not stop the rest.
        try {
            vb::FileCopy(from + name, to + name);
        } catch (const std::exception&) {
            failed.push_back(name);
        }
    }
    return failed;
}

// A missing file counts as 0 bytes, whether or not it is created here.
std::int64_t SizeOf(const std::string& path, bool createMissing) {
    if (vb::FileExists(path)) return vb::FileLen(path);
    // Made empty, so that every listed name is in both folders after a backup.
    if (createMissing) vb::FileNumber made(path);
    return 0;
}

} // namespace

// Each row holds a name, a failure text, an optional test whether it is due, and the writer; a
// null test means the row is written at every save. The failure texts end in two blanks because
// SaveServerData strings them together in one box. The writers look up their service when called,
// not when the table is built.
const std::vector<SaveRow>& SaveRows() {
    static const std::vector<SaveRow> rows = {
        {"server dungeon", "An error occurred attempting to write the server dungeon file!  ", nullptr,
         [] { return Dungeon().WriteServerDungeon(); }},
        {"Users", "An error occurred attempting to write the Users file!  ", nullptr,
         [] { return Users().monWriteUserFile(); }},
        {"banned Users", "An error occurred attempting to write the banned Users file!  ", nullptr,
         [] { return Users().monWriteBannedUserFile(); }},
        {"Bounties", "An error occurred attempting to write the Bounties file!  ", nullptr,
         [] { return Board().WriteBountiesFile(); }},
        {"Server Messages", "An error occurred attempting to write the Server Messages file!  ", nullptr,
         [] { return Board().WriteMessagesFile(); }},
        {"Guild Log", "An error occurred attempting to write the Guild Log file!  ", nullptr,
         [] { return Board().monWriteGuildLogFile(); }},
        {"Guild Masters", "An error occurred attempting to write the Guild Masters file!  ", nullptr,
         [] { return monWriteGuildMastersFile(); }},
        {"Store", "An error occurred attempting to write the Store file!  ", nullptr,
         [] { return ByCode(qvWriteDataFile(kStoreServerFile)); }},
        {"CStore", "An error occurred attempting to write the CStore file!  ", nullptr,
         [] { return ByCode(qvWriteDataFile(kCompanionStoreServerFile)); }},
        {"Guild Spell", "An error occurred attempting to write the Guild Spell file!  ", nullptr,
         [] { return ByCode(modIpdateGSFile()); }},
        {"library", "An error occurred attempting to close the library file!  ", nullptr,
         [] { return ByCode(qvWriteLibraryFile()); }},
        {"Messages", "An error occurred attempting to write the Messages file!  ",
         [] { return Board().MessagesPending(); }, [] { return Board().monWriteMessageFile(); }},
        {"Transactions", "An error occurred attempting to write the Transactions file!  ",
         [] { return Board().TransfersPending(); }, [] { return Board().monWriteTransactionsFile(); }},
    };
    return rows;
}

// True when no row failed. A row that is not available does not count as a failure, so a save can
// answer true with that file unwritten. An exception, unlike a Failed result, ends the walk: the
// rows after it are not written and the answer is false.
bool SaveServerData() {
    std::string failures;
    try {
        for (const SaveRow& row : SaveRows()) {
            if (row.due && !row.due()) continue;
            const WriteResult result = row.write();
            if (result == WriteResult::Failed) failures += row.failureText;
            // insert().second is true only the first time a name goes in, so repeated saves log
            // each such row once until the state is reset.
            if (result == WriteResult::NotAvailable && Saving().saidNotAvailable.insert(row.name).second)
                AddProcess(std::string("Saving the ") + row.name + " file is not available");
        }
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), kSavePlace));
        return false;
    }
    if (failures.empty()) return true;
    forms::MsgBox(failures, kBoxExclamation, "ERROR!");
    return false;
}

int SaveIntervalMs() {
    const std::string text = vb::Trim(ReadSetting("ServerSaveIntervalMs"));
    int value = 0;
    // The whole text has to be a number: "900 s" parses as 900 but stops at the blank, so the
    // default is used. Empty text and a number too large for an int report an error and end the
    // same way. A value under the least interval also gives the default; it is not raised to the
    // least.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < kLeastSaveIntervalMs)
        return kSaveIntervalMs;
    return value;
}

void RemoveSaveLeftovers() {
    // Each folder has its own error handler, so a failure in the first is reported and the second
    // is still swept.
    for (const std::string& folder : {sysGetFileName(""), Folders().program})
        AnswerOrShowError("modServer:RemoveSaveLeftovers", false, [&] {
            if (!folder.empty() && vb::FolderExists(folder))
                vb::RemoveStaleTemporariesIn(vb::ResolvePath(folder));
            return true;
        });
}

// The first name has a second use: a restore takes its presence in the backup folder as the sign
// that a backup exists. Whatever stands first must therefore be a file that each backup copies.
const std::vector<std::string>& BackupFileNames() {
    static const std::vector<std::string> names = {
        "VEXMORStore.QRN",        "VEXMORCStore.QRN",         "VEXMORGuildLog.QRN",
        "VEXMORGuildMasters.QRN", "VEXMORStoryline.QRN",      "VEXMORNews.QRN",
        "VEXMORNewsIndex.QRN",    "VEXMORGuildSpells.QRN",    "VEXMORHallInfo.QRN",
        "VEXMORLibrary.QRN",      "VEXMORServerMonsters.QRN", "VEXMORServerMaze.QRN",
        "VEXMORMessages.QRN",     "VEXMORTransactions.QRN",   "VEXMORUsers.QRN",
        "VEXMORBounties.QRN",     "VEXMORBannedUsers.QRN",    "VEXMORGuildLogs.QRN",
    };
    return names;
}

// Bounties and Messages are also in BackupFileNames, so these copies need a backup folder of their
// own; in a shared one the two sets would overwrite each other.
const std::vector<std::string>& ServerFolderBackupNames() {
    static const std::vector<std::string> names = {kServerDataFileName, "VEXMORBounties.QRN",
                                                   "VEXMORMessages.QRN"};
    return names;
}

std::optional<std::int64_t> DiskBackupSpace::FreeBytes(const std::string& folder) {
    return vb::FreeDiskSpace(folder);
}

// True only when every copy attempted succeeded; a refused check, a "no" to the question, a failed
// copy and an exception all answer false. A restore sets RestoredFiles before its first copy, so
// one that fails halfway leaves the flag set as well.
bool BackupRestoreServerFiles(bool backup, const std::string& folder) {
    const std::string kind = backup ? "Backup" : "Restore";
    const std::string live = WithSlash(folder);
    // Both folder constants must end with '/', since file names are appended to these paths
    // directly.
    const std::string saved = live + kServerBackupFolder;
    const std::string program = Folders().program;
    const std::string savedProgram = saved + kServerFolderBackup;
    std::vector<std::string> failed;
    try {
        // The outer folder comes first, because the second path lies inside it and MkDir makes one
        // level at a time.
        MakeFolder(saved);
        MakeFolder(savedProgram);
        if (backup) {
            std::int64_t need = 0;
            for (const std::string& name : BackupFileNames())
                need += SizeOf(live + name, true);
            // Missing files of the program folder are not created; they add nothing here and the
            // copy below skips them.
            for (const std::string& name : ServerFolderBackupNames())
                need += SizeOf(program + name, false);
            const auto free = Service<BackupSpace>().FreeBytes(saved);
            // An unknown amount of free space is not taken as enough: the raise goes to the
            // handler at the end, before the server is stopped or a file copied.
            if (!free) vb::Raise(vb::ErrDeviceIo, "The free space of " + saved + " is not available");
            // An exact fit passes: with 1000 bytes needed, 1000 free goes ahead and 999 is
            // refused.
            if (*free < need) {
                forms::MsgBox("There is not enough free space on " + saved +
                                  " to backup the current data files.\r" +
                                  "Free up some disk space!.\rNeed: " + std::to_string(need) +
                                  "\rAvailable: " + std::to_string(*free),
                              kBoxExclamation, "Not enough Free Space!");
                return false;
            }
        } else {
            if (!vb::FileExists(saved + BackupFileNames().front())) {
                forms::MsgBox("Backup files not found in " + saved.substr(0, saved.size() - 1) + "!",
                              kBoxExclamation, "Restore Files");
                return false;
            }
            const int answer = forms::MsgBox("WARNING!\r\rRestoring these backup files will overwrite your "
                                             "current server files. Are you sure "
                                             "you wish to proceed?",
                                             forms::vbYesNo + kBoxQuestion, "Overwrite Files?");
            // Asked while the server still runs, so declining leaves it listening and its files as
            // they were.
            if (answer != forms::vbYes) return false;
        }
        // Comes after every check that can refuse, and nothing below activates the server again.
        if (Service<ServerControl>().Listening()) DeactivateServer();
        // From here on the files on disk no longer match the records in memory.
        if (!backup) RunState().RestoredFiles = true;
        const std::string& from = backup ? live : saved;
        const std::string& to = backup ? saved : live;
        // In a backup the sizing above has already created the missing files, so each name has a
        // source. In a restore, a name absent from the backup folder is reported as not copied.
        failed = CopyFiles(BackupFileNames(), from, to, false);
        const auto programFailed = CopyFiles(ServerFolderBackupNames(), backup ? program : savedProgram,
                                             backup ? savedProgram : program, true);
        // Called even when some copies failed, since others may already have replaced their files.
        if (!backup) Board().FilesRestored();
        failed.insert(failed.end(), programFailed.begin(), programFailed.end());
        if (!failed.empty()) {
            std::string names;
            for (const std::string& name : failed)
                names += (names.empty() ? "" : ", ") + name;
            forms::MsgBox(kind + " of Server Data files failed!  These files could not be copied: " + names +
                              ".",
                          kBoxExclamation, kind + " Game Files");
            return false;
        }
        WriteSetting("LastServerBackup", LogDateTime());
        forms::MsgBox(kind + " of Server Data files successful!", kInformation, kind + " Game Files");
        return true;
    } catch (const std::exception& error) {
        // Errors from making folders, measuring and deactivating end here too; a file that fails
        // to copy does not, as CopyFiles catches it.
        forms::MsgBox("Error '" + AsRuntimeError(error).description() +
                          "' occurred while attempting to Backup/Restore Server Files!",
                      kBoxExclamation, "Error!");
        return false;
    }
}

} // namespace vx::server

namespace vx {
VX_DEFINE_SERVICE(server::BackupSpace, server::BackupSpace)
VX_GAME_STATE_PART(Session, App, "server saving", server::ResetSavingState)
} // namespace vx
