/*
 * Lists the RCDATA resources of a Windows module (EXE or DLL) with the place of their bytes in the
 * file, without loading the module. ReadPeRcData follows the headers to the section table and the
 * resource directory, then walks the three levels of the tree: type, name, language. PeReader does
 * the bounded reads and keeps the first problem met; ResourceTree turns tree offsets and module
 * addresses into file offsets through the sections. Both must pass before a value from the file is
 * used as a position.
 */
#include "view/resources/pe_resources.hpp"

#include "view/engine/error_box.hpp"

#include <algorithm>

namespace vxv {
namespace {

constexpr std::uint32_t kRcDataType = 10;
// In a directory entry this bit in the name marks the offset of a string instead of a number, and
// in the target a further directory instead of a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;

// One stretch of the module: where it lies in memory and which bytes of the file fill it.
struct Section {
    std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// Reads little-endian values at absolute file offsets. It holds references only, so the file and
// the problem text must outlive it.
class PeReader {
  public:
    PeReader(ByteSource& file, std::string& problem) : file_(file), problem_(problem) {}

    // Widens to 32 bits so callers can add and multiply counts without a cast; v is left alone
    // when the read fails.
    bool U16(std::uint32_t at, std::uint32_t& v) {
        std::uint8_t b[2];
        if (!Read(at, b, 2)) return false;
        v = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8;
        return true;
    }
    bool U32(std::uint32_t at, std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Read(at, b, 4)) return false;
        v = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
            std::uint32_t{b[3]} << 24;
        return true;
    }
    // Returns false so a caller can report and leave in one statement. The first text stays: a
    // read past the end is reported as such even if the caller then adds "no PE header".
    bool Fail(const std::string& text) {
        if (problem_.empty()) problem_ = text;
        return false;
    }

  private:
    bool Read(std::uint32_t at, void* p, std::uint32_t n) {
        // The sum is made in 64 bits, as an offset near the top of the 32-bit range would
        // otherwise wrap round and pass.
        if (std::uint64_t{at} + n > file_.GetSize() || !file_.ReadAt(at, p, n))
            return Fail(FormatString("read of %u bytes at offset %u runs past the end of the file", n, at));
        return true;
    }

    ByteSource& file_;
    std::string& problem_;
};

// Two kinds of position meet here: directories and names use offsets from the root of the tree,
// while resource contents are given as addresses in the loaded module.
class ResourceTree {
  public:
    ResourceTree(PeReader& in, std::vector<Section> sections, std::uint32_t rootRva, std::uint32_t size)
        : in_(in), sections_(std::move(sections)), rootRva_(rootRva), size_(size) {}

    // File offset of an offset inside the resource tree, checked for `n` bytes.
    bool TreeOffset(std::uint32_t offset, std::uint32_t n, std::uint32_t& at) {
        if (std::uint64_t{offset} + n > size_)
            return in_.Fail(FormatString("resource tree offset %u lies outside the tree", offset));
        return FileOffset(rootRva_ + offset, n, at);
    }

    // With a section at address 0x1000 whose bytes start at 0x400 in the file, address 0x1010 is
    // 0x10 inside and gives 0x410. The n bytes must lie in that one section.
    bool FileOffset(std::uint32_t rva, std::uint32_t n, std::uint32_t& at) {
        for (const Section& s : sections_) {
            const std::uint64_t span = std::max(s.virtualSize, s.rawSize);
            if (rva < s.virtualAddress || rva - s.virtualAddress >= span) continue;
            const std::uint32_t inside = rva - s.virtualAddress;
            // A section can be larger in memory than in the file; the part beyond rawSize has no
            // bytes to read.
            if (std::uint64_t{inside} + n > s.rawSize) break;
            at = s.rawOffset + inside;
            return true;
        }
        return in_.Fail(FormatString("address %u (%u bytes) lies in no section's file data", rva, n));
    }

    // Both values as they stand in the file, high bit included; callers test and mask it.
    struct Entry {
        std::uint32_t name, target;
    };
    // A directory is a 16-byte header, with the counts of named and numbered entries at 12 and 14,
    // followed by 8 bytes an entry. One named and two numbered entries take 24 bytes.
    bool Directory(std::uint32_t offset, std::vector<Entry>& entries) {
        std::uint32_t at = 0, named = 0, numbered = 0;
        if (!TreeOffset(offset, 16, at) || !in_.U16(at + 12, named) || !in_.U16(at + 14, numbered))
            return false;
        const std::uint32_t count = named + numbered;
        // Checked before the resize, so the tree must really have room for that many entries. Two
        // 16-bit counts times 8 stay near 1 MiB and cannot overflow.
        if (!TreeOffset(offset + 16, count * 8, at)) return false;
        entries.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (!in_.U32(at + 8 * i, entries[i].name) || !in_.U32(at + 8 * i + 4, entries[i].target))
                return false;
        return true;
    }

    // A string name: u16 length and that many UTF-16 units, narrowed to single bytes.
    bool Name(std::uint32_t offset, std::string& name) {
        std::uint32_t at = 0, length = 0;
        if (!TreeOffset(offset, 2, at) || !in_.U16(at, length) || !TreeOffset(offset + 2, length * 2, at))
            return false;
        name.clear();
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t unit = 0;
            if (!in_.U16(at + 2 * i, unit)) return false;
            name += unit < 0x100 ? static_cast<char>(unit) : '?';
        }
        return true;
    }

  private:
    PeReader& in_;
    std::vector<Section> sections_;
    std::uint32_t rootRva_, size_;
};

} // namespace

// Clears both outputs first. A false return can leave resources read before the failure in the
// list, so the list counts only on true. A module without RCDATA gives true and an empty list.
bool ReadPeRcData(ByteSource& file, std::vector<PeResource>& resources, std::string& problem) {
    problem.clear();
    resources.clear();
    PeReader in(file, problem);
    std::uint32_t mz = 0, pe = 0, signature = 0;
    if (!in.U16(0, mz) || mz != 0x5A4D) return in.Fail("not a module file (no MZ header)");
    // The offset of the PE header is stored at 0x3C; the signature reads "PE" and two zero bytes.
    if (!in.U32(0x3C, pe) || !in.U32(pe, signature) || signature != 0x00004550)
        return in.Fail("not a module file (no PE header)");
    std::uint32_t sectionCount = 0, optionalSize = 0, magic = 0;
    // The signature takes 4 bytes and the COFF header 20: with pe at 0x80 they put coff at 0x84
    // and optional at 0x98.
    const std::uint32_t coff = pe + 4, optional = coff + 20;
    if (!in.U16(coff + 2, sectionCount) || !in.U16(coff + 16, optionalSize) || !in.U16(optional, magic))
        return false;
    std::uint32_t directories = 0;
    // The data directories start at 96 in a 32-bit optional header and at 112 in a 64-bit one,
    // where some fields are wider. Their count stands in the 4 bytes before.
    if (magic == 0x10B)
        directories = 96;
    else if (magic == 0x20B)
        directories = 112;
    else
        return in.Fail(FormatString("unknown optional header kind %u", magic));
    std::uint32_t directoryCount = 0, resourceRva = 0, resourceSize = 0;
    if (!in.U32(optional + directories - 4, directoryCount)) return false;
    // Resources are the third directory, so three of 8 bytes each must be counted and must fit: a
    // 32-bit header needs at least 120 bytes.
    if (directoryCount < 3 || directories + 3 * 8 > optionalSize)
        return in.Fail("the module has no resources");
    if (!in.U32(optional + directories + 16, resourceRva) ||
        !in.U32(optional + directories + 20, resourceSize))
        return false;
    if (resourceRva == 0 || resourceSize == 0) return in.Fail("the module has no resources");

    std::vector<Section> sections(sectionCount);
    // The table follows the optional header at its stated size, whatever its kind, with 40 bytes
    // for each section.
    const std::uint32_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        Section& s = sections[i];
        const std::uint32_t at = table + 40 * i;
        if (!in.U32(at + 8, s.virtualSize) || !in.U32(at + 12, s.virtualAddress) ||
            !in.U32(at + 16, s.rawSize) || !in.U32(at + 20, s.rawOffset))
            return false;
        // FileOffset relies on this: once a range lies inside a section's raw bytes, it also lies
        // inside the file.
        if (std::uint64_t{s.rawOffset} + s.rawSize > file.GetSize())
            return in.Fail(FormatString("section %u claims file bytes past the end of the file", i));
    }

    ResourceTree tree(in, std::move(sections), resourceRva, resourceSize);
    std::vector<ResourceTree::Entry> types;
    if (!tree.Directory(0, types)) return false;
    const auto rcdata = std::find_if(types.begin(), types.end(), [](const ResourceTree::Entry& e) {
        return !(e.name & kHighBit) && e.name == kRcDataType;
    });
    if (rcdata == types.end()) return true; // a module without RCDATA holds no files
    if (!(rcdata->target & kHighBit)) return in.Fail("the RCDATA type is not a directory");

    std::vector<ResourceTree::Entry> names;
    if (!tree.Directory(rcdata->target & ~kHighBit, names)) return false;
    for (const auto& n : names) {
        PeResource r;
        if (n.name & kHighBit) {
            if (!tree.Name(n.name & ~kHighBit, r.name)) return false;
        } else {
            r.numbered = true;
            // A numbered resource is named after its number, so id 5 becomes "#5".
            r.id = n.name & 0xFFFF;
            r.name = "#" + std::to_string(r.id);
        }
        if (!(n.target & kHighBit))
            return in.Fail(FormatString("resource %s has no language level", r.name.c_str()));
        std::vector<ResourceTree::Entry> languages;
        if (!tree.Directory(n.target & ~kHighBit, languages)) return false;
        // Takes the first language that leads to data; further translations of the same resource
        // are ignored, and a name without any is skipped.
        const auto data = std::find_if(languages.begin(), languages.end(),
                                       [](const ResourceTree::Entry& e) { return !(e.target & kHighBit); });
        if (data == languages.end()) continue;
        std::uint32_t at = 0, rva = 0;
        // The data entry is found by tree offset, but the address in it counts from the start of
        // the module, so the contents go through FileOffset instead.
        if (!tree.TreeOffset(data->target, 16, at) || !in.U32(at, rva) || !in.U32(at + 4, r.size))
            return false;
        // An empty resource has no bytes to locate, so its address is not checked and it is still
        // listed.
        if (r.size != 0 && !tree.FileOffset(rva, r.size, r.fileOffset)) return false;
        resources.push_back(std::move(r));
    }
    return true;
}

} // namespace vxv
