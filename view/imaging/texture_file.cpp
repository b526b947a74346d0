/*
 * Turns the bytes of a difference-coded texture file into frames of pixels, or only reports their
 * size and format code. ReadTextureFile does the decoding: it checks magic and header, compares
 * the stated frames with the bytes present, copies palette and pixels frame by frame, and undoes
 * the differences last. ReadTexturePicture runs that decoder and keeps the first frame, while
 * ReadTextureHeader stops after the header fields. TextureFileKind hands these two readers to the
 * picture loader.
 */
#include "view/imaging/texture_file.hpp"

#include "view/imaging/picture_bytes.hpp"

#include <cstring>

namespace vxv {
namespace {

constexpr char kMagic[8] = {'V', 'X', 'T', 'v', '1', '.', '0', '\0'};
constexpr char kOldMagic[8] = {'Q', 'V', 'T', 'v', '1', '.', '0', '\0'};

struct TextureHeader {
    std::uint32_t frames = 0, width = 0, height = 0, code = 0;
};

// The size test comes first, so a file shorter than the eight magic bytes is never compared.
bool HasMagic(std::span<const std::uint8_t> bytes, const char* magic) {
    return bytes.size() > 7 && std::memcmp(bytes.data(), magic, 8) == 0;
}

// The fields follow the magic in exactly this order and fill bytes 8 to 23. The chain stops at the
// first failed read, so h may be half filled on false.
bool ReadHeaderFields(std::span<const std::uint8_t> bytes, TextureHeader& h) {
    ByteCursor c(bytes, 8);
    return c.U32(h.frames) && c.U32(h.width) && c.U32(h.height) && c.U32(h.code);
}

} // namespace

bool ReadTextureFile(const RefHandle<ByteSource>& file, TextureImage* out) {
    if (!out || !file || !file->IsOpen()) return false;
    const PictureBytes picture(file.get());
    const std::span<const std::uint8_t> bytes = picture.Bytes();
    if (!HasMagic(bytes, kMagic) && !HasMagic(bytes, kOldMagic)) return false;
    // A file shorter than its fixed header is refused.
    TextureHeader h;
    if (bytes.size() < kTextureHeaderSize || !ReadHeaderFields(bytes, h)) return false;

    const bool withPalette = (h.code & FormatPalette) != 0;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes give 15, stored as 16.
    const std::uint64_t pitch = (std::uint64_t{h.width} * BytesPerPixelOf(h.code) + 3) & ~3ull;
    const std::uint64_t pixelBytes = pitch * h.height;
    const std::uint64_t frameBytes = pixelBytes + (withPalette ? ImageSurface::kPaletteBytes : 0);
    if (h.frames != 0) {
        // Every frame must be a picture a surface can hold, and all frames must be
        // in the file, before the list is grown to the frame count.
        if (pixelBytes == 0 || pixelBytes > ImageSurface::kMaxPixelBytes) return false;
        // The subtraction cannot wrap, because shorter files were refused above. Bytes after the
        // last frame are tolerated.
        if (frameBytes * h.frames > bytes.size() - kTextureHeaderSize) return false;
    }

    out->frames.clear();
    out->frames.resize(h.frames);
    ByteCursor cursor(bytes, kTextureHeaderSize);
    for (TextureFrame& frame : out->frames) {
        frame.frameTime = 100;
        if (!frame.Create(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height), h.code))
            return false;
        if (withPalette) {
            // Stored red, green, blue, alpha; kept blue, green, red, alpha. Without
            // the alpha bit the stored alpha does not count.
            for (std::uint32_t i = 0; i < 256; ++i) {
                std::uint8_t rgba[4];
                if (!cursor.Read(rgba, 4)) return false;
                std::uint8_t* entry = frame.palette + 4 * i;
                entry[0] = rgba[2];
                entry[1] = rgba[1];
                entry[2] = rgba[0];
                entry[3] = (h.code & FormatAlpha) ? rgba[3] : 255;
            }
        }
        if (!cursor.Read(frame.pixels, static_cast<std::size_t>(pixelBytes))) return false;
    }
    // Runs after the loop because frames coded against each other must all be loaded first.
    if (out->frames.size() == 1)
        out->frames[0].DeltaRows(true);
    else
        out->DeltaFrames(true);
    out->frameTime = 100;
    return true;
}

bool ReadTexturePicture(const RefHandle<ByteSource>& file, ImageSurface& out) {
    TextureImage image;
    // A file with zero frames reads successfully, so the empty list must be caught before frame 0
    // is used.
    if (!ReadTextureFile(file, &image) || image.frames.empty()) return false;
    return image.frames[0].CopyTo(out);
}

bool ReadTextureHeader(const RefHandle<ByteSource>& file, PictureInfo& info) {
    if (!file || !file->IsOpen()) return false;
    const PictureBytes picture(file.get());
    const std::span<const std::uint8_t> bytes = picture.Bytes();
    TextureHeader h;
    if (!HasMagic(bytes, kMagic) || !ReadHeaderFields(bytes, h)) return false;
    info = {h.width, h.height, h.code};
    return true;
}

const ImageFileKind& TextureFileKind() {
    static const ImageFileKind kind{".VXT", &ReadTexturePicture, &ReadTextureHeader};
    return kind;
}

} // namespace vxv
