/*
 * Parses and encodes the directory of a packed file. An 8-byte magic and the directory's offset
 * come first, then the data area, then the directory: two counts, the entries and the free blocks.
 * ReadPackedDirectory walks header and directory with separate cursors, each keeping its first
 * problem; a problem in either ends in an empty directory and its text in the result. Ranges are
 * checked against the data area and then against one another before success is reported. The
 * encoders write the same layout, so reader and encoders must change together.
 */
#include "view/resources/packed_directory.hpp"

#include "view/engine/error_box.hpp"
#include "view/resources/archive_scrambler.hpp"
#include "view/resources/path_utils.hpp"

#include <algorithm>
#include <cstring>

namespace vxv {
namespace {

// Seven characters and the terminating zero make the eight bytes compared and written, so a
// replacement must keep that length.
const char* Magic(PackedFormat f) {
    return f == PackedFormat::Archive ? "VXRv1.3" : "VXIv1.0";
}

// Accepted on reading only; EncodePackedHeader writes the strings of Magic.
const char* OldMagic(PackedFormat f) {
    return f == PackedFormat::Archive ? "QVRv1.3" : "QVIv1.0";
}

// Bytes of one directory entry besides its name (length, offset, sizes).
std::uint32_t EntryFixedSize(PackedFormat f) {
    // An archive entry has four 32-bit fields, 4 * 4 = 16 bytes; an image entry lacks the full
    // size, 3 * 4 = 12.
    return f == PackedFormat::Archive ? 16 : 12;
}

// Reads at a running offset; the first failure is kept with its offset.
class DirectoryCursor {
  public:
    DirectoryCursor(ByteSource& file, std::uint32_t position) : file_(file), pos_(position) {}

    std::uint32_t Position() const { return pos_; }
    // The comparison keeps the unsigned subtraction from wrapping when the position lies past the
    // end.
    std::uint32_t Left() const { return file_.GetSize() > pos_ ? file_.GetSize() - pos_ : 0; }

    bool U32(std::uint32_t& v, const char* what) {
        std::uint8_t b[4];
        if (!Read(b, 4, what)) return false;
        // Low byte first whatever the machine's own order: bytes 01 02 00 00 give 1 + 2 * 256 =
        // 513.
        v = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
            std::uint32_t{b[3]} << 24;
        return true;
    }
    bool Text(std::string& s, std::uint32_t n, const char* what) {
        // Tested before the resize, so a damaged length cannot cause a huge allocation.
        if (n > Left())
            return Fail(
                FormatString("%s of %u bytes at offset %u runs past the end of the file", what, n, pos_));
        s.resize(n);
        return Read(s.data(), n, what);
    }
    bool Fail(std::string problem) {
        // The first problem is the cause and later ones may only follow from it. The constant
        // false lets callers return the call directly.
        if (problem_.empty()) problem_ = std::move(problem);
        return false;
    }
    const std::string& Problem() const { return problem_; }

  private:
    bool Read(void* p, std::uint32_t n, const char* what) {
        if (n > Left() || !file_.ReadAt(pos_, p, n))
            return Fail(FormatString("%s at offset %u runs past the end of the file", what, pos_));
        // The position moves only after a successful read, so a problem text names the offset
        // where the item began.
        pos_ += n;
        return true;
    }

    ByteSource& file_;
    std::uint32_t pos_;
    std::string problem_;
};

// With dataEnd 100, offset 90 and size 10 pass, while size 11 fails. An empty range holds no
// bytes, so its offset need only not exceed dataEnd.
bool InDataArea(std::uint32_t offset, std::uint32_t size, std::uint32_t dataEnd) {
    return size == 0 ? offset <= dataEnd
                     : offset >= kPackedDataStart && std::uint64_t{offset} + size <= dataEnd;
}

// No two stored ranges may share a byte: a later store into a gap would overwrite
// another entry's contents.
bool CheckOverlaps(const PackedDirectory& d, DirectoryCursor& cursor) {
    struct Range {
        std::uint32_t offset, size;
    };
    std::vector<Range> ranges;
    ranges.reserve(d.entries.size() + d.freeList.size());
    for (const auto& [name, e] : d.entries)
        if (e.size) ranges.push_back({e.offset, e.size});
    for (const auto& b : d.freeList)
        if (b.size) ranges.push_back({b.offset, b.size});
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.offset < b.offset; });
    // Once sorted by offset, neighbours are enough: if two ranges overlap anywhere, some adjacent
    // pair does too. A range at 12 of 20 bytes ends at 32, so a next one at 32 is fine and one at
    // 30 is not.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (std::uint64_t{ranges[i - 1].offset} + ranges[i - 1].size > ranges[i].offset)
            return cursor.Fail(FormatString("stored ranges overlap at offset %u", ranges[i].offset));
    return true;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// zlib cannot expand data by more than about 1032 to 1; a claim beyond that is damage.
bool PlausibleFullSize(std::uint32_t stored, std::uint32_t full) {
    // 10 stored bytes may claim up to 10 * 1032 + 1024 = 11344. The product is 64-bit because a
    // large stored size would overflow 32 bits.
    return full <= std::uint64_t{stored} * 1032 + 1024;
}

} // namespace

const char* PackedFormatName(PackedFormat format) {
    return format == PackedFormat::Archive ? "VXR" : "VXI";
}

DirectoryReadResult ReadPackedDirectory(ByteSource& file, PackedFormat format, PackedDirectory& directory) {
    DirectoryReadResult result;
    directory = PackedDirectory{};
    const std::uint32_t fileSize = file.GetSize();
    DirectoryCursor cursor(file, 0);
    const auto failed = [&] {
        result.problem = cursor.Problem();
        directory = PackedDirectory{};
        return result;
    };

    std::string magic;
    if (!cursor.Text(magic, 8, "the magic")) return failed();
    // An unknown magic does not stop the parse; it is only noted in the result for the caller to
    // judge.
    result.magicRecognised = std::memcmp(magic.data(), Magic(format), 8) == 0 ||
                             std::memcmp(magic.data(), OldMagic(format), 8) == 0;
    std::uint32_t dataEnd = 0;
    if (!cursor.U32(dataEnd, "the directory offset")) return failed();
    if (dataEnd < kPackedDataStart) {
        cursor.Fail(FormatString("directory offset %u lies inside the header", dataEnd));
        return failed();
    }
    if (dataEnd > fileSize) {
        cursor.Fail(
            FormatString("directory offset %u lies past the end of the file (%u bytes)", dataEnd, fileSize));
        return failed();
    }
    directory.dataEnd = dataEnd;

    DirectoryCursor dir(file, dataEnd);
    std::uint32_t count = 0, freeCount = 0;
    if (!dir.U32(count, "the entry count") || !dir.U32(freeCount, "the free-block count")) {
        cursor.Fail(dir.Problem());
        return failed();
    }
    const std::uint32_t fixed = EntryFixedSize(format);
    // Name bytes are not counted yet, so this is a lower bound: 100 archive entries and 5 free
    // blocks need at least 1600 + 40 bytes. It also bounds freeCount before the free list is
    // resized to it.
    if (std::uint64_t{count} * fixed + std::uint64_t{freeCount} * 8 > dir.Left()) {
        cursor.Fail(FormatString("%u entries and %u free blocks at offset %u do not fit in the file", count,
                                 freeCount, dataEnd));
        return failed();
    }

    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        std::string name;
        PackedEntry e;
        const std::uint32_t at = dir.Position();
        if (!dir.U32(length, "an entry's name length")) break;
        // The fixed size includes the length field already read, hence the 4 taken off: an archive
        // name of 5 bytes needs 5 + 12 = 17 more.
        if (std::uint64_t{length} + fixed - 4 > dir.Left()) {
            dir.Fail(FormatString("an entry name of %u bytes at offset %u runs past the end of the file",
                                  length, at));
            break;
        }
        if (!dir.Text(name, length, "an entry name") || !dir.U32(e.offset, "an entry offset") ||
            !dir.U32(e.size, "an entry size"))
            break;
        if (format == PackedFormat::Archive) {
            if (!dir.U32(e.fullSize, "an entry's full size")) break;
            NameScrambler(name);
        } else {
            e.fullSize = e.size;
        }
        // Lower-casing must follow the unscrambling, as it would otherwise change scrambled bytes.
        // EncodePackedDirectory does the two steps in the opposite order.
        PathToLower(name);
        if (!InDataArea(e.offset, e.size, dataEnd)) {
            dir.Fail(
                FormatString("the entry at offset %u claims bytes %u to %u outside the data area (12 to %u)",
                             at, e.offset, e.offset + e.size, dataEnd));
            break;
        }
        if (format == PackedFormat::Archive && !PlausibleFullSize(e.size, e.fullSize)) {
            dir.Fail(FormatString("the entry at offset %u claims %u bytes from %u stored bytes", at,
                                  e.fullSize, e.size));
            break;
        }
        directory.entries[name] = e; // a name listed twice keeps its last values
    }
    if (dir.Problem().empty()) {
        directory.freeList.resize(freeCount);
        // Free blocks are stored last to first, so the list is filled from its end: three blocks
        // go to indexes 2, 1, 0.
        for (std::uint32_t i = freeCount; i-- > 0;) {
            FreeBlock& b = directory.freeList[i];
            const std::uint32_t at = dir.Position();
            if (!dir.U32(b.offset, "a free block offset") || !dir.U32(b.size, "a free block size")) break;
            if (!InDataArea(b.offset, b.size, dataEnd)) {
                dir.Fail(
                    FormatString("the free block at offset %u claims bytes %u to %u outside the data area",
                                 at, b.offset, b.offset + b.size));
                break;
            }
        }
    }
    // Runs only when each range has passed on its own and the free list is complete.
    if (dir.Problem().empty()) CheckOverlaps(directory, dir);
    if (!dir.Problem().empty()) {
        // `failed` reports the header cursor's problem, so the directory cursor's text is handed
        // over first.
        cursor.Fail(dir.Problem());
        return failed();
    }
    result.ok = true;
    return result;
}

std::vector<std::uint8_t> EncodePackedHeader(PackedFormat format, std::uint32_t dataEnd) {
    std::vector<std::uint8_t> out(Magic(format), Magic(format) + 8); // with its zero byte
    PutU32(out, dataEnd);
    return out;
}

std::vector<std::uint8_t> EncodePackedDirectory(PackedFormat format, const PackedDirectory& directory) {
    std::vector<std::uint8_t> out;
    PutU32(out, static_cast<std::uint32_t>(directory.entries.size()));
    PutU32(out, static_cast<std::uint32_t>(directory.freeList.size()));
    for (const auto& [key, e] : directory.entries) {
        // Scrambling works in place, so it is done on a copy and the directory keeps its readable
        // key.
        std::string name = key;
        PathToLower(name);
        if (format == PackedFormat::Archive) NameScrambler(name);
        PutU32(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        PutU32(out, e.offset);
        PutU32(out, e.size);
        if (format == PackedFormat::Archive) PutU32(out, e.fullSize);
    }
    // Reverse order matches the reader, so writing and reading back keeps the list's order.
    for (auto it = directory.freeList.rbegin(); it != directory.freeList.rend(); ++it) {
        PutU32(out, it->offset);
        PutU32(out, it->size);
    }
    return out;
}

} // namespace vxv
