// A resource archive (".VXR"): a packed file whose entries are compressed and
// scrambled and whose directory names are scrambled.
#pragma once

#include "view/resources/packed_store.hpp"

#include <cstdint>
#include <string>

namespace vxv {

// The largest file an archive entry may hold: well above the game's largest picture,
// sound or music file, far below what a damaged size field could claim.
inline constexpr std::uint32_t kMaxArchiveEntryBytes = 128u << 20;

// Why an entry's claimed size is more than a game file can be, or empty when it is not.
std::string ArchiveEntrySizeProblem(const PackedEntry& entry);

class ResourceArchive : public PackedStore {
  public:
    explicit ResourceArchive(const std::string& path) : PackedStore(path, PackedFormat::Archive, ".VXR") {}

    int GetKind() const override { return kResourceArchiveFolder; }
    RefHandle<ByteSource> OpenReader(const std::string& name) override;
    // Refuses empty contents: an archive holds no empty files.
    bool StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) override;

  private:
    // The stored bytes were scrambled under the old name's key: re-key them.
    bool MoveContents(const std::string& oldName, const std::string& newName,
                      const PackedEntry& entry) override;
};

} // namespace vxv
