// Windows BMP pictures into surfaces, keeping the file's pixel layout: 8-bit palette
// pictures (plain or RLE8), 24-bit pictures, and 16- or 32-bit pictures whose bit
// fields are ones the library knows.
#pragma once

#include "view/imaging/picture_bytes.hpp"
#include "view/imaging/picture_loading.hpp"

#include <cstdint>

namespace vxv {

// The pixel format code of a set of bit-field masks (0 bits per pixel: the number
// of bits set in the masks). Unknown combinations give the kind bits alone.
std::uint32_t FormatFromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                              std::uint32_t bitsPerPixel);

// Writes pixels one after another in reading order, bottom row first for a
// bottom-up picture. Writing the last pixel reports the end; later writes are refused.
class PixelWriter {
  public:
    PixelWriter(ImageSurface& surface, bool bottomUp);

    bool WritePixel(std::uint32_t value);
    // n pixels read from the file; false at the end of the image or of the file.
    bool CopyPixels(ByteCursor& cursor, std::uint32_t n);
    // One pixel value read from the file, written n times.
    bool RepeatPixel(ByteCursor& cursor, std::uint32_t n);
    // Moves on n pixels, leaving them as they are; false at the end of the image.
    bool Skip(std::uint64_t n);
    bool AtEnd() const { return rowsLeft_ == 0; }
    // Whether the current row has pixels written and pixels left.
    bool InsideRow() const { return !AtEnd() && pixelsLeft_ != width_; }
    std::uint32_t PixelsLeftInRow() const { return AtEnd() ? 0 : pixelsLeft_; }

  private:
    std::uint8_t* at_ = nullptr;
    std::uint32_t bytesPerPixel_;
    std::uint32_t width_;
    std::uint32_t pixelsLeft_;
    std::uint32_t rowsLeft_;
    std::ptrdiff_t rowStep_ = 0; // from the end of one row to the start of the next
};

bool ReadBmpPicture(const RefHandle<ByteSource>& file, ImageSurface& destination);
bool ReadBmpHeader(const RefHandle<ByteSource>& file, PictureInfo& info);

const ImageFileKind& BmpFileKind();

} // namespace vxv
