// The directory at the end of a packed image file (".VXI") or resource archive
// (".VXR"): reading it with every count, offset and length checked against the
// file, and writing it back. Little-endian throughout.
//
//   0   8  magic ("VXIv1.0\0" / "VXRv1.3\0"; "QVIv1.0\0" / "QVRv1.3\0" also read)
//   8   4  data end = directory offset
//  12  ..  data area: entry contents and free gaps
//  end     u32 entry count N, u32 free-block count F,
//          N x (u32 name length, name bytes, u32 offset, u32 size[, u32 full size]),
//          F x (u32 offset, u32 size), the free list from its last element to its first
#pragma once

#include "view/resources/byte_streams.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vxv {

enum class PackedFormat { ImageFile, Archive };

inline constexpr std::uint32_t kPackedDataStart = 12;

struct PackedEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;     // bytes in the file
    std::uint32_t fullSize = 0; // contents before compression (the size itself in an image file)
    friend bool operator==(const PackedEntry&, const PackedEntry&) = default;
};

struct FreeBlock {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    friend bool operator==(const FreeBlock&, const FreeBlock&) = default;
};

struct PackedDirectory {
    std::map<std::string, PackedEntry> entries; // lower-case names, ascending by bytes
    std::vector<FreeBlock> freeList;
    std::uint32_t dataEnd = kPackedDataStart;
};

struct DirectoryReadResult {
    bool ok = false;
    bool magicRecognised = false;
    std::string problem; // what is wrong and where, when not ok
};

// Reads the directory of the whole source. A damaged directory is refused
// without reading or allocating beyond what the source holds.
DirectoryReadResult ReadPackedDirectory(ByteSource& file, PackedFormat format, PackedDirectory& directory);

// The 12 bytes at the start: the magic and the data end.
std::vector<std::uint8_t> EncodePackedHeader(PackedFormat format, std::uint32_t dataEnd);
// The bytes written at the data end.
std::vector<std::uint8_t> EncodePackedDirectory(PackedFormat format, const PackedDirectory& directory);

const char* PackedFormatName(PackedFormat format); // "VXI" or "VXR"

} // namespace vxv
