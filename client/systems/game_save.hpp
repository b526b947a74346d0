// Saving the loaded system's game data, and the two backup sets of a system's live files
// (Backup/ made on request, AutoBackup/ made at start) with their restore.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

// Brings every data file of the loaded system up to date. 0 done or not needed; non-zero
// when a step failed (after its message). SaveNeeded is cleared only once every file was
// written, so a failed save is tried again by the next one.
int QVSaveGameData(bool showProgress, bool force = false);

// The live files of a backup set, in the order they are copied.
extern const std::array<const char*, 28> kBackupFiles;

// Backs up (`backup`) or restores the live files of the system in `folder` (a full path)
// to or from its Backup/ set, or its AutoBackup/ set with `automatic`. True when every
// present file was copied; false when refused, cancelled or when any copy failed (the
// Last* values then stay as they were).
bool BackupRestoreGameFiles(bool backup, const std::string& folder, bool automatic = false);

// The file's length in bytes; 0 when it is missing or cannot be measured.
std::int64_t GetFileLength(const std::string& path);

} // namespace vx
