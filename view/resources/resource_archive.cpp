#include "view/resources/resource_archive.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/compression.hpp"
#include "view/resources/archive_scrambler.hpp"

#include <algorithm>

namespace vxv {
namespace {

void Scramble(std::uint8_t* data, std::size_t size, std::uint32_t key) {
    const ScrambleTable table(key);
    ContentScrambler(table, data, size);
}

} // namespace

RefHandle<ByteSource> ResourceArchive::OpenReader(const std::string& name) {
    const auto stored = StoredName(name);
    const PackedEntry* e = stored ? Find(*stored) : nullptr;
    if (!e) return {};
    const PackedEntry entry = *e;
    RefHandle<MemoryByteSource> packed = ReadRange(entry.offset, entry.size);
    if (!packed->IsOpen()) return {};
    Scramble(packed->Array().data(), packed->Array().size(), ArchiveContentKey(*stored, path_));

    RefHandle<MemoryByteSource> contents = MakeRef<MemoryByteSource>();
    contents->Array().reserve(entry.fullSize);
    VectorByteBuffer out(contents->Array());
    if (!DecompressBuffer(ByteBlock(packed->GetData(), packed->GetSize()), out, entry.fullSize) ||
        out.Size() != entry.fullSize) {
        ErrorBox(FormatString("Error decompressing %s from VXR", name.c_str()));
        return {};
    }
    return contents;
}

bool ResourceArchive::StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) {
    const auto stored = StoredName(name);
    if (!sink || !stored) return false;
    const std::uint32_t n = sink->GetSize();
    if (n == 0) return false;
    OwnedByteBuffer packed;
    if (!CompressBuffer(ByteBlock(sink->GetData(), n), packed)) {
        ErrorBox(FormatString("Error compressing %s in VXR", name.c_str()));
        return false;
    }
    Scramble(packed.MutableData(), packed.Size(), ArchiveContentKey(*stored, path_));
    const std::uint32_t c = packed.Size();
    MarkDirty();
    const auto offset = TakeSpace(c);
    if (!offset) return false;
    if (!WriteContents(*offset, packed.Data(), c)) return false;
    SetEntry(*stored, {*offset, c, n});
    return true;
}

bool ResourceArchive::MoveContents(const std::string& oldName, const std::string& newName,
                                   const PackedEntry& entry) {
    RefHandle<MemoryByteSource> bytes = ReadRange(entry.offset, entry.size);
    if (!bytes->IsOpen()) return false;
    auto& a = bytes->Array();
    Scramble(a.data(), a.size(), ArchiveContentKey(oldName, path_));
    Scramble(a.data(), a.size(), ArchiveContentKey(newName, path_));
    return WriteContents(entry.offset, a.data(), static_cast<std::uint32_t>(a.size()));
}

} // namespace vxv
