// Paths, folder listings and whole-file operations of the runtime. Paths may use '\'
// or '/' as separator; an existing file or folder is found without regard to case in
// every component when the exact name is missing, and new names are taken as written.
// Path bytes go to the system unchanged. Names starting with '.' count as hidden.
// Failures raise the numbered run-time errors (53 File not found, 58 File already
// exists, 75 Path/File access error, 76 Path not found, ...).
#pragma once

#include "platform/vbrt/conversions.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// Attribute filters of Dir: normal files are always listed; hidden files and
// folders only when asked for.
enum DirAttributes : int { DirNormal = 0, DirHidden = 2, DirSystem = 4, DirDirectory = 16 };

// The path with '/' separators and the on-disk spelling of every existing component;
// components from the first missing one on stay as written. A trailing separator stays.
std::string ResolvePath(const std::string& path);

// Wildcard match without regard to case: '*' any run of characters, '?' exactly one;
// a pattern ending in ".*" also matches names without an extension ("*.*" matches all).
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The names (without folder) of the entries that match the pattern's last component
// in its folder, sorted without regard to case; a pattern ending in a separator lists
// the whole folder. A missing folder gives an empty list.
std::vector<std::string> Dir(const std::string& pattern, int attributes = DirNormal);

// True when a normal file matches the path (wildcards allowed); never raises.
bool FileExists(const std::string& path);
// The length in bytes of a file (File not found when missing).
std::int64_t FileLen(const std::string& path);
// True when the path names a folder that can be entered; never raises.
bool FolderExists(const std::string& path);

// Deletes the normal files that match the pattern (File not found when none does,
// Path/File access error when one of them is open).
void Kill(const std::string& pattern);
void MkDir(const std::string& path);
// Removes an empty folder.
void RmDir(const std::string& path);
// Copies a file, replacing the destination as a whole (it is never left half
// written); the copy keeps the source's modification time.
void FileCopy(const std::string& source, const std::string& destination);
// Renames or moves a file or folder; the new name must not exist.
void Name(const std::string& oldPath, const std::string& newPath);
// Renames a file onto `newPath` in one step: a file already there (found in any case) is
// replaced whole, so the name always holds the old file or the new one. Not flushed.
void NameReplacing(const std::string& oldPath, const std::string& newPath);
// Gives an existing file a second name in its file system (the content is shared, not
// copied); raises when the file system keeps one name a file or the name is taken.
void LinkFile(const std::string& existingPath, const std::string& newPath);
// Flushes a file's content, or a folder's list of names, to the disk.
void FlushToDisk(const std::string& path);
// The local date and time of the last change of a file or folder.
Date FileDateTime(const std::string& path);
// Bytes free for the user on the file system that holds the path.
std::int64_t FreeDiskSpace(const std::string& path);

} // namespace vb
