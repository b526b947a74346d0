/*
 * Checks the step from image surfaces to GDI objects and back to files: palettes, colour bitmaps,
 * one-bit masks, screen shots, and the exported calls that blend an area, load a bitmap or render
 * a texture. Bitmaps are read back through PixelsOf or drawn onto a Canvas, so the tests compare
 * pixels and not handles alone. Bitmaps made here are deleted by the test that made them, while
 * those from VXVLoadBitmap go back through VXVFreeBitmap. The export tests change library-wide
 * state and put it back afterwards.
 */
#include "view/imaging/gdi_output.hpp"

#include "tests/platform/winapi/gdi_canvas.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/imaging/picture_fixture.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"

#include <gtest/gtest.h>

namespace {

using vxvtest::Bytes;

// The pixels of a bitmap as 32-bit 0x00RRGGBB, top row first.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, int width, int height) {
    // The negative height asks GDI for rows from the top down; a positive one would return them
    // bottom first. At 32 bits a row needs no padding, so width * height values are enough.
    BITMAPINFO256 info = vxtest::DibInfo(width, -height, 32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    const HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), info.get(), DIB_RGB_COLORS),
              height);
    DeleteDC(dc);
    return pixels;
}

TEST(GdiPalette, AlphaDarkensOnlyWhereTheCodeCarriesIt) {
    vxv::ImageSurface s(1, 1, 0xa08);
    // Entries are blue, green, red, alpha. Alpha 128 halves 200, 100, 50 to 100, 50, 25; alpha 0
    // gives black and 255 leaves the colour as it is.
    const std::uint8_t entries[3][4] = {{200, 100, 50, 0}, {200, 100, 50, 128}, {200, 100, 50, 255}};
    std::memcpy(s.palette, entries, sizeof entries);
    RGBQUAD table[256];
    vxv::PrepareGdiPalette(s, table);
    EXPECT_EQ(table[0].rgbBlue, 0);
    EXPECT_EQ(table[0].rgbRed, 0);
    EXPECT_EQ(table[1].rgbBlue, 100);
    EXPECT_EQ(table[1].rgbGreen, 50);
    EXPECT_EQ(table[1].rgbRed, 25);
    EXPECT_EQ(table[1].rgbReserved, 0);
    EXPECT_EQ(table[2].rgbBlue, 200);
    s.format = 0x808; // a BMP's palette: the fourth byte is reserved
    vxv::PrepareGdiPalette(s, table);
    EXPECT_EQ(table[0].rgbBlue, 200);
}

TEST(BitmapFromSurface, DepthFollowsTheSurface) {
    struct Case {
        std::uint32_t code;
        int bits;
    };
    // The codes cover a palette surface, a 32-bit one that comes out as 24 bits, a 24-bit one and
    // a 16-bit one.
    for (const Case c : {Case{0x808, 8}, Case{0x1220, 24}, Case{0x2018, 24}, Case{0x1015, 16}}) {
        vxv::ImageSurface s(3, 2, c.code);
        if (c.code == 0x808) {
            std::memset(s.palette, 0, 1024);
            const std::uint8_t blue[4] = {255, 0, 0, 255};
            // Four bytes an entry, so this is entry 1. Entry 0 stays black for the background.
            std::memcpy(s.palette + 4, blue, 4);
            s.Clear(0);
            s.SetPixelRaw(2, 1, 1);
        } else {
            // Channel order and width differ between the codes, so the colours are given once in
            // 0x1220, with red in the low byte, and converted.
            const std::uint32_t black = vxv::ConvertColour(0x1220, 0xff000000, c.code);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    s.SetPixelRaw(x, y, black);
            s.SetPixelRaw(2, 1, vxv::ConvertColour(0x1220, 0xffff0000, c.code)); // blue
        }
        const HBITMAP bitmap = vxv::CreateBitmapFromSurface(s, 0);
        ASSERT_NE(bitmap, 0u) << std::hex << c.code;
        BITMAP bm;
        ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        EXPECT_EQ(bm.bmWidth, 3);
        const std::vector<std::uint32_t> px = PixelsOf(bitmap, 3, 2);
        // Index 5 is row 1 * 3 + column 2, the only blue pixel. A picture turned upside down would
        // put it at index 2.
        EXPECT_EQ(px[5], 0x0000ffu) << std::hex << c.code;
        EXPECT_EQ(px[0], 0u);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(vxv::CreateBitmapFromSurface(vxv::ImageSurface(), 0), 0u);
}

TEST(MaskFromSurface, OpaqueWhereAlphaIsAboveFifteen) {
    vxv::ImageSurface s(3, 1, 0x1220);
    s.SetPixelRaw(0, 0, 0x10ffffff); // 16: opaque
    s.SetPixelRaw(1, 0, 0x0fffffff); // 15: transparent
    s.SetPixelRaw(2, 0, 0xff000000);
    const HBITMAP mask = vxv::CreateMaskFromSurface(s, 0);
    ASSERT_NE(mask, 0u);
    BITMAP bm;
    GetObjectA(mask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Mask bits are 0 where the picture is opaque and 1, read back as white, where it is
    // transparent. The first two pixels sit on either side of the limit.
    EXPECT_EQ(PixelsOf(mask, 3, 1), (std::vector<std::uint32_t>{0, 0xffffff, 0}));
    DeleteObject(mask);
}

TEST(MaskFromSurface, NoMaskWhenNothingIsTransparentOrThereIsNoAlpha) {
    vxv::ImageSurface opaque(2, 2, 0x1220);
    opaque.Clear(0); // drawing does not reach 32-bit surfaces: fill by hand
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            opaque.SetPixelRaw(x, y, 0xff000000);
    EXPECT_EQ(vxv::CreateMaskFromSurface(opaque, 0), 0u);
    EXPECT_EQ(vxv::CreateMaskFromSurface(vxv::ImageSurface(2, 2, 0x1018), 0), 0u);
    vxv::ImageSurface palette(2, 1, 0xa08);
    // Every entry gets alpha 255, so no index the pixels could hold is transparent.
    std::memset(palette.palette, 255, 1024);
    palette.Clear(3);
    EXPECT_EQ(vxv::CreateMaskFromSurface(palette, 0), 0u);
    // Byte 15 is the alpha of entry 3, the index that all pixels hold. At 10 it is below the limit
    // of 16, so a mask is now needed.
    palette.palette[4 * 3 + 3] = 10;
    const HBITMAP mask = vxv::CreateMaskFromSurface(palette, 0);
    EXPECT_NE(mask, 0u);
    DeleteObject(mask);
}

TEST(MaskFromSurface, MaskedBlitKeepsTheBackgroundWhereTransparent) {
    vxv::ImageSurface icon(2, 1, 0x1220);
    icon.SetPixelRaw(0, 0, 0xff0000ff); // opaque red
    icon.SetPixelRaw(1, 0, 0x00000000); // transparent, black so SRCPAINT adds nothing
    const HBITMAP picture = vxv::CreateBitmapFromSurface(icon, 0);
    const HBITMAP mask = vxv::CreateMaskFromSurface(icon, 0);
    ASSERT_NE(picture, 0u);
    ASSERT_NE(mask, 0u);
    vxtest::Canvas target(2, 1, 0x00ff00);
    const HDC source = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(source, mask);
    // The mask has to go first: AND clears the opaque pixel to black and keeps the green one, then
    // OR adds the picture. In the other order the AND would wipe the red just drawn.
    BitBlt(target.dc(), 0, 0, 2, 1, source, 0, 0, SRCAND);
    SelectObject(source, picture);
    BitBlt(target.dc(), 0, 0, 2, 1, source, 0, 0, SRCPAINT);
    // A bitmap still selected into a device context cannot be deleted, so the old object goes back
    // before the cleanup below.
    SelectObject(source, old);
    DeleteDC(source);
    EXPECT_EQ(target.at(0, 0), 0xff0000u);
    EXPECT_EQ(target.at(1, 0), 0x00ff00u);
    DeleteObject(picture);
    DeleteObject(mask);
}

TEST(ScreenShot, MemoryDcGivesTheScreenSizeInBottomUpRows) {
    // The screen is smaller than the canvas in both directions, which shows that the file takes
    // its size from the screen.
    SetGdiScreenSize(5, 3);
    vxtest::Canvas canvas(7, 4, 0);
    // Each pixel gets its own value with three different channels, except the black first one, so
    // swapped rows, columns or channels would show. The largest factor is 54, and 54 * 3 = 162
    // still fits a byte, so no channel carries into the next.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            canvas.at(x, y) = static_cast<std::uint32_t>((y * 16 + x) * 0x010203);
    vxtest::TempDir dir;
    const std::string path = (dir / "shot.bmp").string();
    ASSERT_TRUE(vxv::WriteScreenShotBmp(canvas.dc(), path.c_str()));
    vxvtest::ByteBuilder expected;
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. Five pixels
    // take 15 bytes, padded to 16 because BMP rows are multiples of four.
    expected.Text("BM").U32(54 + 16 * 3).U16(0).U16(0).U32(54);
    expected.U32(40).U32(5).U32(3).U16(1).U16(24).U32(0).U32(16 * 3).U32(0).U32(0).U32(0).U32(0);
    // A positive height in a BMP means that the bottom row is stored first.
    for (int y = 2; y >= 0; --y) {
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t c = canvas.at(x, y);
            expected.bytes().insert(expected.bytes().end(),
                                    {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c >> 16)});
        }
        expected.Zeros(1);
    }
    EXPECT_EQ(vxvtest::ReadFileBytes(path), Bytes(expected));
}

TEST(ScreenShot, AFileThatCannotBeWrittenIsFalse) {
    SetGdiScreenSize(2, 2);
    vxtest::Canvas canvas(2, 2, 0);
    vxtest::TempDir dir;
    // The parent directory does not exist, so the file cannot be opened for writing.
    const std::string path = (dir / "missing" / "shot.bmp").string();
    EXPECT_FALSE(vxv::WriteScreenShotBmp(canvas.dc(), path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(vxv::WriteScreenShotBmp(canvas.dc(), nullptr));
    EXPECT_FALSE(vxv::WriteScreenShotBmp(0, (dir / "x.bmp").string().c_str()));
}

TEST(ScreenShot, NamesCountOnFromTheLargestNumber) {
    vxtest::TempDir dir;
    EXPECT_EQ(vxv::NextScreenShotName(dir.folder()), "mss00000.bmp");
    // The largest number wins whatever the case of the name, so 12 leads to 13 and the gaps below
    // are not filled. The .png with 99 does not count.
    for (const char* name : {"mss00007.bmp", "MSS00012.BMP", "mss00003.bmp", "other.bmp", "mss00099.png"})
        vxvtest::WriteFileText(dir / name, "x");
    EXPECT_EQ(vxv::NextScreenShotName(dir.folder()), "mss00013.bmp");
}

// Gives each test a fresh mid-grey canvas, so one test's darkening cannot reach the next.
class BlendArea : public testing::Test {
  protected:
    vxtest::Canvas canvas_{4, 4, 0x808080};
};

TEST_F(BlendArea, HalfDarkensTheAreaOnly) {
    // The area runs from (1, 1) up to but not including (3, 3), which is why (3, 2) keeps its
    // grey. Half of 0x80 is 0x40.
    EXPECT_EQ(VXVBlendArea(canvas_.dc(), 1, 1, 3, 3, 0, 0.5f), 1);
    EXPECT_EQ(canvas_.at(1, 1), 0x404040u);
    EXPECT_EQ(canvas_.at(2, 2), 0x404040u);
    EXPECT_EQ(canvas_.at(0, 0), 0x808080u);
    EXPECT_EQ(canvas_.at(3, 2), 0x808080u);
}

TEST_F(BlendArea, OtherAmountsAndFlags) {
    // A quarter and a nonzero flag are refused with 0, while amount 0 succeeds without changing
    // anything. The pixel check after the three calls covers them all.
    EXPECT_EQ(VXVBlendArea(canvas_.dc(), 0, 0, 4, 4, 0, 0.25f), 0);
    EXPECT_EQ(VXVBlendArea(canvas_.dc(), 0, 0, 4, 4, 1, 1.0f), 0);
    EXPECT_EQ(VXVBlendArea(canvas_.dc(), 0, 0, 4, 4, 0, 0.0f), 1);
    EXPECT_EQ(canvas_.at(0, 0), 0x808080u);
    // Full strength gives black. The right edge 2 is exclusive, so column 1 changes and column 2
    // does not.
    EXPECT_EQ(VXVBlendArea(canvas_.dc(), 0, 0, 2, 4, 0, 1.0f), 1);
    EXPECT_EQ(canvas_.at(1, 3), 0u);
    EXPECT_EQ(canvas_.at(2, 3), 0x808080u);
}

class LoadBitmapExport : public testing::Test {
  protected:
    void SetUp() override {
        // VXVPreInit returns 0 when it has already run, so state left by an earlier test must go
        // first or the assertion below fails.
        vxv::ResetLibraryState();
        ASSERT_EQ(VXVPreInit(), 1);
        ASSERT_EQ(VXVSetBitmapDir(dir_.path().string().c_str()), 1);
    }
    void TearDown() override { vxv::ResetLibraryState(); }

    vxtest::TempDir dir_;
    vxvtest::ErrorBoxCollector boxes_;
};

TEST_F(LoadBitmapExport, HandsOutABitmapOfThePlatformTable) {
    // Stored as Icons.png and asked for as "icons": neither the case nor the extension has to
    // match.
    vxvtest::WriteFileBytes(dir_ / "Icons.png", vxvtest::ReadFileBytes(vxvtest::Fixture("pal8_real.png")));
    const HBITMAP bitmap = VXVLoadBitmap("icons");
    ASSERT_NE(bitmap, 0u);
    BITMAP bm;
    ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 72);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(VXVFreeBitmap(bitmap), 1);
    // The first call gave the handle up, so a second one finds nothing to free and returns 0.
    EXPECT_EQ(VXVFreeBitmap(bitmap), 0);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(LoadBitmapExport, MissingAndNullNames) {
    EXPECT_EQ(VXVLoadBitmap(nullptr), 0u);
    EXPECT_EQ(VXVLoadBitmap("Gone.bmp"), 0u);
    // Both messages come from the second call, one from the search and one from the export. The
    // null name fails without a message.
    EXPECT_EQ(boxes_.texts,
              (std::vector<std::string>{"Cannot find picture Gone!", "Cannot load bitmap Gone.bmp!"}));
}

// Gives one index for each kind of answer: 1 has no picture, 2 has a name, and anything else is
// missing. The name is written only for 2.
vxv::TexturePicture NamedLookup(std::int32_t index, std::string& name) {
    if (index == 1) return vxv::TexturePicture::NoPicture;
    if (index != 2) return vxv::TexturePicture::Missing;
    name = "Wall";
    return vxv::TexturePicture::Named;
}

TEST(RenderTextureExport, IndexesAndDeviceContexts) {
    vxtest::Canvas canvas(2, 2, 0);
    vxv::SetTexturePictureLookup(nullptr);
    EXPECT_EQ(VXVRenderTexture(0, 1), 0);
    EXPECT_EQ(VXVRenderTexture(canvas.dc(), 0), 1);
    EXPECT_EQ(VXVRenderTexture(canvas.dc(), 3), 0); // no texture table yet
    // With the lookup set, an index without a picture counts as success and a missing one as
    // failure.
    vxv::SetTexturePictureLookup(&NamedLookup);
    EXPECT_EQ(VXVRenderTexture(canvas.dc(), 1), 1);
    EXPECT_EQ(VXVRenderTexture(canvas.dc(), 3), 0);
    // The lookup is shared by the whole program, so it is removed for the tests that follow.
    vxv::SetTexturePictureLookup(nullptr);
}

} // namespace
