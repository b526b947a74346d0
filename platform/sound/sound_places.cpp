/*
 * Keeps one list of opened stores for the whole process and answers name lookups from it. A store
 * in the list stays open until the list is cleared, while ReadFromPlace leaves the list alone and
 * opens its store for that one call. Both readers check the name before a store sees it.
 */
#include "platform/sound/sound_places.hpp"

#include "platform/sound/sound_store.hpp"

#include <algorithm>

namespace vxs {
namespace {

std::vector<std::unique_ptr<SoundStore>>& Places() {
    static std::vector<std::unique_ptr<SoundStore>> places;
    return places;
}

bool IsBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

} // namespace

bool SetSoundPlace(const std::string& path) {
    if (path.empty()) {
        Places().clear();
        return true;
    }
    auto folder = OpenSoundStore(path);
    if (!folder) return false;
    Places().push_back(std::move(folder));
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& name) {
    if (!IsBareName(name)) return std::nullopt;
    // A store that gives nothing, even because its copy is over the limit, does not end the
    // search.
    for (auto& place : Places())
        if (auto bytes = place->Read(name, kMaxSoundFile)) return bytes;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadFromPlace(const std::string& path, const std::string& name,
                                                       std::uint32_t limit) {
    if (!IsBareName(name) || path.empty()) return std::nullopt;
    auto folder = OpenSoundStore(path);
    if (!folder) return std::nullopt;
    return folder->Read(name, limit);
}

} // namespace vxs
