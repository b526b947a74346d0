// Saving and backup of the server's files. SaveServerData runs one ordered table of writers
// and reports every failure in one box; a writer whose records this program does not keep
// says "not available" once in the process log instead. A backup copies the world files of
// the game system's folder into its "Backup" folder, and the server folder's settings,
// bounties and billboard messages into "Backup/Server"; a restore copies them back. Every
// file not copied is named, and the run then fails instead of reporting success.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/foundation/service_slot.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kServerBackupFolder = "Backup/";
// Inside the backup folder: the copies of the server folder's own files.
inline constexpr const char* kServerFolderBackup = "Server/";

// One writer of the save pass.
struct SaveRow {
    // What "not available" and the failure text name.
    const char* name;
    const char* failureText;
    // Null: the row always runs; else it runs only when this says so.
    bool (*due)();
    WriteResult (*write)();
};
const std::vector<SaveRow>& SaveRows();

// Writes every server file; false after the "ERROR!" box, or after an error that ended the pass.
bool SaveServerData();

// The monitor timer's interval: the registry text value ServerSaveIntervalMs when it holds a
// whole number of at least kLeastSaveIntervalMs, else a minute.
inline constexpr int kSaveIntervalMs = 60000;
inline constexpr int kLeastSaveIntervalMs = 100;
int SaveIntervalMs();

// Removes what saves that were stopped left (their temporary files no live writer holds) in
// the game system's folder and the server's data folder; start-up runs it before reading.
void RemoveSaveLeftovers();

// The world files of the game system's folder a backup copies, in their order.
const std::vector<std::string>& BackupFileNames();
// The server folder's files a backup copies.
const std::vector<std::string>& ServerFolderBackupNames();

// Free space where the backup goes; none when it cannot be had.
class BackupSpace {
  public:
    virtual ~BackupSpace() = default;
    virtual std::optional<std::int64_t> FreeBytes(const std::string&) { return std::nullopt; }
};

// The free space of the file system that holds the folder.
class DiskBackupSpace : public BackupSpace {
  public:
    std::optional<std::int64_t> FreeBytes(const std::string& folder) override;
};

// Backs up (`backup`) or restores the server files of the game system folder `folder`; true
// when every file was copied and the success box shown. After a restore the program must end
// without saving, or the restored files would be overwritten: RunState().RestoredFiles says so.
bool BackupRestoreServerFiles(bool backup, const std::string& folder);

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::BackupSpace);
} // namespace vx
