// Binary files by file number, as the language opens them: positions count from 1 and
// position 0 means the current position; a read past the end gives zeros (and sets
// EOF), a write past the end extends the file (skipped bytes read back as 0). Values
// are little-endian; a Boolean is stored as -1/0. A file can be switched to a memory
// image (sealed files work on their plain bytes in memory) and replaced on disk as a
// whole. Failures raise the numbered run-time errors: 52 Bad file name or number,
// 55 File already open, 63 Bad record number, 67 Too many files, 75 Path/File access
// error (also for writing a file that could only be opened for reading), 76 Path not
// found, 61 Disk full.
#pragma once

#include "platform/vbrt/folders.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

inline constexpr int kMaxFileNumber = 511;

// The lowest unused file number of 1..255 (Too many files when there is none).
int FreeFile();
// Opens a file for binary reading and writing, creating it when missing; a file that
// may only be read is opened for reading. File numbers run from 1 to 511.
void OpenBinary(int fn, const std::string& path);
// Opens like OpenBinary, but a missing file is not created: it starts as an empty
// memory image and first appears on disk, whole, when WriteFileAtomically renames its
// content into place. Closed unwritten, it leaves nothing behind. The folder must exist.
void OpenBinaryForReplace(int fn, const std::string& path);
// False while a file opened by OpenBinaryForReplace has not been written yet.
bool IsOnDisk(int fn);
// Closing a number that is not open does nothing; a memory image is dropped unwritten.
void CloseFile(int fn);
void CloseAllFiles();
bool IsFileOpen(int fn);
// True when a file number has the path's file open.
bool IsPathOpen(const std::string& path);

std::int64_t Lof(int fn);
// The current position: where the next Get or Put without a position begins.
std::int64_t Loc(int fn);
void SeekFile(int fn, std::int64_t pos);
// True once the last read ran past the end of the file.
bool EofFile(int fn);

std::vector<std::uint8_t> GetBytes(int fn, std::int64_t pos, std::size_t count);
void PutBytes(int fn, std::int64_t pos, std::span<const std::uint8_t> bytes);

std::uint8_t GetByte(int fn, std::int64_t pos = 0);
void PutByte(int fn, std::int64_t pos, std::uint8_t v);
std::int16_t GetInteger(int fn, std::int64_t pos = 0);
void PutInteger(int fn, std::int64_t pos, std::int16_t v);
std::int32_t GetLong(int fn, std::int64_t pos = 0);
void PutLong(int fn, std::int64_t pos, std::int32_t v);
float GetSingle(int fn, std::int64_t pos = 0);
void PutSingle(int fn, std::int64_t pos, float v);
double GetDouble(int fn, std::int64_t pos = 0);
void PutDouble(int fn, std::int64_t pos, double v);
// Currency as its raw value (the amount times 10,000).
std::int64_t GetCurrency(int fn, std::int64_t pos = 0);
void PutCurrency(int fn, std::int64_t pos, std::int64_t v);
// Any non-zero value reads as true; true is written as -1.
bool GetBoolean(int fn, std::int64_t pos = 0);
void PutBoolean(int fn, std::int64_t pos, bool v);
double GetDate(int fn, std::int64_t pos = 0);
void PutDate(int fn, std::int64_t pos, double v);
// Raw bytes of a text, no length.
std::string GetText(int fn, std::int64_t pos, std::size_t n);
void PutText(int fn, std::int64_t pos, std::string_view bytes);

// The whole content of the file's current backing (the memory image when it has one).
std::vector<std::uint8_t> ReadAllBytes(int fn);
// The same into `out`, whose memory is reused when it has room (no fresh pages to fault in).
void ReadAllBytesInto(int fn, std::vector<std::uint8_t>& out);
// From now on Get/Put/Lof of fn work on `image`; the disk file is left as it is.
void UseMemoryImage(int fn, std::vector<std::uint8_t> image);
bool HasMemoryImage(int fn);
// The memory image (Bad file mode, 54, when the file has none).
const std::vector<std::uint8_t>& MemoryImage(int fn);
// Moves the memory image out (the file goes back to its disk content); without an
// image, the disk content as ReadAllBytes gives it.
std::vector<std::uint8_t> TakeMemoryImage(int fn);
// A number that changes whenever the memory image is replaced or written to, never the same
// for two images; 0 without an image. A caller that noted it knows whether anything changed.
std::uint64_t MemoryImageVersion(int fn);
// True when the file on disk (not its memory image) holds exactly these bytes.
bool DiskContentEquals(int fn, std::span<const std::uint8_t> bytes);
// True when the file on disk (not its memory image) has `size` bytes and begins with `start`.
bool DiskHolds(int fn, std::int64_t size, std::span<const std::uint8_t> start);
// Writes the bytes to a temporary file in the same folder, flushes it to disk and
// renames it over the file's path; fn then goes on with the new content on disk (any
// memory image is dropped). A failure leaves the old file as it was.
void WriteFileAtomically(int fn, std::span<const std::uint8_t> bytes);
// The path the file was opened with, as found on disk.
std::string FilePath(int fn);

// A file number owned for one scope: taken from FreeFile and opened on construction,
// closed on every way out, so a failure between open and close never leaks a number.
class FileNumber {
  public:
    enum class Creation { Now, OnReplace };
    explicit FileNumber(const std::string& path, Creation creation = Creation::Now);
    ~FileNumber();
    FileNumber(const FileNumber&) = delete;
    FileNumber& operator=(const FileNumber&) = delete;

    int get() const { return fn_; }
    void Close();

  private:
    int fn_;
};

} // namespace vb
