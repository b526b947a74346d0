/*
 * Keeps a directory of named byte ranges in memory and changes the file behind it through a
 * temporary copy. Open fills dir_, and lookups answer from it; removing a file or taking space
 * alters only memory. The first write, or Flush on a changed store, has EnsureWorkFile make the
 * copy, and from then on ReadRange reads the copy as well, since new contents exist only there.
 * Flush writes header and directory into the copy and renames it over the target. New contents
 * need a fixed order: TakeSpace, WriteContents, then SetEntry.
 */
#include "view/resources/packed_store.hpp"

#include "platform/vbrt/temporary_files.hpp"
#include "view/engine/error_box.hpp"
#include "view/resources/file_requests.hpp"
#include "view/resources/path_utils.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxv {
namespace {

std::string WithDefaultExtension(std::string path, const char* extension) {
    PathDefaultExtension(path, extension);
    return path;
}

// Copies in pieces of up to 1 MiB until pread returns 0 at the end of the file. The count of bytes
// copied so far serves as the offset for both the read and the write.
bool CopyWholeFile(int from, int to) {
    std::vector<std::uint8_t> buffer(1 << 20);
    std::uint64_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(at));
        // An interrupted read has not advanced the offset, so the same piece is simply read again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteFully(to, at, buffer.data(), static_cast<std::size_t>(n))) return false;
        at += static_cast<std::uint64_t>(n);
    }
}

} // namespace

PackedStore::PackedStore(const std::string& path, PackedFormat format, const char* defaultExtension)
    : ResourceFolder(WithDefaultExtension(path, defaultExtension)), format_(format) {}

// Flush renames the work file on success; DropWorkFile then closes and deletes one that is still
// left, for example when nothing was marked as changed.
PackedStore::~PackedStore() {
    Flush();
    DropWorkFile();
}

// Folds ASCII letters only, so "Logo.BMP" and "logo.bmp" are one entry, while other bytes must
// match exactly. Names with a drive or folder part give nullopt, which the callers treat like a
// missing file.
std::optional<std::string> PackedStore::StoredName(const std::string& name) {
    if (!IsBareFileName(name)) return std::nullopt;
    std::string lowered = name;
    PathToLower(lowered);
    return lowered;
}

const PackedEntry* PackedStore::Find(const std::string& storedName) const {
    const auto it = dir_.entries.find(storedName);
    return it == dir_.entries.end() ? nullptr : &it->second;
}

bool PackedStore::Open() {
    dir_ = PackedDirectory{};
    if (startEmpty_ || !PathFileExists(path_)) {
        dirty_ = true; // a new file is written when the folder goes
        return true;
    }
    RefHandle<FileByteSource> file = MakeRef<FileByteSource>(path_);
    if (!file->IsOpen()) return false;
    const DirectoryReadResult r = ReadPackedDirectory(*file, format_, dir_);
    const char* kind = PackedFormatName(format_);
    if (!r.magicRecognised) ErrorBox(FormatString("Unrecognized %s file format", kind));
    if (!r.ok) {
        ErrorBox(FormatString("Damaged %s file %s: %s", kind, path_.c_str(), r.problem.c_str()));
        return false;
    }
    return true;
}

// Appends to what names already holds, in the byte order of the map. The reserve guesses that
// about half the entries match (5 entries reserve room for 3); more matches just make the vector
// grow.
bool PackedStore::ListFiles(const std::string& pattern, std::vector<std::string>& names) {
    if (PathHasFolder(pattern)) return false;
    names.reserve(names.size() + (dir_.entries.size() + 1) / 2);
    for (const auto& [name, e] : dir_.entries)
        if (PathMatches(pattern, name)) names.push_back(name);
    return true;
}

bool PackedStore::HasFile(const std::string& name) {
    const auto stored = StoredName(name);
    return stored && Find(*stored);
}

RefHandle<AsyncFileLoad> PackedStore::BeginLoad(const std::string& name) {
    const auto stored = StoredName(name);
    if (!stored || !Find(*stored)) return {};
    return MakeRef<AsyncFileLoad>(RefHandle<ResourceFolder>(this), *stored);
}

// An existing entry is removed at once, not when the new contents arrive, so its space can be
// taken for them. Until SetEntry records the name again, HasFile answers false for it.
RefHandle<FileSaveRequest> PackedStore::BeginSave(const std::string& name) {
    const auto stored = StoredName(name);
    if (!stored) return {};
    RemoveFile(*stored);
    return MakeRef<FileSaveRequest>(RefHandle<ResourceFolder>(this), *stored);
}

// Gives the size before compression; a missing file and an empty one both give 0.
std::uint32_t PackedStore::GetFileSize(const std::string& name) {
    const auto stored = StoredName(name);
    const PackedEntry* e = stored ? Find(*stored) : nullptr;
    return e ? e->fullSize : 0;
}

bool PackedStore::RenameFile(const std::string& oldName, const std::string& newName) {
    const auto from = StoredName(oldName), to = StoredName(newName);
    // A change of case alone ends here too, because both names fold to the same key and that key
    // is found.
    if (!from || !to || Find(*to)) return false;
    const PackedEntry* e = Find(*from);
    if (!e) return false;
    // Copied because the pointer from Find dies when the old key is erased below.
    const PackedEntry entry = *e;
    if (!MoveContents(*from, *to, entry)) return false;
    dir_.entries.erase(*from);
    dir_.entries[*to] = entry;
    dirty_ = true;
    return true;
}

bool PackedStore::RemoveFile(const std::string& name) {
    const auto stored = StoredName(name);
    const PackedEntry* e = stored ? Find(*stored) : nullptr;
    if (!e) return false;
    dirty_ = true;
    // An entry that ends at the data end gives its space back by moving that end: with data end
    // 500, removing offset 400, size 100 makes it 400. Any other entry leaves a gap.
    if (std::uint64_t{e->offset} + e->size == dir_.dataEnd)
        dir_.dataEnd = e->offset;
    else
        dir_.freeList.push_back({e->offset, e->size}); // adjacent gaps are not merged
    dir_.entries.erase(*stored);
    return true;
}

// A gap is used from its front: taking 20 bytes from offset 100, size 50 returns 100 and leaves
// offset 120, size 30. The space counts as taken even if the caller's write fails later.
std::optional<std::uint32_t> PackedStore::TakeSpace(std::uint32_t n) {
    for (auto it = dir_.freeList.rbegin(); it != dir_.freeList.rend(); ++it) {
        if (it->size < n) continue;
        const std::uint32_t offset = it->offset;
        if (it->size == n) {
            // The base of a reverse iterator points one element further on, so the next one's base
            // is the element found here.
            dir_.freeList.erase(std::next(it).base());
        } else {
            it->offset += n;
            it->size -= n;
        }
        return offset;
    }
    // The directory must still fit behind the data in a file of 32-bit offsets.
    if (std::uint64_t{dir_.dataEnd} + n > 0xF0000000u) return std::nullopt;
    const std::uint32_t offset = dir_.dataEnd;
    dir_.dataEnd += n;
    return offset;
}

// Does not free the range of an entry it replaces, nor mark the store as changed; BeginSave and
// MarkDirty see to these.
void PackedStore::SetEntry(const std::string& storedName, const PackedEntry& entry) {
    dir_.entries[storedName] = entry;
}

bool PackedStore::EnsureWorkFile() {
    if (workFd_ >= 0) return true;
    if (lost_) return false;
    const std::string target = ResolveExistingPath(path_);
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return false; // a folder of that name
    // The work file of a pack that died unfinished is a whole copy of the file: never keep it.
    vb::RemoveStaleTemporaries(target);
    // It must lie beside the target because rename cannot move a file to another file system.
    const int fd = vb::CreateTemporaryBeside(target, workPath_);
    if (fd < 0) {
        workPath_.clear();
        return false;
    }
    workFd_ = fd;
    if (startEmpty_) return true;
    const int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (old < 0) return true; // nothing there yet
    struct stat st;
    // The rename puts a new file in place of the old one, so the old permission bits are carried
    // over here.
    if (::fstat(old, &st) == 0) ::fchmod(workFd_, st.st_mode & 07777);
    const bool copied = CopyWholeFile(old, workFd_);
    // Saved because close may change errno before the error box reads it.
    const int err = errno;
    ::close(old);
    if (!copied) {
        SysterAdozeBox("ofilebuffer: WriteFile:", err);
        DropWorkFile();
        return false;
    }
    return true;
}

void PackedStore::DropWorkFile() {
    if (workFd_ >= 0) ::close(workFd_);
    workFd_ = -1;
    if (!workPath_.empty()) ::unlink(workPath_.c_str());
    workPath_.clear();
}

bool PackedStore::WriteContents(std::uint32_t offset, const void* data, std::uint32_t n) {
    if (!EnsureWorkFile()) return false;
    if (!WriteFully(workFd_, offset, data, n)) return SysterAdozeBox("ofilebuffer: WriteFile:", errno);
    return true;
}

RefHandle<MemoryByteSource> PackedStore::ReadRange(std::uint32_t offset, std::uint32_t n) {
    if (workFd_ < 0) return MemoryByteSource::FromFileRange(path_, offset, n);
    RefHandle<MemoryByteSource> source = MakeRef<MemoryByteSource>();
    struct stat st;
    // The range is checked before the resize, so a size beyond the end of the file allocates
    // nothing.
    if (n == 0 || ::fstat(workFd_, &st) != 0 ||
        std::uint64_t{offset} + n > static_cast<std::uint64_t>(st.st_size))
        return source;
    source->Array().resize(n);
    if (!ReadFully(workFd_, offset, source->Array().data(), n)) source->Array().clear();
    return source;
}

bool PackedStore::Flush() {
    if (!dirty_) return true;
    // A file that cannot be written is left as it was.
    if (!EnsureWorkFile()) return false;
    // Walks down from the last index, so an erase does not shift the elements still to be visited.
    for (auto i = dir_.freeList.size(); i-- > 0;)
        if (dir_.freeList[i].offset >= dir_.dataEnd)
            dir_.freeList.erase(dir_.freeList.begin() + static_cast<long>(i));
    const auto header = EncodePackedHeader(format_, dir_.dataEnd);
    const auto tail = EncodePackedDirectory(format_, dir_);
    const std::string target = ResolveExistingPath(path_);
    // The order matters: contents, header and directory must be complete, cut to length and synced
    // to disk before the rename makes them the real file. Cutting removes remains of a longer old
    // file behind the new directory.
    const bool ok =
        WriteFully(workFd_, 0, header.data(), header.size()) &&
        WriteFully(workFd_, dir_.dataEnd, tail.data(), tail.size()) &&
        ::ftruncate(workFd_, static_cast<off_t>(std::uint64_t{dir_.dataEnd} + tail.size())) == 0 &&
        ::fsync(workFd_) == 0 && ::rename(workPath_.c_str(), target.c_str()) == 0;
    if (!ok) {
        SysterAdozeBox("ofilebuffer: WriteFile:", errno);
        DropWorkFile();
        // The work file held the only copy of the new contents, so EnsureWorkFile refuses from now
        // on; clearing dirty_ keeps the destructor from trying again.
        lost_ = true;
        dirty_ = false;
        return false;
    }
    // With the path cleared, DropWorkFile only closes the descriptor and does not try to unlink
    // the former temporary name.
    workPath_.clear(); // renamed: nothing left to remove
    DropWorkFile();
    dirty_ = false;
    startEmpty_ = false;
    return true;
}

} // namespace vxv
