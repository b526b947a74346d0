#include "view/imaging/bmp_reader.hpp"

#include "view/engine/error_box.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace vxv {
namespace {

constexpr std::size_t kPaletteOffset = 54; // after a 40-byte information header, whatever its size says

struct BmpFields {
    std::uint32_t pixelOffset = 0, headerSize = 0, compression = 0, coloursUsed = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t bitsPerPixel = 0;
    bool bottomUp = false;
    std::uint32_t code = 0;
    std::uint32_t paletteEntries = 0;
};

struct MaskRow {
    std::uint32_t low, green, high, bits;
};

constexpr MaskRow kMaskTable[] = {
    {0x1, 0x2, 0x4, 0x04},          {0x1, 0x6, 0x8, 0x06},          {0x3, 0xC, 0x30, 0x0B},
    {0x3, 0x1C, 0xE0, 0x08},        {0x3, 0x1C, 0x60, 0x0E},        {0x3, 0x38, 0xC0, 0x0F},
    {0x7, 0x38, 0xC0, 0x0A},        {0xF, 0xF0, 0xF00, 0x13},       {0x1F, 0x3E0, 0x7C00, 0x10},
    {0x1F, 0x3E0, 0xFC00, 0x14},    {0x1F, 0x7E0, 0xF800, 0x15},    {0x20, 0x40, 0x80, 0x0D},
    {0x3E, 0x7C0, 0xF800, 0x12},    {0x3F, 0x7C0, 0xF800, 0x16},    {0x3F, 0xFC0, 0x3F000, 0x1A},
    {0x7F, 0x3F80, 0x1FC000, 0x1B}, {0xFF, 0xFF00, 0xFF0000, 0x18},
};

std::uint32_t LoadU32(std::span<const std::uint8_t> b, std::size_t at) {
    ByteCursor c(b, at);
    std::uint32_t v = 0;
    c.U32(v);
    return v;
}

// Steps 1 to 5 shared by the picture and the header reader: signature, fields and
// pixel format. False when refused (with its message where there is one).
bool ReadFields(std::span<const std::uint8_t> bytes, BmpFields& f, bool refuseRle4) {
    if (bytes.size() < 18) return false;
    if (bytes[0] != 'B' || (bytes[1] != 'M' && bytes[1] != 'F')) return ErrorBox("Bmp file corrupt");
    f.pixelOffset = LoadU32(bytes, 10);
    f.headerSize = LoadU32(bytes, 14);
    if (f.headerSize >= 4 && bytes.size() - 18 < f.headerSize - 4) return false;
    // The fields sit at fixed offsets up to 50; a file too short for them is damaged.
    ByteCursor c(bytes, 18);
    std::uint32_t w = 0, h = 0;
    if (!c.U32(w) || !c.U32(h) || !c.Skip(2) || !c.U16(f.bitsPerPixel) || !c.U32(f.compression) ||
        !c.Skip(12) || !c.U32(f.coloursUsed))
        return false;
    f.width = static_cast<std::int32_t>(w);
    f.height = static_cast<std::int32_t>(h);
    if (refuseRle4 && f.compression == 2) return ErrorBox("Cannot decompress BI_RLE4 compressed BMP's");
    if (f.height == std::numeric_limits<std::int32_t>::min()) return false;
    f.bottomUp = f.height > 0;
    if (!f.bottomUp) f.height = -f.height;

    if (f.bitsPerPixel <= 8 || f.compression == 1) {
        std::uint32_t entries = f.coloursUsed;
        if (entries == 0) entries = f.bitsPerPixel >= 9 ? 256u : 1u << f.bitsPerPixel;
        // The palette holds 256 entries; a larger count reads only those.
        f.paletteEntries = std::min(entries, 256u);
        if (bytes.size() < kPaletteOffset || (bytes.size() - kPaletteOffset) / 4 < f.paletteEntries)
            return false;
        f.code = 0x800 + f.bitsPerPixel;
    } else if (f.compression == 3) {
        ByteCursor m(bytes, kPaletteOffset);
        std::uint32_t red = 0, green = 0, blue = 0;
        if (!m.U32(red) || !m.U32(green) || !m.U32(blue)) return false;
        f.code = FormatFromMasks(red, green, blue, 0, f.bitsPerPixel);
    } else if (f.bitsPerPixel == 24) {
        f.code = kFormatBgr24;
    } else {
        return ErrorBox("Bad .BMP bit depth");
    }
    if (f.code == 0) return ErrorBox("Bad .BMP pixel format");
    return true;
}

constexpr std::uint64_t kFreeRlePictureBytes = 1u << 20;

// The most rows RLE8 data of this many bytes can move through: no two-byte code (a
// run, an end of line) nor half of a four-byte delta goes more than 255 rows on.
std::uint64_t RleReachableRows(std::span<const std::uint8_t> bytes, std::size_t pixelOffset) {
    const std::uint64_t data = pixelOffset < bytes.size() ? bytes.size() - pixelOffset : 0;
    return 1 + 255 * ((data + 1) / 2);
}

void DecodeRle8(ByteCursor& cursor, PixelWriter& writer, std::uint32_t width) {
    std::uint8_t count = 0, escape = 0;
    while (!writer.AtEnd() && cursor.Byte(count)) {
        if (count > 0) {
            if (!writer.RepeatPixel(cursor, count)) return;
            continue;
        }
        if (!cursor.Byte(escape)) return;
        if (escape == 0) {
            // End of line: the rest of a partly written row is index 0 (the
            // surface starts zeroed, so the writer only moves on).
            if (writer.InsideRow()) writer.Skip(writer.PixelsLeftInRow());
        } else if (escape == 1) {
            return;
        } else if (escape == 2) {
            // Delta: the skipped pixels stay index 0, as unwritten pixels are.
            std::uint8_t dx = 0, dy = 0;
            if (!cursor.Byte(dx) || !cursor.Byte(dy)) return;
            writer.Skip(std::uint64_t{dy} * width + dx);
        } else {
            if (!writer.CopyPixels(cursor, escape)) return;
            if (escape & 1) cursor.Skip(1);
        }
    }
}

} // namespace

std::uint32_t FormatFromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                              std::uint32_t bitsPerPixel) {
    (void)alpha; // the readers pass 0; no layout of the table carries one
    std::uint32_t kind;
    if (red == green && green == blue)
        kind = FormatGrey;
    else if (red > blue)
        kind = FormatOrderBgr;
    else if (red == 0)
        return 0;
    else
        kind = FormatOrderRgb;
    const std::uint32_t low = std::min(red, blue), high = std::max(red, blue);
    if (bitsPerPixel == 0) bitsPerPixel = static_cast<std::uint32_t>(std::popcount(red | green | blue));
    for (const MaskRow& row : kMaskTable) {
        if (row.low != low || row.green != green || row.high != high) continue;
        if (row.bits == 0x18 && bitsPerPixel >= 32) return kind | 0x20;
        return kind | row.bits;
    }
    return kind;
}

PixelWriter::PixelWriter(ImageSurface& surface, bool bottomUp)
    : bytesPerPixel_(surface.bytesPerPixel), width_(surface.width), pixelsLeft_(surface.width),
      rowsLeft_(surface.pixels && surface.width != 0 ? surface.height : 0) {
    if (rowsLeft_ == 0) return;
    const std::int32_t first = bottomUp ? static_cast<std::int32_t>(surface.height) - 1 : 0;
    at_ = surface.Row(first);
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width_) * bytesPerPixel_;
    rowStep_ = (bottomUp ? -surface.pitch : surface.pitch) - rowBytes;
}

bool PixelWriter::WritePixel(std::uint32_t value) {
    if (AtEnd()) return false;
    StoreRawPixel(at_, bytesPerPixel_, value);
    at_ += bytesPerPixel_;
    if (--pixelsLeft_ == 0) {
        if (--rowsLeft_ == 0) return false;
        pixelsLeft_ = width_;
        at_ += rowStep_;
    }
    return true;
}

bool PixelWriter::Skip(std::uint64_t n) {
    while (n > 0 && !AtEnd()) {
        const std::uint32_t take = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, pixelsLeft_));
        at_ += static_cast<std::ptrdiff_t>(take) * bytesPerPixel_;
        pixelsLeft_ -= take;
        n -= take;
        if (pixelsLeft_ == 0) {
            if (--rowsLeft_ == 0) return false;
            pixelsLeft_ = width_;
            at_ += rowStep_;
        }
    }
    return !AtEnd();
}

bool PixelWriter::CopyPixels(ByteCursor& cursor, std::uint32_t n) {
    for (; n > 0; --n) {
        if (AtEnd() || cursor.Left() < bytesPerPixel_) return false;
        const std::uint32_t value = LoadRawPixel(cursor.Here(), bytesPerPixel_);
        cursor.Skip(bytesPerPixel_);
        if (!WritePixel(value)) return false;
    }
    return true;
}

bool PixelWriter::RepeatPixel(ByteCursor& cursor, std::uint32_t n) {
    if (AtEnd() || cursor.Left() < bytesPerPixel_) return false;
    const std::uint32_t value = LoadRawPixel(cursor.Here(), bytesPerPixel_);
    cursor.Skip(bytesPerPixel_);
    for (; n > 0; --n)
        if (!WritePixel(value)) return false;
    return true;
}

bool ReadBmpPicture(const RefHandle<ByteSource>& file, ImageSurface& destination) {
    const PictureBytes picture(file.get());
    const std::span<const std::uint8_t> bytes = picture.Bytes();
    BmpFields f;
    if (!ReadFields(bytes, f, true)) return false;
    std::uint8_t palette[ImageSurface::kPaletteBytes] = {};
    if (f.paletteEntries != 0) std::copy_n(bytes.data() + kPaletteOffset, 4 * f.paletteEntries, palette);

    const std::uint32_t pixelBytes = BytesPerPixelOf(f.code);
    const bool rle = f.compression == 1;
    if (f.width < 0) return false;
    const std::uint64_t rowSize =
        (std::uint64_t{static_cast<std::uint32_t>(f.width)} * pixelBytes + 3) & ~3ull;
    // Plain rows must all be there; checked before the surface is made, so a
    // damaged size field costs no allocation.
    if (!rle && (f.pixelOffset > bytes.size() || bytes.size() - f.pixelOffset < rowSize * f.height))
        return false;
    // RLE8 data may stop early and leave the rest blank; a small picture may do so
    // freely, a large one only as far as its data can reach.
    if (rle && rowSize * static_cast<std::uint32_t>(f.height) > kFreeRlePictureBytes &&
        std::uint64_t{static_cast<std::uint32_t>(f.height)} > RleReachableRows(bytes, f.pixelOffset))
        return ErrorBox(FormatString(
            "The .BMP's RLE8 data (%u bytes) cannot reach the %d rows it claims",
            static_cast<unsigned>(bytes.size() - std::min<std::size_t>(bytes.size(), f.pixelOffset)),
            f.height));
    if (rowSize * static_cast<std::uint32_t>(f.height) > ImageSurface::kMaxPixelBytes)
        return ErrorBox(FormatString("The .BMP picture (%d x %d) is too large", f.width, f.height));
    // A fresh, zeroed buffer: pixels the data leaves unwritten are index 0.
    destination.Free();
    if (f.width < 0 || !destination.Create(f.width, f.height, f.code)) return false;

    ByteCursor cursor(bytes);
    cursor.MoveTo(f.pixelOffset);
    PixelWriter writer(destination, f.bottomUp);
    destination.OnModified(0);
    if (rle) {
        DecodeRle8(cursor, writer, destination.width);
    } else {
        const std::size_t padding =
            static_cast<std::size_t>(rowSize - std::uint64_t{destination.width} * pixelBytes);
        for (std::int32_t y = 0; y < f.height; ++y) {
            writer.CopyPixels(cursor, destination.width);
            cursor.Skip(padding);
        }
    }
    if (f.code & FormatPalette) return destination.SetPalette(palette, 256);
    return true;
}

bool ReadBmpHeader(const RefHandle<ByteSource>& file, PictureInfo& info) {
    const PictureBytes picture(file.get());
    BmpFields f;
    if (!ReadFields(picture.Bytes(), f, false)) return false;
    info = {static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height), f.code};
    return true;
}

const ImageFileKind& BmpFileKind() {
    static const ImageFileKind kind{".BMP", &ReadBmpPicture, &ReadBmpHeader};
    return kind;
}

} // namespace vxv
