// A store the sound library reads files from: a folder or a resource archive, opened by path.
// The library states what it needs here and the renderer's resource folders answer it
// (view/resources/sound_store.cpp, in libVexmorView, which the sound library links), so the
// archives are read by one reader, not a copy, and the sound code includes nothing above it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxs {

class SoundStore {
  public:
    virtual ~SoundStore() = default;
    // The file's bytes; nothing when the store lacks it, cannot read it, or it is empty or
    // larger than `limit`.
    virtual std::optional<std::vector<std::uint8_t>> Read(const std::string& name, std::uint32_t limit) = 0;
};

// The store at `path` (a directory, else a packed file or archive by its extension); null when
// there is none.
std::unique_ptr<SoundStore> OpenSoundStore(const std::string& path);

} // namespace vxs
