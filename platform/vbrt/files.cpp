/*
 * Implements numbered binary file access, where an open number holds a descriptor, an in-memory
 * image or both. While an image is present, reads and writes go to it, and the disk file stays as
 * it was until WriteFileAtomically replaces it whole and drops the image. The numeric getters and
 * putters reduce to ReadAt and WriteAt, which share the stored position and the end-of-file flag.
 * AppendAndSync and WriteOwnerOnlyFile work by path and leave the table alone. The table and the
 * version counter are plain statics without a lock, so calls belong on one thread.
 */
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/owner_only_file.hpp"

#include <algorithm>

#include "platform/vbrt/file_group.hpp"
#include "platform/vbrt/file_system.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {
namespace {

// One file number's state. With an image, fd is only the disk file behind it; with fd at -1, the
// image holds content that has no file yet.
struct OpenFile {
    std::string path;
    int fd = -1;
    bool readOnly = false;
    // The file's identity for IsPathOpen; set again after a replacement, since the rename brings
    // in a new inode.
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<std::vector<std::uint8_t>> image;
    std::uint64_t imageVersion = 0;
    std::int64_t position = 1; // the next byte, counted from 1
    bool eof = false;

    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

// The program's file numbers; index 0 is unused.
std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1>& Table() {
    static std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> table;
    return table;
}

// Counted across all files, so two images are not given the same number here; starting at 1 leaves
// 0 free for MemoryImageVersion's answer without an image.
std::uint64_t NewImageVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

OpenFile& Opened(int fn) {
    if (fn < 1 || fn > kMaxFileNumber || !Table()[static_cast<std::size_t>(fn)]) Raise(ErrBadFileNumber);
    return *Table()[static_cast<std::size_t>(fn)];
}

// Position 0 means the current position, so callers that pass 0 read or write in sequence.
std::int64_t StartOf(OpenFile& f, std::int64_t pos) {
    if (pos < 0) Raise(ErrBadRecordNumber);
    return pos == 0 ? f.position : pos;
}

std::int64_t Length(const OpenFile& f) {
    if (f.image) return static_cast<std::int64_t>(f.image->size());
    if (f.fd < 0) return 0;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
    return st.st_size;
}

void Remember(OpenFile& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) == 0) {
        f.device = st.st_dev;
        f.inode = st.st_ino;
    }
}

// Reading 4 bytes at position 9 of a 10-byte image copies 2, fills 2 with zeros, sets eof and
// leaves the position at 13.
void ReadAt(OpenFile& f, std::int64_t pos, std::uint8_t* out, std::size_t count) {
    const std::int64_t start = StartOf(f, pos);
    const std::int64_t offset = start - 1;
    std::size_t got = 0;
    if (f.image) {
        const auto size = static_cast<std::int64_t>(f.image->size());
        if (offset < size) {
            got = std::min(count, static_cast<std::size_t>(size - offset));
            // A read of 0 bytes may come with no buffer at all (an empty vector's data).
            if (got > 0) std::memcpy(out, f.image->data() + offset, got);
        }
    } else if (f.fd >= 0 && count > 0) {
        got = detail::ReadUpTo(f.fd, out, count, offset);
    }
    if (count > got) std::memset(out + got, 0, count - got);
    // Only a read that runs short sets this; one that ends exactly on the last byte does not.
    f.eof = got < count;
    f.position = start + static_cast<std::int64_t>(count);
}

void WriteAt(OpenFile& f, std::int64_t pos, const std::uint8_t* data, std::size_t count) {
    const std::int64_t start = StartOf(f, pos);
    const std::int64_t offset = start - 1;
    if (f.image) {
        // Writing 2 bytes at position 6 of a 3-byte image gives end = 7: the image grows to 7
        // bytes, and positions 4 and 5 read as zero.
        const auto end = static_cast<std::size_t>(offset) + count;
        if (f.image->size() < end) f.image->resize(end, 0);
        if (count > 0) std::memcpy(f.image->data() + offset, data, count);
        f.imageVersion = NewImageVersion();
    } else {
        // Checked only for the disk file: the image of a read-only file may still be changed, but
        // WriteFileAtomically refuses to write it back.
        if (f.readOnly) Raise(ErrPathFileAccess);
        detail::WriteAll(f.fd, data, count, offset);
    }
    f.eof = false;
    f.position = start + static_cast<std::int64_t>(count);
}

// Assembles the bytes lowest first whatever the machine's own order: 34 12 in the file gives
// hexadecimal 1234.
template <class U> U GetUnsigned(int fn, std::int64_t pos) {
    std::array<std::uint8_t, sizeof(U)> bytes{};
    ReadAt(Opened(fn), pos, bytes.data(), bytes.size());
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>(v | static_cast<U>(U{bytes[i]} << (8 * i)));
    return v;
}

template <class U> void PutUnsigned(int fn, std::int64_t pos, U v) {
    std::array<std::uint8_t, sizeof(U)> bytes{};
    for (std::size_t i = 0; i < sizeof(U); ++i)
        bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    WriteAt(Opened(fn), pos, bytes.data(), bytes.size());
}

} // namespace

// Reserves nothing: two calls without an open between them return the same number.
int FreeFile() {
    for (int fn = 1; fn <= 255; ++fn)
        if (!Table()[static_cast<std::size_t>(fn)]) return fn;
    Raise(ErrTooManyFiles);
}

namespace {

// The table slot is filled last, so a call that raises leaves the number free.
void Open(int fn, const std::string& path, bool createNow) {
    if (fn < 1 || fn > kMaxFileNumber) Raise(ErrBadFileNumber);
    if (Table()[static_cast<std::size_t>(fn)]) Raise(ErrFileAlreadyOpen);
    std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved.back() == '/') Raise(ErrPathFileAccess);
    if (detail::LastComponent(resolved).find_first_of("*?") != std::string::npos) Raise(ErrBadFileNumber);
    auto f = std::make_unique<OpenFile>();
    struct stat st {};
    // A file an open file group replaced reads as its staged copy until the group commits.
    const std::string staged = detail::StagedCopyToOpen(resolved);
    const std::string& onDisk = staged.empty() ? resolved : staged;
    // Only a plainly missing file takes this branch; other stat errors fall through to open, which
    // reports them.
    if (!createNow && staged.empty() && ::stat(resolved.c_str(), &st) != 0 && errno == ENOENT) {
        // Not there yet: the content lives in memory until it is renamed into place whole.
        const std::string folder = detail::FolderOf(resolved);
        if (::stat(folder.c_str(), &st) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
        if (!S_ISDIR(st.st_mode)) Raise(ErrPathNotFound);
        f->image.emplace();
        f->path = std::move(resolved);
        Table()[static_cast<std::size_t>(fn)] = std::move(f);
        return;
    }
    f->fd = ::open(onDisk.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f->fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // As the language does without an access clause: read/write, else read only.
        f->fd = ::open(onDisk.c_str(), O_RDONLY | O_CLOEXEC);
        f->readOnly = true;
    }
    if (f->fd < 0) detail::RaiseSystemError(errno, ErrPathNotFound);
    if (::fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) Raise(ErrPathFileAccess);
    // The target's own path is kept even when a staged copy was opened, so a later replacement
    // starts from the target's name. onDisk may refer to resolved, hence the move only after its
    // last use.
    f->path = std::move(resolved);
    Remember(*f);
    Table()[static_cast<std::size_t>(fn)] = std::move(f);
}

} // namespace

void OpenBinary(int fn, const std::string& path) {
    Open(fn, path, true);
}

void OpenBinaryForReplace(int fn, const std::string& path) {
    Open(fn, path, false);
}

bool IsOnDisk(int fn) {
    return Opened(fn).fd >= 0;
}

// Closing an unused number is no error. An image not yet written to disk is lost with the slot.
void CloseFile(int fn) {
    if (fn < 1 || fn > kMaxFileNumber) Raise(ErrBadFileNumber);
    Table()[static_cast<std::size_t>(fn)].reset();
}

void CloseAllFiles() {
    for (auto& f : Table())
        f.reset();
}

bool IsFileOpen(int fn) {
    return fn >= 1 && fn <= kMaxFileNumber && Table()[static_cast<std::size_t>(fn)];
}

// Compares device and inode, so another spelling or a hard link also matches; a file held only in
// memory is not found.
bool IsPathOpen(const std::string& path) {
    struct stat st {};
    if (::stat(ResolvePath(path).c_str(), &st) != 0) return false;
    for (const auto& f : Table())
        if (f && f->fd >= 0 && f->device == st.st_dev && f->inode == st.st_ino) return true;
    return false;
}

std::int64_t Lof(int fn) {
    return Length(Opened(fn));
}

std::int64_t Loc(int fn) {
    return Opened(fn).position;
}

void SeekFile(int fn, std::int64_t pos) {
    OpenFile& f = Opened(fn);
    // Here 0 is refused, not read as the current position. Going past the end is allowed.
    if (pos < 1) Raise(ErrBadRecordNumber);
    f.position = pos;
    f.eof = false;
}

bool EofFile(int fn) {
    return Opened(fn).eof;
}

std::vector<std::uint8_t> GetBytes(int fn, std::int64_t pos, std::size_t count) {
    OpenFile& f = Opened(fn);
    std::vector<std::uint8_t> bytes;
    try {
        if (f.image) {
            // Copied straight out of the image, never zero-filled first; only bytes past its
            // end read as zeros.
            const std::int64_t start = StartOf(f, pos);
            const auto offset = static_cast<std::size_t>(start - 1);
            const std::size_t size = f.image->size();
            const std::size_t got = offset < size ? std::min(count, size - offset) : 0;
            bytes.reserve(count);
            // With nothing to copy the iterator stays at the beginning, since an offset past the
            // end would make an invalid one.
            const auto from = f.image->begin() + static_cast<std::ptrdiff_t>(got > 0 ? offset : 0);
            bytes.assign(from, from + static_cast<std::ptrdiff_t>(got));
            bytes.resize(count);
            f.eof = got < count;
            f.position = start + static_cast<std::int64_t>(count);
            return bytes;
        }
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        Raise(ErrOutOfMemory);
    }
    ReadAt(f, pos, bytes.data(), count);
    return bytes;
}

void PutBytes(int fn, std::int64_t pos, std::span<const std::uint8_t> bytes) {
    WriteAt(Opened(fn), pos, bytes.data(), bytes.size());
}

std::uint8_t GetByte(int fn, std::int64_t pos) {
    return GetUnsigned<std::uint8_t>(fn, pos);
}
void PutByte(int fn, std::int64_t pos, std::uint8_t v) {
    PutUnsigned(fn, pos, v);
}

// The unsigned value is reinterpreted as signed: FF FF gives -1.
std::int16_t GetInteger(int fn, std::int64_t pos) {
    return static_cast<std::int16_t>(GetUnsigned<std::uint16_t>(fn, pos));
}
void PutInteger(int fn, std::int64_t pos, std::int16_t v) {
    PutUnsigned(fn, pos, static_cast<std::uint16_t>(v));
}

std::int32_t GetLong(int fn, std::int64_t pos) {
    return static_cast<std::int32_t>(GetUnsigned<std::uint32_t>(fn, pos));
}
void PutLong(int fn, std::int64_t pos, std::int32_t v) {
    PutUnsigned(fn, pos, static_cast<std::uint32_t>(v));
}

float GetSingle(int fn, std::int64_t pos) {
    return std::bit_cast<float>(GetUnsigned<std::uint32_t>(fn, pos));
}
void PutSingle(int fn, std::int64_t pos, float v) {
    PutUnsigned(fn, pos, std::bit_cast<std::uint32_t>(v));
}

double GetDouble(int fn, std::int64_t pos) {
    return std::bit_cast<double>(GetUnsigned<std::uint64_t>(fn, pos));
}
void PutDouble(int fn, std::int64_t pos, double v) {
    PutUnsigned(fn, pos, std::bit_cast<std::uint64_t>(v));
}

std::int64_t GetCurrency(int fn, std::int64_t pos) {
    return static_cast<std::int64_t>(GetUnsigned<std::uint64_t>(fn, pos));
}
void PutCurrency(int fn, std::int64_t pos, std::int64_t v) {
    PutUnsigned(fn, pos, static_cast<std::uint64_t>(v));
}

// Stored as a 2-byte Integer: any value but 0 reads as true, and true is written as -1, bytes FF
// FF.
bool GetBoolean(int fn, std::int64_t pos) {
    return GetInteger(fn, pos) != 0;
}
void PutBoolean(int fn, std::int64_t pos, bool v) {
    PutInteger(fn, pos, v ? -1 : 0);
}

double GetDate(int fn, std::int64_t pos) {
    return GetDouble(fn, pos);
}
void PutDate(int fn, std::int64_t pos, double v) {
    PutDouble(fn, pos, v);
}

std::string GetText(int fn, std::int64_t pos, std::size_t n) {
    const auto bytes = GetBytes(fn, pos, n);
    return std::string(bytes.begin(), bytes.end());
}

void PutText(int fn, std::int64_t pos, std::string_view bytes) {
    WriteAt(Opened(fn), pos, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Leaves the position and the eof flag alone, unlike GetBytes.
std::vector<std::uint8_t> ReadAllBytes(int fn) {
    OpenFile& f = Opened(fn);
    if (f.image) return *f.image;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Length(f)));
    // Trims the vector if the file gave fewer bytes than its length promised.
    bytes.resize(detail::ReadUpTo(f.fd, bytes.data(), bytes.size(), 0));
    return bytes;
}

void ReadAllBytesInto(int fn, std::vector<std::uint8_t>& out) {
    OpenFile& f = Opened(fn);
    if (f.image) {
        out.assign(f.image->begin(), f.image->end());
        return;
    }
    out.resize(static_cast<std::size_t>(Length(f)));
    out.resize(detail::ReadUpTo(f.fd, out.data(), out.size(), 0));
}

void UseMemoryImage(int fn, std::vector<std::uint8_t> image) {
    OpenFile& f = Opened(fn);
    f.image = std::move(image);
    f.imageVersion = NewImageVersion();
}

std::uint64_t MemoryImageVersion(int fn) {
    const OpenFile& f = Opened(fn);
    return f.image ? f.imageVersion : 0;
}

bool HasMemoryImage(int fn) {
    return Opened(fn).image.has_value();
}

const std::vector<std::uint8_t>& MemoryImage(int fn) {
    OpenFile& f = Opened(fn);
    if (!f.image) Raise(ErrBadFileMode);
    return *f.image;
}

// Looks at the disk file even when an image hides it, and leaves the position and the eof flag
// alone.
bool DiskContentEquals(int fn, std::span<const std::uint8_t> bytes) {
    OpenFile& f = Opened(fn);
    if (f.fd < 0) return false; // not written yet
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
    if (static_cast<std::uint64_t>(st.st_size) != bytes.size()) return false;
    // Compared a block at a time: the file can be large and this runs on every reseal.
    std::array<std::uint8_t, 64 * 1024> block{};
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t want = std::min(block.size(), bytes.size() - at);
        if (detail::ReadUpTo(f.fd, block.data(), want, static_cast<std::int64_t>(at)) != want) return false;
        if (!std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(want),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return false;
        at += want;
    }
    return true;
}

// With fd at -1 fstat fails and the answer is false. A start longer than the file also gives
// false, because the read comes up short.
bool DiskHolds(int fn, std::int64_t size, std::span<const std::uint8_t> start) {
    OpenFile& f = Opened(fn);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || st.st_size != size) return false;
    std::vector<std::uint8_t> disk(start.size());
    return detail::ReadUpTo(f.fd, disk.data(), disk.size(), 0) == disk.size() &&
           std::equal(disk.begin(), disk.end(), start.begin());
}

std::vector<std::uint8_t> TakeMemoryImage(int fn) {
    OpenFile& f = Opened(fn);
    if (!f.image) return ReadAllBytes(fn);
    // Moved, not copied; afterwards reads go to the disk file, or to an empty image when there is
    // none.
    std::vector<std::uint8_t> image = std::move(*f.image);
    f.image.reset();
    if (f.fd < 0) f.image.emplace(); // nothing on disk yet: the content is empty
    return image;
}

void WriteFileAtomically(int fn, std::span<const std::uint8_t> bytes) {
    OpenFile& f = Opened(fn);
    if (f.readOnly) Raise(ErrPathFileAccess);
    mode_t mode = 0;
    if (f.fd >= 0) {
        struct stat st {};
        if (::fstat(f.fd, &st) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
        mode = st.st_mode & 07777;
    } else {
        mode = detail::NewFileMode();
    }
    // A failure raises here with the old descriptor and image still in place. The image is dropped
    // only after the write, so bytes may be a view of it.
    const int fd = detail::ReplaceFile(
        f.path, mode, [&](int out) { detail::WriteAll(out, bytes.data(), bytes.size(), 0); });
    if (f.fd >= 0) ::close(f.fd);
    f.fd = fd;
    f.image.reset();
    f.eof = false;
    Remember(f);
}

// ReplaceFile sets the mode before the rename, so the path does not show the new content with
// wider permissions. While a file group is open, the content goes to a staged copy like other
// replacements.
void WriteOwnerOnlyFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = detail::ReplaceFile(
        path, S_IRUSR | S_IWUSR, [&](int out) { detail::WriteAll(out, bytes.data(), bytes.size(), 0); });
    ::close(fd);
}

// Keeps the first `end` bytes, appends the tail, then overwrites the beginning with head. With end
// 100, a 130-byte file and a 20-byte tail, the file is cut to 100 and grows to 120. Writes in
// place, outside any file group.
void AppendAndSync(const std::string& path, std::int64_t end, std::span<const std::uint8_t> tail,
                   std::span<const std::uint8_t> head) {
    if (end < 0) Raise(ErrBadRecordNumber);
    // Asked before the open, which would create the file.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) detail::RaiseSystemError(errno, ErrPathNotFound);
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
        if (end > st.st_size) Raise(ErrBadRecordNumber);
        if (end < st.st_size && ::ftruncate(fd, static_cast<off_t>(end)) != 0)
            detail::RaiseSystemError(errno, ErrDeviceIo);
        detail::WriteAll(fd, tail.data(), tail.size(), end);
        // The tail must be on the disk before the head changes, or a crash could leave a new head
        // in front of a missing tail.
        if (::fsync(fd) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
        if (!head.empty()) {
            detail::WriteAll(fd, head.data(), head.size(), 0);
            if (::fsync(fd) != 0) detail::RaiseSystemError(errno, ErrDeviceIo);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (existed) return;
    // A new file's name reaches the disk with its folder.
    if (const int dir = ::open(detail::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string FilePath(int fn) {
    return Opened(fn).path;
}

// If opening raises, the destructor does not run, and nothing needs closing because Open left the
// slot empty.
FileNumber::FileNumber(const std::string& path, Creation creation) : fn_(FreeFile()) {
    if (creation == Creation::OnReplace)
        OpenBinaryForReplace(fn_, path);
    else
        OpenBinary(fn_, path);
}

FileNumber::~FileNumber() {
    Close();
}

// Setting fn_ to 0 makes a second call, or the destructor after it, do nothing.
void FileNumber::Close() {
    if (fn_ != 0 && IsFileOpen(fn_)) CloseFile(fn_);
    fn_ = 0;
}

} // namespace vb
