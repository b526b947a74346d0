// Where the sound library looks for files: folders and resource archives, read as sound
// stores (sound_store.hpp), searched in the order they were added. Only bare file names are
// looked up, so a name from a game system cannot reach outside its places.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxs {

// "" forgets every place; else adds a folder or archive. False when it cannot be opened.
bool SetSoundPlace(const std::string& path);
// The file's bytes from the first place that holds it; nothing when none does, when the name
// is not a bare file name, or when it is larger than kMaxSoundFile.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& name);
// The resource folder of `path` (directory or archive) holds `name`: its bytes.
inline constexpr std::uint32_t kMaxSoundFile = 64u << 20;
// Music tracks run for minutes: a larger bound.
inline constexpr std::uint32_t kMaxTrackFile = 512u << 20;
std::optional<std::vector<std::uint8_t>> ReadFromPlace(const std::string& path, const std::string& name,
                                                       std::uint32_t limit = kMaxTrackFile);

} // namespace vxs
