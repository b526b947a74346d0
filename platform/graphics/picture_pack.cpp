/*
 * Reads, unpacks and writes the binary pack format. ReadPicturePack validates the header and both
 * indexes and copies each entry's data out, so its result does not depend on the input bytes
 * staying alive. Picture data is only cut out at that point; a broken zlib stream shows up later,
 * in UnpackPicture. WritePicturePack builds the same layout, and both sides share the size limits
 * and entry sizes from the header, so a layout change must be made in reader and writer together.
 */
#include "platform/graphics/picture_pack.hpp"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace vxg {
namespace {

// One failure path: every check throws this and the reader turns it into its message.
struct PackError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds-checked little-endian access to the pack. It only views the bytes, which must outlive it;
// each read goes through Need first, so a bad offset becomes a PackError instead of a read past
// the end.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t U32(std::size_t at) const {
        Need(at, 4);
        // The bytes are widened before shifting, because a top byte of 0x80 or more shifted by 24
        // would not fit a signed int.
        return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    }
    std::uint16_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::span<const std::uint8_t> Slice(std::size_t at, std::size_t length) const {
        Need(at, length);
        return bytes_.subspan(at, length);
    }
    void Need(std::size_t at, std::size_t length) const {
        // Testing the offset first keeps the subtraction from wrapping, and no sum of offset and
        // length is formed that could overflow. In a pack of 100 bytes, offset 90 with length 20
        // fails since only 10 remain, while offset 100 with length 0 passes.
        if (at > bytes_.size() || length > bytes_.size() - at)
            throw PackError("needs " + std::to_string(length) + " bytes at offset " + std::to_string(at) +
                            ", the pack has " + std::to_string(bytes_.size()));
    }
    std::size_t Size() const { return bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Overwrites four bytes already in the buffer, used to fill index entries whose space was set
// aside earlier; the caller must ensure that at + 4 does not exceed the size.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

bool ReadPicturePack(std::span<const std::uint8_t> bytes, const std::string& name, PicturePack& pack,
                     std::string& problem) {
    pack = {};
    // Tracks what is being read, so the catch block can name the place. It must be updated before
    // an entry's first read, or the message would blame the previous one.
    std::string where = "header";
    try {
        Reader in(bytes);
        // Must come before memcmp, which reads the raw bytes without a check of its own.
        in.Need(0, kPackHeaderSize);
        if (std::memcmp(bytes.data(), kPackMagic, 4) != 0) throw PackError("is no picture pack");
        if (const auto version = in.U16(4); version != kPackVersion)
            throw PackError("has version " + std::to_string(version) + ", expected " +
                            std::to_string(kPackVersion));
        // The counts are held in 64 bits so that the index size cannot wrap: even two counts of
        // 4294967295 give about 120 thousand million bytes, which is then simply larger than the
        // pack.
        const std::uint64_t pictureCount = in.U32(8);
        const std::uint64_t textCount = in.U32(12);
        // Both indexes must fit before anything is allocated for them.
        const std::uint64_t indexEnd =
            kPackHeaderSize + pictureCount * kPictureEntrySize + textCount * kTextEntrySize;
        if (indexEnd > in.Size())
            throw PackError("counts " + std::to_string(pictureCount) + " pictures and " +
                            std::to_string(textCount) + " texts, more than its " + std::to_string(in.Size()) +
                            " bytes hold");
        // Entries gather in a local pack and are moved out only after the last one passes, so a
        // failure halfway leaves the caller's pack empty.
        PicturePack read;
        std::size_t at = kPackHeaderSize;
        for (std::uint64_t i = 0; i < pictureCount; ++i, at += kPictureEntrySize) {
            where = "picture entry " + std::to_string(i) + " at offset " + std::to_string(at);
            const auto number = static_cast<std::int32_t>(in.U32(at));
            const int width = in.U16(at + 4);
            const int height = in.U16(at + 6);
            if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
                throw PackError("has a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels");
            // Offsets count from the start of the pack. The slice is checked against the pack's
            // end only; entries may share or overlap data.
            const auto data = in.Slice(in.U32(at + 8), in.U32(at + 12));
            if (read.pictures.count(number)) throw PackError("repeats picture " + std::to_string(number));
            read.pictures[number] = PackedEntry{width, height, {data.begin(), data.end()}};
        }
        // The offset carries on from the picture loop, since the text index follows the picture
        // index directly.
        for (std::uint64_t i = 0; i < textCount; ++i, at += kTextEntrySize) {
            where = "text entry " + std::to_string(i) + " at offset " + std::to_string(at);
            const auto number = static_cast<std::int32_t>(in.U32(at));
            const auto data = in.Slice(in.U32(at + 4), in.U32(at + 8));
            if (read.texts.count(number)) throw PackError("repeats text " + std::to_string(number));
            read.texts[number] = std::string(data.begin(), data.end());
        }
        pack = std::move(read);
        return true;
    } catch (const PackError& e) {
        problem = name + ": " + where + " " + e.what();
        return false;
    }
}

bool UnpackPicture(const PackedEntry& entry, std::vector<std::uint32_t>& pixels, std::string& problem) {
    pixels.clear();
    // The size is checked again because an entry need not come from ReadPicturePack, and it
    // decides the allocation below: at most 4096 x 4096 pixels of 4 bytes, or 64 MiB.
    if (entry.width < 1 || entry.height < 1 || entry.width > kMaxPictureSide ||
        entry.height > kMaxPictureSide) {
        problem = "the picture's size is out of range";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height);
    std::vector<std::uint8_t> raw(count * 4);
    // On entry this is the room in the buffer; zlib replaces it with the number of bytes produced.
    uLongf length = static_cast<uLongf>(raw.size());
    const int result =
        uncompress(raw.data(), &length, entry.packed.data(), static_cast<uLong>(entry.packed.size()));
    // Both tests are needed: a stream that is too long fails in zlib, but one that is too short
    // can end with Z_OK and fewer bytes. A 2 x 2 picture must give exactly 16.
    if (result != Z_OK || length != raw.size()) {
        problem = "the picture's pixel stream is damaged (" + std::to_string(length) + " of " +
                  std::to_string(raw.size()) + " bytes)";
        return false;
    }
    pixels.resize(count);
    // The bytes 33 22 11 00 become 0x00112233. The fourth byte is ignored, so the top byte of a
    // pixel is always zero.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] =
            (static_cast<std::uint32_t>(raw[4 * i]) | static_cast<std::uint32_t>(raw[4 * i + 1]) << 8 |
             static_cast<std::uint32_t>(raw[4 * i + 2]) << 16) &
            0x00FFFFFFu;
    return true;
}

std::vector<std::uint8_t> WritePicturePack(const std::map<std::int32_t, PackPicture>& pictures,
                                           const std::map<std::int32_t, std::string>& texts) {
    std::vector<std::uint8_t> out(kPackMagic, kPackMagic + 4);
    PutU16(out, kPackVersion);
    PutU16(out, 0);
    PutU32(out, static_cast<std::uint32_t>(pictures.size()));
    PutU32(out, static_cast<std::uint32_t>(texts.size()));
    const std::size_t pictureIndex = out.size();
    // Space for both indexes is reserved as zeros before any data, because each offset is known
    // only when its data is appended. With one picture and one text the indexes take 16 + 12 bytes
    // after the 16-byte header, so the first data lands at offset 44.
    out.resize(out.size() + pictures.size() * kPictureEntrySize + texts.size() * kTextEntrySize);
    // Walks the reserved index while the data grows at the end. Positions are kept as offsets, not
    // pointers, since appending may move the buffer.
    std::size_t entry = pictureIndex;
    for (const auto& [number, picture] : pictures) {
        if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPictureSide ||
            picture.height > kMaxPictureSide ||
            picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
            throw std::invalid_argument("picture " + std::to_string(number) + " has no valid size");
        std::vector<std::uint8_t> raw;
        raw.reserve(picture.pixels.size() * 4);
        for (auto pixel : picture.pixels)
            PutU32(raw, pixel & 0x00FFFFFFu);
        // compressBound gives the worst case, so the output has room even for pixels that do not
        // shrink; the resize afterwards cuts the buffer to the real length.
        uLongf length = compressBound(static_cast<uLong>(raw.size()));
        std::vector<std::uint8_t> packed(length);
        if (compress2(packed.data(), &length, raw.data(), static_cast<uLong>(raw.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            throw std::runtime_error("picture " + std::to_string(number) + " could not be packed");
        packed.resize(length);
        SetU32(out, entry, static_cast<std::uint32_t>(number));
        out[entry + 4] = static_cast<std::uint8_t>(picture.width);
        out[entry + 5] = static_cast<std::uint8_t>(picture.width >> 8);
        out[entry + 6] = static_cast<std::uint8_t>(picture.height);
        out[entry + 7] = static_cast<std::uint8_t>(picture.height >> 8);
        // The offset must be taken before the data is appended, while the size still marks where
        // it will start.
        SetU32(out, entry + 8, static_cast<std::uint32_t>(out.size()));
        SetU32(out, entry + 12, static_cast<std::uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
        entry += kPictureEntrySize;
    }
    for (const auto& [number, text] : texts) {
        SetU32(out, entry, static_cast<std::uint32_t>(number));
        SetU32(out, entry + 4, static_cast<std::uint32_t>(out.size()));
        SetU32(out, entry + 8, static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        entry += kTextEntrySize;
    }
    return out;
}

} // namespace vxg
