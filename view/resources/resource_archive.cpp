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

std::string ArchiveEntrySizeProblem(const PackedEntry& entry) {
    if (entry.fullSize > kMaxArchiveEntryBytes)
        return "it claims " + std::to_string(entry.fullSize) +
               " bytes, more than any file of a game system (" + std::to_string(kMaxArchiveEntryBytes) + ")";
    return {};
}

RefHandle<ByteSource> ResourceArchive::OpenReader(const std::string& name) {
    const auto stored = StoredName(name);
    const PackedEntry* e = stored ? Find(*stored) : nullptr;
    if (!e) return {};
    const PackedEntry entry = *e;
    // The directory reader holds the claimed size to what the packed bytes can inflate
    // to; this holds it to what a game file can be, before anything is allocated.
    if (const std::string refusal = ArchiveEntrySizeProblem(entry); !refusal.empty()) {
        ErrorBox(FormatString("Error decompressing %s from VXR: %s", name.c_str(), refusal.c_str()));
        return {};
    }
    RefHandle<MemoryByteSource> packed = ReadRange(entry.offset, entry.size);
    if (!packed->IsOpen()) return {};
    Scramble(packed->Array().data(), packed->Array().size(), ArchiveContentKey(*stored, path_));

    RefHandle<MemoryByteSource> contents = MakeRef<MemoryByteSource>();
    contents->Array().reserve(std::min<std::uint64_t>(entry.fullSize, std::uint64_t{entry.size} * 4));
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
    if (n > kMaxArchiveEntryBytes) {
        ErrorBox(FormatString("Error compressing %s in VXR: %u bytes is more than an archive entry holds",
                              name.c_str(), n));
        return false;
    }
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
