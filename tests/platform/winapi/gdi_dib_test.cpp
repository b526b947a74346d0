// DIB sections and the DIB transfers, in both row orders and at 8, 24 and 32 bits.
#include "tests/platform/winapi/gdi_canvas.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;
using vxtest::DibInfo;

// Checks that pixel bytes keep their place, colour and row order on the way between caller memory
// and bitmaps. The round-trip suite fills a buffer by hand, sends it in with SetDIBits, looks at
// the result with GetPixel and reads it back with GetDIBits. The other tests put small hand-made
// pictures through CreateDIBSection, StretchDIBits and CreateBitmap. A negative height given to
// DibInfo means top-down rows, a positive one bottom-up. To be looked at, a bitmap is selected
// into a memory DC, and the old object goes back before DC and bitmap are deleted.
struct DibCase {
    std::string name;
    int bpp;
    bool topDown;
};

class DibRoundTripTest : public testing::TestWithParam<DibCase> {};

constexpr int kWidth = 5; // odd, so rows carry padding
constexpr int kHeight = 3;

// The colour of pixel (x, y) counted from the top, taken from the system palette so 8-bit
// indices survive the trip.
std::uint32_t ColourAt(const std::vector<PALETTEENTRY>& palette, int x, int y, int& index) {
    // Steps of 13 give each of the 15 pixels its own index, so a swapped row or column shows. The
    // last pixel (4, 2) gets 14 * 13 = 182, which stays below 256.
    index = (y * kWidth + x) * 13 % 256;
    const PALETTEENTRY& e = palette[static_cast<std::size_t>(index)];
    // Packed as 0xRRGGBB with blue in the low byte, the reverse of a COLORREF, which has red
    // there.
    return (static_cast<std::uint32_t>(e.peRed) << 16) | (static_cast<std::uint32_t>(e.peGreen) << 8) |
           e.peBlue;
}

// The bitmap is checked by pixel as well as by bytes, because a transfer that turned the rows over
// on the way in and again on the way out would still return equal bytes.
TEST_P(DibRoundTripTest, SetThenGetGivesTheSameBytesAndRows) {
    const DibCase& c = GetParam();
    std::vector<PALETTEENTRY> palette(256);
    ASSERT_EQ(GetSystemPaletteEntries(0, 0, 256, palette.data()), 256u);

    BITMAPINFO256 info = DibInfo(kWidth, c.topDown ? -kHeight : kHeight, c.bpp);
    // The indices written below mean palette entries, so the DIB's own table must match the system
    // palette entry for entry. RGBQUAD starts with blue where PALETTEENTRY starts with red, hence
    // the changed order.
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] =
            RGBQUAD{palette[static_cast<std::size_t>(i)].peBlue, palette[static_cast<std::size_t>(i)].peGreen,
                    palette[static_cast<std::size_t>(i)].peRed, 0};
    // DIB rows are rounded up to whole 32-bit units. Five pixels take 5 bytes at 8 bits, padded to
    // 8; 15 at 24 bits, padded to 16; and 20 at 32 bits, which needs no padding.
    const int stride = ((kWidth * c.bpp + 31) / 32) * 4;
    // Padding and the fourth byte of 32-bit pixels stay zero here, and the comparison of whole
    // buffers at the end includes them.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * kHeight), 0);
    for (int y = 0; y < kHeight; ++y) {
        // Bottom-up memory starts with the lowest line, so of three rows the top one, y = 0, lands
        // in memory row 2.
        const int memoryRow = c.topDown ? y : kHeight - 1 - y;
        std::uint8_t* row = &bits[static_cast<std::size_t>(memoryRow * stride)];
        for (int x = 0; x < kWidth; ++x) {
            int index = 0;
            const std::uint32_t colour = ColourAt(palette, x, y, index);
            if (c.bpp == 8) {
                row[x] = static_cast<std::uint8_t>(index);
            } else {
                // A pixel is 3 or 4 bytes, blue first, so shifting the 0xRRGGBB value down yields
                // the bytes in memory order.
                std::uint8_t* p = row + x * (c.bpp / 8);
                p[0] = static_cast<std::uint8_t>(colour);
                p[1] = static_cast<std::uint8_t>(colour >> 8);
                p[2] = static_cast<std::uint8_t>(colour >> 16);
            }
        }
    }

    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ASSERT_EQ(SetDIBits(screen, bitmap, 0, kHeight, bits.data(), info.get(), DIB_RGB_COLORS), kHeight);

    // The picture is upright in the bitmap whichever order the rows came in.
    const HDC mem = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int index = 0;
            const std::uint32_t colour = ColourAt(palette, x, y, index);
            // RGB keeps the low byte of each argument, so the higher channels left over by the
            // shifts drop out.
            EXPECT_EQ(GetPixel(mem, x, y), RGB(colour >> 16, colour >> 8, colour)) << x << "," << y;
        }
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out before the
    // read.
    SelectObject(mem, old);

    BITMAPINFO256 back = DibInfo(kWidth, c.topDown ? -kHeight : kHeight, c.bpp);
    // Starts zeroed like bits, so padding that the call leaves alone also compares equal.
    std::vector<std::uint8_t> out(bits.size(), 0);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, kHeight, out.data(), back.get(), DIB_RGB_COLORS), kHeight);
    EXPECT_EQ(out, bits);
    // The call fills in the image size with padding counted, for example 16 * 3 = 48 bytes at 24
    // bits.
    EXPECT_EQ(back.bmiHeader.biSizeImage, static_cast<DWORD>(stride * kHeight));

    DeleteDC(mem);
    DeleteObject(bitmap);
    ReleaseDC(0, screen);
}

// 8 bits goes through the colour table, 24 has pixels that straddle 32-bit units, and 32 has a
// spare byte per pixel; each depth runs in both row orders.
INSTANTIATE_TEST_SUITE_P(Layouts, DibRoundTripTest,
                         testing::ValuesIn(std::vector<DibCase>{
                             {"Bits8BottomUp", 8, false},
                             {"Bits8TopDown", 8, true},
                             {"Bits24BottomUp", 24, false},
                             {"Bits24TopDown", 24, true},
                             {"Bits32BottomUp", 32, false},
                             {"Bits32TopDown", 32, true},
                         }),
                         vxtest::ParamName());

// With no bits pointer and biBitCount left at zero, GetDIBits fills in the header instead of
// copying rows. The positive height it reports means bottom-up.
TEST(GetDIBits, DescribesTheBitmapWhenAskedWithoutBits) {
    const HBITMAP bitmap = CreateCompatibleBitmap(0, 7, 4);
    BITMAPINFO256 info{};
    // biSize must be set beforehand, as it tells the call which kind of header it has been given.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(0, bitmap, 0, 4, nullptr, info.get(), DIB_RGB_COLORS), 4);
    EXPECT_EQ(info.bmiHeader.biWidth, 7);
    EXPECT_EQ(info.bmiHeader.biHeight, 4);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 7u * 4 * 4);
    // No bitmap has this handle, so the count of lines is 0.
    EXPECT_EQ(GetDIBits(0, 999999, 0, 4, nullptr, info.get(), DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
}

TEST(CreateDIBSection, BottomUpRowsAreStoredBottomFirst) {
    BITMAPINFO256 info = DibInfo(2, 2, 24);
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_NE(section, 0u);
    ASSERT_NE(bits, nullptr);
    auto* b = static_cast<std::uint8_t*>(bits);
    b[0] = 0x30; // first row in memory, first pixel: blue, green, red
    b[1] = 0x20;
    b[2] = 0x10;
    const HDC mem = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(mem, section);
    // The first row in memory is the lower of the two, so its first pixel appears at y = 1.
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0x10, 0x20, 0x30));
    // Nothing has written to the upper row yet, and a new section starts out black.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
    // Drawing reaches the caller's pointer: rows padded to 8 bytes.
    EXPECT_EQ(SetPixel(mem, 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    // Pixel (1, 0) is in the top row, which is the second in memory: 8 bytes on, plus 3 for one
    // pixel. Blue is at offset 11 and red at 13.
    EXPECT_EQ(b[8 + 3], 3);
    EXPECT_EQ(b[8 + 5], 1);

    DIBSECTION ds{};
    EXPECT_EQ(GetObjectA(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    SelectObject(mem, old);
    DeleteDC(mem);
    // The section owns its pixel memory, so bits and b must not be used after this.
    DeleteObject(section);
}

TEST(CreateDIBSection, IndexedSectionsUseTheirColourTable) {
    BITMAPINFO256 info = DibInfo(3, -1, 8);
    // Only two colours are supplied, so the search for the nearest entry has black and entry 1 to
    // choose from.
    info.bmiHeader.biClrUsed = 2;
    info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info.bmiColors[1] = RGBQUAD{0x40, 0x80, 0xC0, 0};
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_NE(section, 0u);
    static_cast<std::uint8_t*>(bits)[1] = 1;
    const HDC mem = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(mem, section);
    // The table entry lists blue, green, red, so {0x40, 0x80, 0xC0} reads back with 0xC0 as red.
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0xC0, 0x80, 0x40));
    // A colour written into an indexed section takes the nearest entry.
    SetPixel(mem, 2, 0, RGB(0xB0, 0x90, 0x30));
    // The colour is 0x10 away from entry 1 in each channel and much farther from black, so index 1
    // is stored.
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[2], 1);
    RGBQUAD table[4]{};
    // All four entries asked for are returned, although biClrUsed was 2.
    EXPECT_EQ(GetDIBColorTable(mem, 0, 4, table), 4u);
    EXPECT_EQ(table[1].rgbRed, 0xC0);
    const RGBQUAD green{0, 0xFF, 0, 0};
    EXPECT_EQ(SetDIBColorTable(mem, 1, 1, &green), 1u);
    // The pixel still holds index 1; changing the entry recolours it without touching the bits.
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0xFF, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(section);
}

struct BadHeaderCase {
    std::string name;
    LONG width;
    LONG height;
    WORD bpp;
    DWORD compression;
};

class BadDibHeaderTest : public testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadDibHeaderTest, IsRefused) {
    const BadHeaderCase& c = GetParam();
    BITMAPINFO256 info = DibInfo(c.width, c.height, c.bpp);
    info.bmiHeader.biCompression = c.compression;
    // Starts as a non-null value that is never dereferenced, so the check below proves that a
    // refused call sets the pointer to null.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0), 0u);
    EXPECT_EQ(bits, nullptr);
}

// Each case spoils one property and keeps the others valid. The huge one would need 2^20 * 2^20 *
// 4 = 2^42 bytes, more than a 32-bit size can hold.
INSTANTIATE_TEST_SUITE_P(Headers, BadDibHeaderTest,
                         testing::ValuesIn(std::vector<BadHeaderCase>{
                             {"ZeroWidth", 0, 4, 32, BI_RGB},
                             {"ZeroHeight", 4, 0, 32, BI_RGB},
                             {"OddDepth", 4, 4, 12, BI_RGB},
                             {"Compressed", 4, 4, 8, 1},
                             {"Huge", 1 << 20, 1 << 20, 32, BI_RGB},
                         }),
                         vxtest::ParamName());

TEST(StretchDIBits, BottomUpSourceRowsCountFromTheBottom) {
    // Four rows in memory order; in a bottom-up DIB the first is the bottom one.
    const std::uint32_t rows[4] = {0x000001, 0x000002, 0x000003, 0x000004};
    BITMAPINFO256 info = DibInfo(1, 4, 32);
    Canvas dst(1, 4, 0);
    // Source y = 0 with a height of 1 picks the bottom line, which is rows[0].
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 1, 0, 0, 1, 1, rows, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), 1u);
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 4, 0, 0, 1, 4, rows, info.get(), DIB_RGB_COLORS, SRCCOPY), 4);
    // With all four lines copied, the top of the canvas shows the last row in memory.
    EXPECT_EQ(dst.row(0).front(), 4u);
    EXPECT_EQ(dst.at(0, 3), 1u);

    BITMAPINFO256 topDown = DibInfo(1, -4, 32);
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 1, 4, 0, 0, 1, 4, rows, topDown.get(), DIB_RGB_COLORS, SRCCOPY),
              4);
    // The same memory under a negative height is read from the top, so the picture turns over.
    EXPECT_EQ(dst.at(0, 0), 1u);
    EXPECT_EQ(dst.at(0, 3), 4u);
    EXPECT_EQ(
        StretchDIBits(dst.dc(), 0, 0, 1, 4, 0, 0, 1, 4, nullptr, topDown.get(), DIB_RGB_COLORS, SRCCOPY),
        GDI_ERROR);
}

TEST(StretchDIBits, HalftoneFillsTheWholeDestinationFromA24BitPicture) {
    // 2x1 picture, 24 bits, rows padded to 8 bytes: red then blue.
    const std::uint8_t bits[8] = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    BITMAPINFO256 info = DibInfo(2, -1, 24);
    Canvas dst(4, 2, 0x777777);
    SetStretchBltMode(dst.dc(), HALFTONE);
    // The result counts source lines, so it is 1 although two destination lines are filled.
    EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 4, 2, 0, 0, 2, 1, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
    // Each source pixel covers two columns with no blending at the seam. The second row is read
    // because a copy that was not stretched downwards would leave it at 0x777777.
    EXPECT_EQ(dst.row(1), (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}));
}

TEST(CreateBitmap, MonochromeRowsArePaddedToSixteenBits) {
    // 10 pixels wide: two bytes a row. Row 0: 1000000001, row 1: 0100000000.
    const std::uint8_t bits[4] = {0x80, 0x40, 0x40, 0x00};
    // The highest bit of a byte is the leftmost pixel: 0x80 sets pixel 0, and 0x40 in the second
    // byte sets pixel 8 + 1 = 9.
    const HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
    ASSERT_NE(mono, 0u);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    const HDC mem = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(mem, mono);
    // Set bits read back as white and clear bits as black.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 9, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(mono);
    // Two colour planes are refused.
    EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), 0u);
}

} // namespace
