/*
 * Turns paths as callers write them into on-disk spellings, then lists, copies, renames, links,
 * flushes or deletes through POSIX calls. Entries that must exist go through ResolvePath or
 * ExistingPath, which search each folder without regard to case; entries to be created go through
 * NewPath, which resolves the folder but keeps the new name as written. Nothing is cached here:
 * lookups ask the file system afresh, and IsPathOpen tells which files hold a file number. Checks
 * that raise a specific error number come before the call that changes the disk, and a failure of
 * that call is raised from errno.
 */
#include "platform/vbrt/folders.hpp"

#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/file_system.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vb {
namespace {

bool HasWildcards(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// '\' becomes '/', and runs of separators become one.
std::string Normalize(const std::string& path) {
    // A separator is dropped when the last character kept is already one: "a\\/b" gives "a/b". One
    // trailing separator survives, so callers that need a bare name strip it themselves.
    std::string out;
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder means the current one, so the name stays relative; a root of "/" gets no
    // second separator.
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A name on disk stands for the wanted one when they differ only in case; a name
// stored as UTF-8 also matches its Windows-1252 spelling.
bool SameName(const std::string& onDisk, std::string_view wanted) {
    if (SameText(onDisk, wanted)) return true;
    // Only a name with a byte above 127 can be spelt differently in the two encodings. "é" on disk
    // as C3 A9 is converted to E9 before it is compared with the wanted name.
    const bool high = std::any_of(onDisk.begin(), onDisk.end(), [](char c) { return (c & 0x80) != 0; });
    return high && SameText(Utf8ToCp1252(onDisk), wanted);
}

std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    // The pointer closes the folder even if adding a name throws. A folder that can't be opened
    // gives the same empty list as one without entries.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
    // existing and its name as taken. StatOf follows the link instead.
    return ::lstat(path.c_str(), &st) == 0;
}

bool StatOf(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool Listed(const std::string& folder, const std::string& name, int attributes) {
    // The name must not be empty here, since front() is read without a check.
    if (name.front() == '.' && !(attributes & DirHidden)) return false;
    struct stat st {};
    // The link's target decides the kind: a link to a file is listed as a file, a dangling one is
    // left out. Devices, pipes and sockets fall through to false.
    if (!StatOf(Join(folder, name), st)) return false;
    if (S_ISREG(st.st_mode)) return true;
    return S_ISDIR(st.st_mode) && (attributes & DirDirectory);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string ua = UCase(a), ub = UCase(b);
    // Names that differ only in case are ordered by their bytes, so a sorted listing doesn't
    // depend on the order in which the folder was read.
    return ua != ub ? ua < ub : a < b;
}

bool MatchFrom(std::string_view name, std::string_view pattern) {
    // Matches greedily and goes back only to the latest '*'. For "abcb" against "*b", the 'b' at 1
    // uses up the pattern while "cb" is left, so the star takes over more of the name until the
    // last 'b' matches at the end.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, or a '*' within the name would use it
        // up as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || UpperChar(static_cast<unsigned char>(pattern[p])) ==
                                             UpperChar(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Lets the latest star swallow one more character and retries the pattern just after
            // it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, so "ab" fits "ab**"; any other remainder means no
    // match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct Located {
    std::string folder;  // resolved folder ("" for the current one)
    std::string pattern; // last component
};

Located Locate(const std::string& path) {
    // A wildcard component normally matches no entry literally and comes back as written:
    // "DATA\*.txt" may give folder "data" and pattern "*.txt". A trailing separator leaves the
    // pattern empty.
    const std::string resolved = ResolvePath(path);
    const auto slash = resolved.find_last_of('/');
    if (slash == std::string::npos) return {"", resolved};
    return {slash == 0 ? "/" : resolved.substr(0, slash), resolved.substr(slash + 1)};
}

std::string FolderText(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

// The resolved path of an existing entry, or File not found / Path not found.
std::string ExistingPath(const std::string& path) {
    std::string resolved = ResolvePath(path);
    // Trailing separators go, except that the root "/" must keep its only character.
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    if (resolved.empty()) Raise(ErrFileNotFound);
    // The parent folder decides the number: 53 when it is there and only the entry is missing, 76
    // when the folder itself is missing.
    if (!Exists(resolved)) Raise(IsFolder(detail::FolderOf(resolved)) ? ErrFileNotFound : ErrPathNotFound);
    return resolved;
}

// The path a new entry gets: its folder found as it exists, its own name as written.
std::string NewPath(const std::string& path) {
    std::string normal = Normalize(path);
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    if (normal.empty()) Raise(ErrPathFileAccess);
    const auto slash = normal.find_last_of('/');
    if (slash == std::string::npos) return normal;
    // Only the folder part is resolved. Resolving the whole path would return the spelling of an
    // existing entry, and a rename from "a.txt" to "A.txt" would lose its new case.
    const std::string folder = slash == 0 ? "/" : ResolvePath(normal.substr(0, slash));
    if (!IsFolder(folder)) Raise(ErrPathNotFound);
    return Join(folder, normal.substr(slash + 1));
}

bool SameEntry(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // Device and inode together identify an entry, however its path is spelt.
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Date LocalDate(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so January 2024 arrives as 124 and 0.
    return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

std::string ResolvePath(const std::string& path) {
    const std::string normal = Normalize(path);
    if (normal.empty()) return normal;
    // The common case, a path that exists as written: every component is then spelt as on
    // disk, which one look-up shows without one per component.
    if (Exists(normal)) return normal;
    // The loop below drops a final separator when it splits, so it is noted here and put back at
    // the end.
    const bool trailing = normal.size() > 1 && normal.back() == '/';
    std::string current = normal.front() == '/' ? "/" : "";
    // Cleared at the first component that no entry matches. With "Data" on disk but no "new" in
    // it, "DATA/new/X.txt" becomes "Data/new/X.txt", and nothing is looked up below "new".
    bool searching = true;
    std::size_t from = normal.front() == '/' ? 1 : 0;
    while (from < normal.size()) {
        auto to = normal.find('/', from);
        if (to == std::string::npos) to = normal.size();
        const std::string component = normal.substr(from, to - from);
        from = to + 1;
        std::string candidate = Join(current, component);
        // "." and ".." are passed on untouched; EntryNames leaves them out, so a search could
        // never find them.
        if (searching && component != "." && component != ".." && !Exists(candidate)) {
            std::vector<std::string> matches;
            for (auto& name : EntryNames(current))
                if (SameName(name, component)) matches.push_back(std::move(name));
            if (matches.empty()) {
                searching = false;
            } else {
                // Several entries may differ only in case. Sorting by bytes makes the choice
                // repeatable: "DATA" wins over "Data", whatever order the folder is read in.
                std::sort(matches.begin(), matches.end());
                candidate = Join(current, matches.front());
            }
        }
        current = std::move(candidate);
    }
    if (trailing) current.push_back('/');
    return current;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // "readme" fails "*.*" for want of a dot, then passes against "*" alone. The second try is for
    // names without a dot only; otherwise "a.b" would match "a.b.*".
    if (MatchFrom(name, pattern)) return true;
    // "NAME.*" also matches a bare "NAME", as the old file system's wildcards did.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchFrom(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

std::vector<std::string> Dir(const std::string& pattern, int attributes) {
    // Without this test an empty pattern would be taken for the whole current folder, because an
    // empty last component becomes "*" below.
    if (Normalize(pattern).empty()) return {};
    Located where = Locate(pattern);
    if (where.pattern.empty()) where.pattern.push_back('*');
    if (!where.folder.empty() && !IsFolder(where.folder)) return {};
    std::vector<std::string> names;
    // A plain name needs no folder scan: Locate has already found its on-disk spelling, which is
    // what the caller gets back, in a list of one or none.
    if (!HasWildcards(where.pattern)) {
        if (Exists(Join(where.folder, where.pattern)) && Listed(where.folder, where.pattern, attributes))
            names.push_back(where.pattern);
        return names;
    }
    for (auto& name : EntryNames(where.folder))
        if (MatchesPattern(name, where.pattern) && Listed(where.folder, name, attributes))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

bool FileExists(const std::string& path) {
    try {
        return !Dir(path, DirNormal).empty();
    } catch (const RuntimeError& e) {
        return e.number() == ErrPermissionDenied;
    }
}

std::int64_t FileLen(const std::string& path) {
    struct stat st {};
    // The size comes from the disk, so a memory image held for an open file doesn't count.
    if (::stat(ResolvePath(path).c_str(), &st) != 0) detail::RaiseSystemError(errno, ErrFileNotFound);
    return st.st_size;
}

bool FolderExists(const std::string& path) {
    if (Normalize(path).empty()) return false;
    const std::string resolved = ResolvePath(path);
    // For a folder, execute permission is the right to enter it, so one that exists but is closed
    // to the user gives false.
    return IsFolder(resolved) && ::access(resolved.c_str(), X_OK) == 0;
}

void Kill(const std::string& pattern) {
    const Located where = Locate(pattern);
    // Dir returns an empty list for a missing folder too; testing first keeps 76 apart from the 53
    // raised when nothing matches.
    if (!where.folder.empty() && !IsFolder(where.folder)) Raise(ErrPathNotFound);
    const auto names = Dir(pattern, DirNormal);
    if (names.empty()) Raise(ErrFileNotFound);
    // Every match is checked before the first one is deleted, so a single open file leaves them
    // all in place.
    for (const auto& name : names)
        if (IsPathOpen(Join(where.folder, name))) Raise(ErrPathFileAccess);
    // A failure here stops the loop; files deleted before it stay deleted.
    for (const auto& name : names)
        if (::unlink(Join(FolderText(where.folder), name).c_str()) != 0)
            detail::RaiseSystemError(errno, ErrFileNotFound);
}

void MkDir(const std::string& path) {
    const std::string target = NewPath(path);
    // Resolving again finds an entry that differs only in case, so "Data" is refused beside "DATA"
    // even where the file system would allow both.
    if (Exists(ResolvePath(target))) Raise(ErrPathFileAccess);
    if (::mkdir(target.c_str(), 0777) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
}

void RmDir(const std::string& path) {
    std::string resolved = ResolvePath(path);
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    if (resolved.empty() || !IsFolder(resolved)) Raise(ErrPathNotFound);
    // rmdir itself refuses a folder that still has entries, so there is no check for that here.
    if (::rmdir(resolved.c_str()) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
}

void FileCopy(const std::string& source, const std::string& destination) {
    const std::string from = ExistingPath(source);
    if (!IsFile(from)) Raise(ErrFileNotFound);
    // An existing destination is replaced under its on-disk spelling; a new one takes the name as
    // written, once NewPath has found its folder.
    std::string to = ResolvePath(destination);
    if (!Exists(to)) to = NewPath(destination);
    if (IsFolder(to)) Raise(ErrPathFileAccess);
    // The runtime refuses to copy a file that is open, either way.
    if (IsPathOpen(from) || IsPathOpen(to)) Raise(ErrPermissionDenied);

    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) detail::RaiseSystemError(errno, ErrFileNotFound);
    struct stat st {};
    ::fstat(in, &st);
    try {
        // The mask drops the file type and keeps the permission bits, which pass from the source
        // to the copy.
        const int out = detail::ReplaceFile(to, st.st_mode & 07777, [&](int fd) {
            std::vector<std::uint8_t> buffer(1 << 16);
            std::int64_t offset = 0;
            for (;;) {
                // Reads and writes share one explicit offset, which moves on by the bytes actually
                // read; a read of 0 bytes is the end of the file.
                const std::size_t n = detail::ReadUpTo(in, buffer.data(), buffer.size(), offset);
                if (n == 0) break;
                detail::WriteAll(fd, buffer.data(), n, offset);
                offset += static_cast<std::int64_t>(n);
            }
            // The times are set after the last write, because a later write would change the
            // modification time again.
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(fd, times);
        });
        ::close(out);
    } catch (...) {
        ::close(in);
        // The source descriptor is closed on this way out as well, and the error goes on
        // unchanged.
        throw;
    }
    ::close(in);
}

void Name(const std::string& oldPath, const std::string& newPath) {
    const std::string from = ExistingPath(oldPath);
    const std::string to = NewPath(newPath);
    // The target is looked up without regard to case, so a new name that differs from another
    // entry only in case counts as taken.
    const std::string existing = ResolvePath(to);
    // A change of case only finds the old entry itself under the new name.
    if (Exists(existing) && !SameEntry(existing, from)) Raise(ErrFileExists);
    if (IsPathOpen(from)) Raise(ErrPathFileAccess);
    if (::rename(from.c_str(), to.c_str()) != 0) detail::RaiseSystemError(errno, ErrFileNotFound);
}

void NameReplacing(const std::string& oldPath, const std::string& newPath) {
    const std::string from = ExistingPath(oldPath);
    // An existing target keeps its spelling: moving "new.tmp" to "DATA.BIN" beside "data.bin"
    // replaces "data.bin" and doesn't create a second file. Name, in contrast, takes the new
    // spelling.
    std::string to = ResolvePath(newPath);
    while (to.size() > 1 && to.back() == '/')
        to.pop_back();
    if (!Exists(to)) to = NewPath(newPath);
    // Folders are refused on both sides, unlike in Name, which can move them.
    if (IsFolder(to) || IsFolder(from)) Raise(ErrPathFileAccess);
    if (IsPathOpen(from) || IsPathOpen(to)) Raise(ErrPathFileAccess);
    if (::rename(from.c_str(), to.c_str()) != 0) detail::RaiseSystemError(errno, ErrFileNotFound);
}

void LinkFile(const std::string& existingPath, const std::string& newPath) {
    const std::string from = ExistingPath(existingPath);
    const std::string to = NewPath(newPath);
    // The name is refused if any case of it exists, which link alone would not notice on a
    // case-sensitive file system.
    if (Exists(ResolvePath(to))) Raise(ErrFileExists);
    if (::link(from.c_str(), to.c_str()) != 0) detail::RaiseSystemError(errno, ErrFileNotFound);
}

void FlushToDisk(const std::string& path) {
    const std::string resolved = ExistingPath(path);
    // Read-only access is enough for fsync, and a folder can't be opened for writing at all.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) detail::RaiseSystemError(errno, ErrFileNotFound);
    const int synced = ::fsync(fd);
    // close may overwrite errno, so the result of fsync is kept before it.
    const int err = errno;
    ::close(fd);
    if (synced != 0) detail::RaiseSystemError(err, ErrDeviceIo);
}

Date FileDateTime(const std::string& path) {
    const std::string resolved = ExistingPath(path);
    struct stat st {};
    // A symbolic link without its target passes ExistingPath, which uses lstat, and fails here,
    // where the link is followed.
    if (!StatOf(resolved, st)) detail::RaiseSystemError(errno, ErrFileNotFound);
    return LocalDate(st.st_mtime);
}

std::int64_t FreeDiskSpace(const std::string& path) {
    const std::string resolved = ResolvePath(path.empty() ? std::string(".") : path);
    struct statvfs fs {};
    if (::statvfs(resolved.c_str(), &fs) != 0) detail::RaiseSystemError(errno, ErrPathNotFound);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1,000 blocks of
    // 4,096 give 4,096,000 bytes. Both are widened first so that the product is computed in 64
    // bits.
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

} // namespace vb
