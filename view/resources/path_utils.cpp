/*
 * Splits, joins and compares path text, and finds existing files whatever the case of their names.
 * Most text functions go through SplitPath and PathMake, so they agree on where drive, folder,
 * name and extension begin. FullPathName works on the text alone apart from asking for the current
 * folder. The functions that touch the disk first pass their path through ResolveExistingPath,
 * which replaces each component by the spelling found on disk. No state is kept between calls, so
 * an answer about the disk holds only for the moment of the call.
 */
#include "view/resources/path_utils.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxv {
namespace {

// Independent of the locale; bytes outside a to z, including those of UTF-8 sequences, pass
// unchanged.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares upper-case forms as unsigned bytes, so bytes from 0x80 up sort after ASCII, and a
// prefix sorts before the longer name. Names equal but for case fall back to the exact bytes ("A"
// before "a"), which keeps the order the same from run to run.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string Slashed(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Follows symbolic links, so a link whose target is gone counts as missing. The caller's st is
// meaningful only when this returns true.
bool Exists(const std::string& path, struct stat* st = nullptr) {
    struct stat local;
    return ::stat(path.c_str(), st ? st : &local) == 0;
}

// Entry names of a folder, without "." and "..", sorted without regard to case.
std::vector<std::string> FolderEntries(const std::string& folder, bool withDots) {
    std::vector<std::string> names;
    // An empty folder means the current one, which relative paths rely on. A folder that cannot be
    // opened gives an empty list, not an error.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (!withDots && (name == "." || name == "..")) continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The four parts joined give back the input: "C:\dir\a.b.txt" becomes "C:", "\dir\", "a.b" and
// ".txt". A name that starts with its only dot, such as ".cfg", has an empty name and is all
// extension.
PathParts SplitPath(std::string_view path) {
    PathParts p;
    if (path.size() >= 2 && path[1] == ':') {
        p.drive = std::string(path.substr(0, 2));
        path.remove_prefix(2);
    }
    // The folder is cut off before the dot is looked for, so a dot in a folder name, as in
    // "v1.2/readme", does not start an extension.
    const auto sep = path.find_last_of("/\\");
    if (sep != std::string_view::npos) {
        p.folder = std::string(path.substr(0, sep + 1));
        path.remove_prefix(sep + 1);
    }
    const auto dot = path.find_last_of('.');
    if (dot != std::string_view::npos) {
        p.extension = std::string(path.substr(dot));
        path = path.substr(0, dot);
    }
    p.name = std::string(path);
    return p;
}

// Adds only the separators that are missing: "c", "dir", "a", "txt" give "c:dir/a.txt". Of the
// drive just the first character is used, so "c" and "c:" work alike.
std::string PathMake(std::string_view drive, std::string_view folder, std::string_view name,
                     std::string_view extension) {
    std::string s;
    if (!drive.empty()) {
        s += drive[0];
        s += ':';
    }
    if (!folder.empty()) {
        s += folder;
        if (!IsPathSeparator(folder.back())) s += '/';
    }
    s += name;
    if (!extension.empty()) {
        if (extension.front() != '.') s += '.';
        s += extension;
    }
    return s;
}

// An empty path counts as relative; one with a drive does not, even without a separator after it,
// as in "C:x".
bool PathIsRelative(std::string_view path) {
    if (path.empty()) return true;
    if (IsPathSeparator(path.front())) return false;
    return SplitPath(path).drive.empty();
}

void PathToLower(std::string& path) {
    std::transform(path.begin(), path.end(), path.begin(), AsciiLower);
}

void PathToUpper(std::string& path) {
    std::transform(path.begin(), path.end(), path.begin(), AsciiUpper);
}

std::string PathGetFileName(std::string_view path) {
    const PathParts p = SplitPath(path);
    return p.name + p.extension;
}

std::string PathGetTitle(std::string_view path) {
    return SplitPath(path).name;
}

std::string PathGetExtension(std::string_view path) {
    return SplitPath(path).extension;
}

// Symbolic links are not followed: ".." just drops the component before it in the text. In the
// folder "/home", "a/../b/" becomes "/home/b/". A ".." at the root is ignored. If the current
// folder cannot be read, the path comes back still relative.
std::string FullPathName(std::string_view path) {
    std::string s = Slashed(path);
    if (s.empty()) return s;
    const bool trailing = s.back() == '/';
    if (s.front() != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return s;
        s = std::string(cwd) + "/" + s;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs up to and including the size, so the last component is taken as well; setting start
    // past the end then stops the loop.
    while (start <= s.size()) {
        const auto end = std::min(s.find('/', start), s.size());
        const std::string part = s.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const auto& part : parts)
        full += "/" + part;
    // The root has no parts and would otherwise come out empty.
    if (full.empty() || trailing) full += '/';
    return full;
}

// A path ending in a separator is itself the folder: in "/w", "a/b" gives "/w/a/" but "a/b/" gives
// "/w/a/b/".
std::string PathGetFolder(std::string_view path) {
    if (path.empty()) return {};
    std::string full = FullPathName(path);
    if (!full.empty() && full.back() != '/') full.resize(full.find_last_of('/') + 1);
    return full;
}

bool PathExtensionIs(std::string_view path, std::string_view extension) {
    return EqualsIgnoringCase(PathGetExtension(path), extension);
}

void PathMakeFull(std::string& path) {
    path = FullPathName(path);
}

// Wildcards are looked for in the name and extension only; a '*' in a folder part does not set the
// flag.
int PathGetPartFlags(std::string_view path) {
    const PathParts p = SplitPath(path);
    int flags = 0;
    if (!p.drive.empty()) flags |= kPathDrive;
    if (!p.folder.empty()) flags |= kPathFolder;
    if (!p.name.empty()) flags |= kPathName;
    if (!p.extension.empty()) flags |= kPathExtension;
    const auto wild = [](const std::string& s) { return s.find_first_of("*?") != std::string::npos; };
    if (wild(p.name) || wild(p.extension)) flags |= kPathWildcard;
    return flags;
}

// The flags name the parts to drop: "C:/d/a.txt" without drive and folder leaves "a.txt". The
// wildcard flag has no effect here.
void PathRemoveParts(std::string& path, int flags) {
    const PathParts p = SplitPath(path);
    path = PathMake(flags & kPathDrive ? "" : p.drive, flags & kPathFolder ? "" : p.folder,
                    flags & kPathName ? "" : p.name, flags & kPathExtension ? "" : p.extension);
}

// A final dot is an extension of its own, so PathDefaultExtension leaves "a." as it is.
bool PathHasExtension(std::string_view path) {
    return !SplitPath(path).extension.empty();
}

bool PathHasFolder(std::string_view path) {
    const PathParts p = SplitPath(path);
    return !p.drive.empty() || !p.folder.empty();
}

void PathAddBackslash(std::string& path) {
    if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
}

void PathRemoveBackslash(std::string& path) {
    // The length test keeps the root "/" from becoming an empty path.
    if (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
}

// Replaces only the last extension: "a.b.txt" with "vxi" becomes "a.b.vxi". An empty extension
// removes it.
void PathSetExtension(std::string& path, std::string_view extension) {
    const PathParts p = SplitPath(path);
    path = PathMake(p.drive, p.folder, p.name, extension);
}

void PathDefaultExtension(std::string& path, std::string_view extension) {
    if (!PathHasExtension(path)) PathSetExtension(path, extension);
}

// Only the folder of other is used: "x/a.txt" placed by "/d/b.txt" becomes "/d/a.txt".
void PathPlaceInFolder(std::string& path, std::string_view other) {
    path = PathGetFolder(other) + PathGetFileName(path);
}

// Whatever follows a '*' is not looked at, so "a*z" matches "ab". Without a '*' both lengths must
// be equal: in "a?" against "a" the '?' passes on the terminating zero, but the final length test
// refuses it.
bool WildcardMatch(std::string_view pattern, std::string_view text) {
    const std::size_t n = pattern.size(), m = text.size();
    if (n == 0) return m == 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = pattern[i];
        if (c == '*') return true;
        if (i > m) return false;
        const char t = i < m ? text[i] : '\0'; // the terminating zero takes part, as in C
        if (c != '?' && AsciiUpper(t) != AsciiUpper(c)) return false;
    }
    return m == n;
}

// A pattern without extension accepts any, so "a*" matches "a.txt". A name without extension is
// treated as having ".", so "*.*" matches "readme" and "*." matches "readme" but not "a.txt".
bool PathMatches(std::string_view pattern, std::string_view name) {
    const PathParts p = SplitPath(pattern), q = SplitPath(name);
    return WildcardMatch(p.name, q.name) &&
           WildcardMatch(p.extension.empty() ? ".*" : p.extension, q.extension.empty() ? "." : q.extension);
}

bool PathFindFiles(std::string_view pattern, std::vector<std::string>& names, bool directories) {
    const std::string folder = PathGetFolder(pattern);
    const std::string filePattern = PathGetFileName(pattern);
    const std::string where = ResolveExistingPath(folder);
    // With the dots included, a search for directories with "*.*" also returns "." and "..".
    for (const auto& entry : FolderEntries(where, true)) {
        struct stat st;
        if (!Exists(where + (where.empty() || where.back() == '/' ? "" : "/") + entry, &st)) continue;
        if (directories ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        if (!PathMatches(filePattern, entry)) continue;
        // The result carries the folder as the caller spelled it, made absolute, not the spelling
        // found on disk.
        names.push_back(folder + entry);
    }
    return true;
}

std::string ResolveExistingPath(std::string_view path) {
    std::string s = Slashed(path);
    // An exact match wins without any folder being read; the search below is for paths whose case
    // differs somewhere.
    if (s.empty() || Exists(s)) return s;
    const bool absolute = s.front() == '/';
    const bool trailing = s.back() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const auto end = std::min(s.find('/', start), s.size());
        if (end > start) parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    std::string resolved = absolute ? "/" : "";
    // The path grows one component at a time, and each folder is listed in its real spelling:
    // "/Data/IMG.VXI" becomes "/data/img.vxi" if that is on disk. Where several entries differ
    // only in case, the first in sorted order is taken.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const auto join = [&](const std::string& name) {
            return resolved + (resolved.empty() || resolved.back() == '/' ? "" : "/") + name;
        };
        std::string next = join(part);
        if (!Exists(next) && part != "." && part != "..") {
            const auto entries = FolderEntries(resolved, false);
            const auto it = std::find_if(entries.begin(), entries.end(),
                                         [&](const std::string& e) { return EqualsIgnoringCase(e, part); });
            if (it == entries.end()) {
                // Nothing of that name: the rest stays as written.
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    next += "/" + parts[j];
                resolved = next;
                break;
            }
            next = join(*it);
        }
        resolved = next;
    }
    if (trailing && (resolved.empty() || resolved.back() != '/')) resolved += '/';
    return resolved;
}

bool PathFileExists(std::string_view path) {
    struct stat st;
    return !path.empty() && Exists(ResolveExistingPath(path), &st) && S_ISREG(st.st_mode);
}

bool PathDirectoryExists(std::string_view path) {
    std::string s(path);
    // A trailing separator is dropped before the lookup, but "/" alone stays.
    if (s.size() >= 2 && IsPathSeparator(s.back())) s.pop_back();
    struct stat st;
    return !s.empty() && Exists(ResolveExistingPath(s), &st) && S_ISDIR(st.st_mode);
}

bool PathDeleteFile(std::string_view path) {
    return !path.empty() && ::unlink(ResolveExistingPath(path).c_str()) == 0;
}

// A destination without a folder means a new name in the source's own folder, not in the current
// one.
bool PathMoveFile(std::string_view path, std::string_view destination) {
    std::string to(destination);
    if (!PathHasFolder(to)) PathPlaceInFolder(to, path);
    const std::string from = ResolveExistingPath(path);
    const std::string target = ResolveExistingPath(to);
    // The destination must be free; only a change of case of the same file may reuse it.
    if (Exists(target) && target != from) return false;
    // Renames to the name as asked, not to target, which has the old spelling when only the case
    // changes: "/d/a.txt" to "A.TXT" resolves back to "/d/a.txt". In other cases RENAME_NOREPLACE
    // makes the system refuse a destination created since the check above.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, Slashed(to).c_str(),
                       target == from ? 0 : RENAME_NOREPLACE) == 0;
}

std::uint32_t PathGetFileSize(std::string_view path) {
    struct stat st;
    if (path.empty() || !Exists(ResolveExistingPath(path), &st)) return 0;
    // Keeps the low 32 bits of the size; a missing file gives 0, like an empty one.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFu);
}

// A zero byte is refused because system calls would end the name there. "a:b" is refused as well,
// since its first two characters read as a drive.
bool IsBareFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos &&
           !PathHasFolder(name);
}

} // namespace vxv
