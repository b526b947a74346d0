// Case-insensitive lookup of existing paths and the program's own location.
#include "platform/winapi/path_lookup.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace winapi {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string FindInFolderIgnoringCase(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    if (name.empty()) return {};
    if (fs::exists(base / name, ec)) return (base / name).string();
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (EqualsIgnoringCase(it->path().filename().string(), name)) return it->path().string();
    return {};
}

std::string FindPathIgnoringCase(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty()) return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t slash = p.find('/', start);
        const std::size_t end = slash == std::string::npos ? p.size() : slash;
        if (end > start) parts.push_back(p.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // `current` is the folder found so far ("" for the current folder), without a trailing '/'.
    std::string current = p.front() == '/' ? "/" : "";
    for (const std::string& part : parts) {
        const std::string folder = current.empty() ? "." : current;
        std::string next;
        if (part == "." || part == "..")
            next = (folder == "/" ? "" : folder) + "/" + part;
        else
            next = FindInFolderIgnoringCase(folder, part);
        if (next.empty()) return {};
        if (current.empty() && next.starts_with("./")) next = next.substr(2);
        current = next;
    }
    std::error_code ec;
    return std::filesystem::exists(current, ec) ? current : std::string();
}

std::string ProgramPath() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ProgramFolder() {
    const std::string path = ProgramPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace winapi
