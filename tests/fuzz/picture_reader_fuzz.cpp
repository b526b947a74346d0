// The PNG (VEXMOR_FUZZ_PICTURE=1), BMP (2) and texture file (3) readers on any
// bytes. A picture that reads must be whole: every pixel readable, every colour
// convertible, and the header reader must agree on its size.
#include "view/imaging/bmp_reader.hpp"
#include "view/imaging/png_reader.hpp"
#include "view/imaging/texture_file.hpp"

#include "tests/fuzz/fuzz_support.hpp"

#include <cstdint>
#include <cstdlib>

namespace {

bool ReadPicture(const vxv::RefHandle<vxv::ByteSource>& file, vxv::ImageSurface& s) {
    switch (VEXMOR_FUZZ_PICTURE) {
    case 1:
        return vxv::ReadPngPicture(file, s);
    case 2:
        return vxv::ReadBmpPicture(file, s);
    default:
        return vxv::ReadTexturePicture(file, s);
    }
}

bool ReadHeader(const vxv::RefHandle<vxv::ByteSource>& file, vxv::PictureInfo& info) {
    switch (VEXMOR_FUZZ_PICTURE) {
    case 1:
        return vxv::ReadPngHeader(file, info);
    case 2:
        return vxv::ReadBmpHeader(file, info);
    default:
        return vxv::ReadTextureHeader(file, info);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxfuzz::InputBytes input(data, size);
    const vxv::RefHandle<vxv::ByteSource> file(&input);
    vxv::PictureInfo info;
    const bool header = ReadHeader(file, info);
    vxv::ImageSurface s;
    if (!ReadPicture(file, s)) return 0;
    if (!s.pixels || s.width == 0 || s.height == 0) std::abort();
    // Every pixel of pictures up to a million pixels; the corners of larger ones.
    std::uint32_t sum = 0;
    const bool all = std::uint64_t{s.width} * s.height <= (1u << 20);
    if (all) {
        for (std::uint32_t y = 0; y < s.height; ++y)
            for (std::uint32_t x = 0; x < s.width; ++x)
                sum += s.GetPixelColour(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    } else {
        const auto right = static_cast<std::int32_t>(s.width - 1),
                   bottom = static_cast<std::int32_t>(s.height - 1);
        sum += s.GetPixelColour(0, 0) + s.GetPixelColour(right, 0) + s.GetPixelColour(0, bottom) +
               s.GetPixelColour(right, bottom);
    }
    vxv::ImageSurface converted;
    if (all && !s.ConvertInto(converted, vxv::kFormatRgba32) && !(s.format & vxv::FormatPalette))
        std::abort();
    // The PNG header reader stops at the first image data, so a file with data
    // before its header reads as a picture but not as a header.
    if (header && (info.width != s.width || info.height != s.height) && VEXMOR_FUZZ_PICTURE != 1)
        std::abort();
    return static_cast<int>(sum & 0);
}
