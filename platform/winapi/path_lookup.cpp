// Case-insensitive lookup of existing paths and the program's own location.
#include "platform/winapi/path_lookup.hpp"

#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace winapi {

// The length test must come first: for a text shorter than the suffix the unsigned subtraction
// would wrap round.
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && vb::SameText(text.substr(text.size() - suffix.size()), suffix);
}

std::string FindInFolderIgnoringCase(const std::string& folder, const std::string& name) {
    // Without this an empty name would find the folder itself.
    if (name.empty()) return {};
    return FindPathIgnoringCase((folder.empty() ? std::string(".") : folder) + "/" + name);
}

// The runtime's lookup gives the on-disk spelling; here a missing path means none.
std::string FindPathIgnoringCase(const std::string& path) {
    if (path.empty()) return {};
    std::string found = vb::ResolvePath(path);
    // Drops trailing slashes but keeps a lone "/", which is the root.
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    std::error_code ec;
    // With the error code, exists does not throw; a path that cannot be examined counts as
    // missing.
    return std::filesystem::exists(found, ec) ? found : std::string();
}

std::string ProgramPath() {
    std::error_code ec;
    // On Linux this link names the running executable, independent of the current folder and of
    // how the program was started.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    // The slash is kept: "/opt/app/prog" gives "/opt/app/". If the program path is unknown, the
    // current folder is used.
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace winapi
