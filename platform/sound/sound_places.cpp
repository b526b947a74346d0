#include "platform/sound/sound_places.hpp"

#include "view/resources/resource_folder.hpp"

#include <algorithm>

namespace vxs {
namespace {

std::vector<vxv::RefHandle<vxv::ResourceFolder>>& Places() {
    static std::vector<vxv::RefHandle<vxv::ResourceFolder>> places;
    return places;
}

bool IsBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

std::optional<std::vector<std::uint8_t>> ReadFrom(vxv::ResourceFolder& folder, const std::string& name,
                                                  std::uint32_t limit = kMaxSoundFile) {
    if (!folder.HasFile(name)) return std::nullopt;
    const auto source = folder.OpenReader(name);
    if (!source) return std::nullopt;
    const std::uint32_t size = source->GetSize();
    if (size == 0 || size > limit) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    if (!source->ReadAt(0, bytes.data(), size)) return std::nullopt;
    return bytes;
}

} // namespace

bool SetSoundPlace(const std::string& path) {
    if (path.empty()) {
        Places().clear();
        return true;
    }
    auto folder = vxv::OpenResourceFolder(path);
    if (!folder) return false;
    Places().push_back(std::move(folder));
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& name) {
    if (!IsBareName(name)) return std::nullopt;
    for (auto& place : Places())
        if (auto bytes = ReadFrom(*place, name)) return bytes;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadFromPlace(const std::string& path, const std::string& name,
                                                       std::uint32_t limit) {
    if (!IsBareName(name) || path.empty()) return std::nullopt;
    auto folder = vxv::OpenResourceFolder(path);
    if (!folder) return std::nullopt;
    return ReadFrom(*folder, name, limit);
}

} // namespace vxs
