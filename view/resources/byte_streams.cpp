/*
 * Serves byte ranges with 32-bit offsets from memory or from an open file. Reads of a range pass
 * InRange first and then go to memcpy or to ReadFully, whose positioned reads leave no shared file
 * position to disturb. File sources begin with OpenForReading and FileSize32, which turn away
 * special files and sizes past 32 bits. A window either points into its parent's memory and holds
 * the parent, or, for a file source, is a copy read at once. On the output side, a memory sink
 * collects bytes until SaveToFile writes them in one go, while a file sink writes at the given
 * offset immediately.
 */
#include "view/resources/byte_streams.hpp"

#include "view/engine/error_box.hpp"
#include "view/resources/path_utils.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxv {
namespace {

// Regular files only: a pipe or device of the name must not block or feed us forever.
int OpenForReading(const std::string& path) {
    if (path.empty()) return -1;
    // The type is known only after the open, so O_NONBLOCK is needed to keep a FIFO without a
    // writer from stalling here. Testing the descriptor instead of the path makes sure the file
    // checked is the file read.
    const int fd = ::open(ResolveExistingPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// The file's size; false for a failed query or a size a 32-bit offset cannot reach.
bool FileSize32(int fd, std::uint32_t& size) {
    struct stat st;
    // On failure `size` is left untouched, so callers set it to 0 beforehand.
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > 0xFFFFFFFFLL) return false;
    size = static_cast<std::uint32_t>(st.st_size);
    return true;
}

bool InRange(std::uint32_t offset, std::uint32_t length, std::uint32_t size) {
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32
    // bits and pass. Length 0 at the very end is in range.
    return std::uint64_t{offset} + length <= size;
}

} // namespace

bool ReadFully(int fd, std::uint64_t offset, void* destination, std::size_t length) {
    auto* p = static_cast<std::uint8_t*>(destination);
    // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped. A
    // signal only causes a retry; end of file before the last byte is a failure, with the
    // destination perhaps partly filled.
    while (length > 0) {
        const ssize_t n = ::pread(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFully(int fd, std::uint64_t offset, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for callers that report it.
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Works only for sources whose bytes are in memory. The window keeps a raw pointer, so the
// parent's bytes must not be resized while it lives; holding the parent prevents only its
// destruction.
bool ByteSource::OpenWindow(std::uint32_t offset, RefHandle<ByteSource>& window, std::uint32_t length) {
    const std::uint8_t* data = GetData();
    if (!data || !InRange(offset, length, GetSize())) return false;
    window = RefHandle<ByteSource>(new ByteWindow(RefHandle<ByteSource>(this), data + offset, length));
    return true;
}

RefHandle<MemoryByteSource> MemoryByteSource::FromFile(const std::string& path) {
    RefHandle<MemoryByteSource> source = MakeRef<MemoryByteSource>();
    const int fd = OpenForReading(path);
    if (fd < 0) return source;
    std::uint32_t size = 0;
    if (FileSize32(fd, size) && size != 0) {
        source->bytes_.resize(size);
        // Partly read contents are dropped, so the source reports itself as not open instead of
        // passing off a fragment.
        if (!ReadFully(fd, 0, source->bytes_.data(), size)) source->bytes_.clear();
    }
    ::close(fd);
    return source;
}

RefHandle<MemoryByteSource> MemoryByteSource::FromFileRange(const std::string& path, std::uint32_t offset,
                                                            std::uint32_t length) {
    RefHandle<MemoryByteSource> source = MakeRef<MemoryByteSource>();
    const int fd = OpenForReading(path);
    if (fd < 0) return source;
    std::uint32_t size = 0;
    // The range must lie within the file: a damaged directory cannot make us allocate more.
    if (FileSize32(fd, size) && length != 0 && InRange(offset, length, size)) {
        source->bytes_.resize(length);
        if (!ReadFully(fd, offset, source->bytes_.data(), length)) source->bytes_.clear();
    }
    ::close(fd);
    return source;
}

bool MemoryByteSource::ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) {
    if (!InRange(offset, length, GetSize())) return false;
    // An empty vector may give a null pointer, which memcpy must not receive even for length 0.
    if (length) std::memcpy(destination, bytes_.data() + offset, length);
    return true;
}

FileByteSource::FileByteSource(const std::string& path) : fd_(OpenForReading(path)) {
    // With size 0 the source counts as not open, though the descriptor stays held until
    // destruction.
    if (fd_ >= 0 && !FileSize32(fd_, size_)) size_ = 0;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) {
    // A short read is a failure: callers rely on having every byte they asked for.
    return fd_ >= 0 && InRange(offset, length, size_) && ReadFully(fd_, offset, destination, length);
}

bool FileByteSource::OpenWindow(std::uint32_t offset, RefHandle<ByteSource>& window, std::uint32_t length) {
    RefHandle<MemoryByteSource> memory = MakeRef<MemoryByteSource>();
    memory->Array().resize(length);
    const bool ok = ReadAt(offset, memory->Array().data(), length);
    // The window is set even when the read fails, so only the return value tells whether its bytes
    // are valid.
    window = memory;
    return ok;
}

bool ByteWindow::ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) {
    if (!InRange(offset, length, length_)) return false;
    if (length) std::memcpy(destination, first_ + offset, length);
    return true;
}

bool ByteSink::SaveToFile(const std::string& path) {
    // Opening truncates first, so an empty sink leaves an empty file and no old bytes remain past
    // the new end.
    ofilebuffer file(path, true);
    if (!file.IsOpen()) return false;
    const std::uint32_t n = GetSize();
    return n == 0 || file.WriteAt(0, GetData(), n);
}

bool MemoryByteSink::WriteAt(std::uint32_t offset, const void* data, std::uint32_t length) {
    const std::uint64_t end = std::uint64_t{offset} + length;
    if (end > 0xFFFFFFFFu) return false;
    // A gap is filled with zeros: 4 bytes written at offset 10 of an empty sink give 14 bytes, the
    // first ten zero.
    if (bytes_.size() < end) bytes_.resize(end, 0);
    if (length) std::memcpy(bytes_.data() + offset, data, length);
    return true;
}

ofilebuffer::ofilebuffer(const std::string& path, bool truncate) {
    if (path.empty()) return;
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    fd_ = ::open(ResolveExistingPath(path).c_str(), flags, 0666);
}

ofilebuffer::~ofilebuffer() {
    if (fd_ >= 0) ::close(fd_);
}

bool ofilebuffer::WriteAt(std::uint32_t offset, const void* data, std::uint32_t length) {
    if (fd_ < 0) return false;
    if (!WriteFully(fd_, offset, data, length)) return SysterAdozeBox("ofilebuffer: WriteFile:", errno);
    return true;
}

void ofilebuffer::Reserve(std::uint32_t size) {
    // Unlike the memory sink's Reserve, this one raises GetSize, by writing the last byte. The
    // early return matters: in a longer file that byte would overwrite contents.
    if (fd_ < 0 || size == 0 || GetSize() >= size) return;
    const auto filler = static_cast<std::uint8_t>(size & 0xFF);
    WriteAt(size - 1, &filler, 1);
}

void ofilebuffer::SetSize(std::uint32_t size) {
    if (fd_ < 0 || size == 0) return;
    if (::ftruncate(fd_, size) != 0) SysterAdozeBox("ofilebuffer: SetFilePointer:", errno);
}

std::uint32_t ofilebuffer::GetSize() const {
    std::uint32_t size = 0;
    return fd_ >= 0 && FileSize32(fd_, size) ? size : 0;
}

} // namespace vxv
