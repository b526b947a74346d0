// A packed image file (".VXI"): many files in one, uncompressed, with the
// directory at the end. Game systems are delivered in this form.
#pragma once

#include "view/resources/packed_store.hpp"

namespace vxv {

class PackedImageFile : public PackedStore {
  public:
    // ".VXI" is added to a path without extension; the disk is not touched yet.
    explicit PackedImageFile(const std::string& path) : PackedStore(path, PackedFormat::ImageFile, ".VXI") {}

    int GetKind() const override { return kPackedImageFolder; }
    RefHandle<ByteSource> OpenReader(const std::string& name) override;
    bool StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) override;
};

} // namespace vxv
