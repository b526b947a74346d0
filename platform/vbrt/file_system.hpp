// Internal helpers of the file and folder layer: system errors as run-time errors,
// whole writes and the replace-by-rename of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace vb::detail {

// Raises the run-time error that matches a system error number; a missing entry
// raises `missing` (File not found or Path not found, as the caller knows best).
[[noreturn]] void RaiseSystemError(int err, int missing);

// Writes all bytes at a byte offset; raises on failure (Disk full, Device I/O error...).
void WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::int64_t offset);
// Reads up to `size` bytes at an offset; returns how many there were.
std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::int64_t offset);

// Makes a temporary file in the folder of `path`, lets `fill` write it, flushes it to
// disk, gives it `mode` and renames it over `path`, then flushes the folder. On any
// failure the temporary file is removed and `path` is untouched. Returns the open
// descriptor of the new file (read/write), which the caller owns.
// Temporary files a dead writer of `path` left are removed first.
int ReplaceFile(const std::string& path, mode_t mode, const std::function<void(int fd)>& fill);
// The permissions a new file gets: 0666 less the process's umask.
mode_t NewFileMode();

// The folder part of a path (without its last separator; "." when there is none) and
// the last component.
std::string FolderOf(const std::string& path);
std::string LastComponent(const std::string& path);

} // namespace vb::detail
