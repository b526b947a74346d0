// The boot file: lines in VexmorBoot.TXT beside the program through which an installer
// changes settings once, while the installed default system is older than a version it
// names; and the client's version text.
#pragma once

#include <string>

namespace vx {

inline constexpr const char* kBootFileName = "VexmorBoot.TXT";

// Applies the boot file in `programFolder` (the program's own folder when empty): true when
// it was read to its end or there is none; false when a version gate stopped it, when no
// default system is installed yet (silently), when its header could not be read, or after an
// error (both shown).
bool ProcessBootFile(const std::string& programFolder = "");
// "1.00v3", with " Rev " and the minor version after it when that is above 0.
std::string GetVersionText(int minorVersion = 0);

} // namespace vx
