#include "view/resources/resource_archive.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/compression.hpp"
#include "view/resources/archive_scrambler.hpp"

#include <algorithm>
#include <span>
#include <vector>

namespace vxv {
namespace {

using Scrambler = void (*)(const ScrambleTable&, std::uint8_t*, std::size_t);

void Scramble(std::uint8_t* data, std::size_t size, std::uint32_t key) {
    const ScrambleTable table(key);
    ContentScrambler(table, data, size);
}

// Unscrambles stored bytes in place and inflates them into `out`, which must come out exactly
// fullSize bytes long. Entries are written with ContentScrambler; archives written before were
// scrambled with the chained scrambler, so an entry that does not inflate is tried that way
// too. Quiet: false leaves the stored bytes as they were read and `failure` holds what the
// current scrambler gave; true leaves them unscrambled.
bool UnscrambleAndInflate(std::uint8_t* stored, std::uint32_t size, std::uint32_t key, std::uint8_t* out,
                          std::uint32_t fullSize, InflateOutcome& failure) {
    const ScrambleTable table(key);
    const ByteBlock piece(stored, size);
    for (Scrambler scrambler : {&ContentScrambler, &ChainedContentScrambler}) {
        scrambler(table, stored, size);
        const InflateOutcome tried = InflateInto(std::span(&piece, 1), out, fullSize);
        if (tried.ok() && tried.produced == fullSize) return true;
        if (scrambler == &ContentScrambler) failure = tried;
        scrambler(table, stored, size); // back to the stored bytes
    }
    return false;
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
    auto& bytes = packed->Array();

    // The output is sized from the directory in advance (a size bounded above) and filled in place.
    RefHandle<MemoryByteSource> contents = MakeRef<MemoryByteSource>();
    contents->Array().resize(entry.fullSize);
    InflateOutcome failure;
    if (!UnscrambleAndInflate(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                              ArchiveContentKey(*stored, path_), contents->Array().data(), entry.fullSize,
                              failure)) {
        // A stream that ended short of the stored size is no zlib failure of its own.
        if (!failure.ok()) ReportInflateFailure(failure);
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
    // Which scrambler the entry was written with shows only by inflating it.
    std::vector<std::uint8_t> contents(entry.fullSize);
    InflateOutcome failure;
    if (!UnscrambleAndInflate(a.data(), static_cast<std::uint32_t>(a.size()),
                              ArchiveContentKey(oldName, path_), contents.data(), entry.fullSize, failure))
        return false;
    Scramble(a.data(), a.size(), ArchiveContentKey(newName, path_));
    return WriteContents(entry.offset, a.data(), static_cast<std::uint32_t>(a.size()));
}

} // namespace vxv
