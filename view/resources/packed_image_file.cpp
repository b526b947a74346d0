#include "view/resources/packed_image_file.hpp"

namespace vxv {

RefHandle<ByteSource> PackedImageFile::OpenReader(const std::string& name) {
    const auto stored = StoredName(name);
    const PackedEntry* e = stored ? Find(*stored) : nullptr;
    if (!e) return {};
    RefHandle<ByteSource> source = ReadRange(e->offset, e->size);
    return source->IsOpen() ? source : RefHandle<ByteSource>();
}

bool PackedImageFile::StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) {
    const auto stored = StoredName(name);
    if (!sink || !stored) return false;
    const std::uint32_t n = sink->GetSize();
    MarkDirty();
    const auto offset = TakeSpace(n);
    if (!offset) return false;
    // The entry is recorded only once its bytes are there: a failed write leaves
    // no entry pointing at garbage (the space stays taken).
    if (!WriteContents(*offset, sink->GetData(), n)) return false;
    SetEntry(*stored, {*offset, n, n});
    return true;
}

} // namespace vxv
