// Finding existing files the way the Windows-shaped callers name them: '\\' or '/' separators
// and no regard to case where the exact name is missing.
#pragma once

#include <string>
#include <string_view>

namespace winapi {

// The existing file or folder a path names, with the names as they are on disk; empty when
// there is none. Relative paths stay relative to the current folder.
std::string FindPathIgnoringCase(const std::string& path);
// The existing entry `name` inside `folder` (exact name first, then ignoring case); empty when none.
std::string FindInFolderIgnoringCase(const std::string& folder, const std::string& name);
// The running program's folder with a trailing '/'.
std::string ProgramFolder();
// The running program's full path.
std::string ProgramPath();
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix);

} // namespace winapi
