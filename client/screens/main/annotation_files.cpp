/*
 * Converts the two annotation files between raw bytes and a list of entries. Parsing takes the
 * count from the index, reads that many fixed-size entries and checks each against the text bytes,
 * which are kept whole; a text is cut out later by position and length. Building goes the other
 * way and stamps the count into the texts too. Bad data found on reading raises an error, so no
 * partly read result comes back.
 */
#include "client/screens/main/annotation_files.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <algorithm>

namespace vx::screens {
namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Damaged(const std::string& file, const std::string& what) {
    vb::Raise(vb::ErrBadRecordNumber, "The annotation file " + file + " is damaged: " + what);
}

// Works from the highest byte down, shifting eight bits each time, so the bytes 34 12 give 0x1234.
// The caller must make sure that `width` bytes exist at `at`.
std::int32_t LittleEndian(std::span<const std::uint8_t> b, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    // Width 2 goes through int16_t to keep the sign: FF FF comes back as -1, not 65535.
    return width == 2 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v);
}

void PutLittleEndian(Bytes& b, std::int32_t value, int width) {
    for (int i = 0; i < width; ++i)
        b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

} // namespace

AnnotationFiles ParseAnnotationFiles(std::span<const std::uint8_t> index, std::vector<std::uint8_t> texts) {
    AnnotationFiles files;
    if (index.size() < kAnnotationCountSize) Damaged(kAnnotationIndexFile, "no count");
    const std::int32_t count = LittleEndian(index, 0, 2);
    // The negative test comes first, because the cast to size_t would turn -1 into a huge number.
    // A count of 3 needs 2 + 3 * 12 = 38 bytes; bytes after the last entry are ignored.
    if (count < 0 ||
        index.size() < kAnnotationCountSize + static_cast<std::size_t>(count) * kAnnotationEntrySize)
        Damaged(kAnnotationIndexFile, "the count " + std::to_string(count) + " is more than the file holds");
    files.texts = std::move(texts);
    files.entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 0; n < count; ++n) {
        const std::size_t at = kAnnotationCountSize + static_cast<std::size_t>(n) * kAnnotationEntrySize;
        AnnotationIndexEntry e;
        e.level = static_cast<std::int16_t>(LittleEndian(index, at, 2));
        e.x = static_cast<std::int16_t>(LittleEndian(index, at + 2, 2));
        e.z = static_cast<std::int16_t>(LittleEndian(index, at + 4, 2));
        e.position = LittleEndian(index, at + 6, 4);
        e.length = static_cast<std::int16_t>(LittleEndian(index, at + 10, 2));
        // Texts start after the count; each must lie wholly in the text file.
        if (e.position < 3 || e.length < 0 ||
            static_cast<std::size_t>(e.position) - 1 + static_cast<std::size_t>(e.length) >
                files.texts.size())
            Damaged(kAnnotationTextFile, "entry " + std::to_string(n + 1) + " points past its end");
        files.entries.push_back(e);
    }
    return files;
}

// Tests the bounds again, since entries can be changed after parsing. Position 3 with length 5
// covers offsets 2 to 6, so the texts must hold at least 7 bytes.
std::string AnnotationText(const AnnotationFiles& files, const AnnotationIndexEntry& e) {
    if (e.position < 3 || e.length < 0 ||
        static_cast<std::size_t>(e.position) - 1 + static_cast<std::size_t>(e.length) > files.texts.size())
        Damaged(kAnnotationTextFile, "an entry points past its end");
    const auto begin = files.texts.begin() + (e.position - 1);
    return std::string(begin, begin + e.length);
}

std::vector<std::uint8_t> BuildAnnotationIndex(AnnotationFiles& files) {
    const auto count = static_cast<std::int32_t>(files.entries.size());
    Bytes counted;
    PutLittleEndian(counted, count, 2);
    // Makes room for the count, which overwrites the first two bytes in place; no text moves, so
    // stored positions stay right.
    if (files.texts.size() < kAnnotationCountSize) files.texts.resize(kAnnotationCountSize, 0);
    std::copy(counted.begin(), counted.end(), files.texts.begin());
    Bytes index = counted;
    index.reserve(kAnnotationCountSize + files.entries.size() * kAnnotationEntrySize);
    for (const auto& e : files.entries) {
        PutLittleEndian(index, e.level, 2);
        PutLittleEndian(index, e.x, 2);
        PutLittleEndian(index, e.z, 2);
        PutLittleEndian(index, e.position, 4);
        PutLittleEndian(index, e.length, 2);
    }
    return index;
}

} // namespace vx::screens
