// The picture pack: one file per graphic server holding its numbered pictures and texts.
// Layout (little-endian):
//   0  "VXGP"                     magic
//   4  u16 version (1), u16 0
//   8  u32 picture count, u32 text count
//  16  picture index, 16 bytes an entry: i32 number, u16 width, u16 height,
//      u32 offset, u32 length of the zlib stream of width x height pixels 0x00RRGGBB,
//      rows top-down
//      text index, 12 bytes an entry: i32 number, u32 offset, u32 length (Windows-1252 bytes)
//      the data the entries point at
// The reader checks every count, offset and length against the bytes there and refuses a
// damaged pack with one message naming the pack, the entry and the offset.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vxg {

inline constexpr char kPackMagic[4] = {'V', 'X', 'G', 'P'};
inline constexpr std::uint16_t kPackVersion = 1;
inline constexpr std::size_t kPackHeaderSize = 16;
inline constexpr std::size_t kPictureEntrySize = 16;
inline constexpr std::size_t kTextEntrySize = 12;
// The largest side a pack picture may have (a full-screen backdrop fits many times).
inline constexpr int kMaxPictureSide = 4096;

// A picture as written: its pixels 0x00RRGGBB, rows top-down.
struct PackPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A picture as read: its size and its still-packed pixels, unpacked on demand.
struct PackedEntry {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> packed;
};

struct PicturePack {
    std::map<std::int32_t, PackedEntry> pictures;
    std::map<std::int32_t, std::string> texts;
};

// Reads a pack's index and data; false with `problem` set ("<name>: ..."), `pack` then empty.
bool ReadPicturePack(std::span<const std::uint8_t> bytes, const std::string& name, PicturePack& pack,
                     std::string& problem);
// Unpacks one picture's pixels; false with `problem` set when its stream is damaged.
bool UnpackPicture(const PackedEntry& entry, std::vector<std::uint32_t>& pixels, std::string& problem);

// The pack of the given pictures and texts; the same input gives the same bytes.
std::vector<std::uint8_t> WritePicturePack(const std::map<std::int32_t, PackPicture>& pictures,
                                           const std::map<std::int32_t, std::string>& texts);

} // namespace vxg
