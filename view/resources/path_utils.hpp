// Text operations on paths the whole library uses, and the few file-system
// queries and actions it needs. Both '\' and '/' separate folders; new paths are
// joined with '/'. Existing files and folders are found without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxv {

// The run time's split: drive ("X:"), folder (ending in a separator), name, and
// extension (from the last dot of the last component, with the dot).
struct PathParts {
    std::string drive, folder, name, extension;
};
PathParts SplitPath(std::string_view path);

enum PathPartFlag : int {
    kPathDrive = 1,
    kPathFolder = 2,
    kPathName = 4,
    kPathExtension = 8,
    kPathWildcard = 16,
};

inline bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string PathMake(std::string_view drive, std::string_view folder, std::string_view name,
                     std::string_view extension);
bool PathIsRelative(std::string_view path);
void PathToLower(std::string& path);
void PathToUpper(std::string& path);
std::string PathGetFileName(std::string_view path);
std::string PathGetTitle(std::string_view path);
std::string PathGetExtension(std::string_view path);
// The full path without its last component (keeping the separator before it).
std::string PathGetFolder(std::string_view path);
bool PathExtensionIs(std::string_view path, std::string_view extension);
// Separators become '/', then the path becomes absolute with "." and ".." resolved.
void PathMakeFull(std::string& path);
std::string FullPathName(std::string_view path);
int PathGetPartFlags(std::string_view path);
void PathRemoveParts(std::string& path, int flags);
bool PathHasExtension(std::string_view path);
bool PathHasFolder(std::string_view path);
// Adds the separator ('/') unless the path is empty or already ends in one.
void PathAddBackslash(std::string& path);
void PathRemoveBackslash(std::string& path);
void PathSetExtension(std::string& path, std::string_view extension);
void PathDefaultExtension(std::string& path, std::string_view extension);
void PathPlaceInFolder(std::string& path, std::string_view other);
// The path is a wildcard pattern; its title and extension are matched separately.
bool PathMatches(std::string_view pattern, std::string_view name);
// '?' is one character, '*' ends the comparison with a match, ASCII case is ignored.
bool WildcardMatch(std::string_view pattern, std::string_view text);
// Appends the names matching the pattern's last component in its folder (prefixed
// with that folder), regular files or directories as asked, sorted without regard to case.
bool PathFindFiles(std::string_view pattern, std::vector<std::string>& names, bool directories);
// A regular file (pipes and devices do not count).
bool PathFileExists(std::string_view path);
bool PathDirectoryExists(std::string_view path);
bool PathDeleteFile(std::string_view path);
bool PathMoveFile(std::string_view path, std::string_view destination);
std::uint32_t PathGetFileSize(std::string_view path);

// The path of an existing file or folder found without regard to case, component
// by component; the part that exists nowhere is kept as written. Separators become '/'.
std::string ResolveExistingPath(std::string_view path);
// A plain file name: not empty, no drive or folder part, not "." or "..".
bool IsBareFileName(std::string_view name);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace vxv
