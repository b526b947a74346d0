// A resource archive (".VXR"): a packed file whose entries are compressed and
// scrambled and whose directory names are scrambled.
#pragma once

#include "view/resources/packed_store.hpp"

namespace vxv {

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
