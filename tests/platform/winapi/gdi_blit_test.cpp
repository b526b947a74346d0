// Raster operations, masked blits, monochrome conversions and stretching, checked on pixels.
#include "tests/platform/winapi/gdi_canvas.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;
using vxtest::MonoCanvas;

// Colours are 0x00RRGGBB. In the red byte the bits of pattern 0x0F, source 0x55 and destination
// 0x33 run through all eight combinations, so two operations with different truth tables cannot
// give the same result.
constexpr std::uint32_t kSource = 0x55AA0F;
constexpr std::uint32_t kDest = 0x33CCF0;
// Must stay the same colour as the brush the test creates from 0x0F, 0x3C and 0x99.
constexpr std::uint32_t kPattern = 0x0F3C99;
// Inverting also sets the unused top byte, which this cuts off: ~kSource is 0xFFAA55F0 and becomes
// 0xAA55F0.
constexpr std::uint32_t kMask = 0xFFFFFF;

struct RopCase {
    std::string name;
    DWORD rop;
    std::uint32_t expected;
};

class RasterOperationTest : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOperationTest, CombinesPatternSourceAndDestination) {
    const RopCase& c = GetParam();
    Canvas src(3, 2, kSource);
    Canvas dst(3, 2, kDest);
    const HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0x3C, 0x99));
    const HGDIOBJ oldBrush = SelectObject(dst.dc(), brush);

    // The rectangle starts at column 1, which leaves column 0 as a witness that nothing outside it
    // is written.
    ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, 2, 2, src.dc(), 0, 0, c.rop));

    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst.at(0, y), kDest) << "outside the rectangle";
        EXPECT_EQ(dst.at(1, y), c.expected);
        EXPECT_EQ(dst.at(2, y), c.expected);
    }
    // The brush has to leave the DC first, since DeleteObject refuses one that is still selected.
    SelectObject(dst.dc(), oldBrush);
    EXPECT_TRUE(DeleteObject(brush));
}

// Each expected value spells out the operation's formula. SrcErase, for one, is source AND NOT
// destination: 0x55 & 0xCC = 0x44, 0xAA & 0x33 = 0x22 and 0x0F & 0x0F = 0x0F, giving 0x44220F.
INSTANTIATE_TEST_SUITE_P(Codes, RasterOperationTest,
                         testing::ValuesIn(std::vector<RopCase>{
                             {"SrcCopy", SRCCOPY, kSource},
                             {"SrcAnd", SRCAND, kSource& kDest},
                             {"SrcPaint", SRCPAINT, kSource | kDest},
                             {"SrcInvert", SRCINVERT, kSource ^ kDest},
                             {"NotSrcCopy", NOTSRCCOPY, ~kSource& kMask},
                             {"SrcErase", SRCERASE, kSource & ~kDest& kMask},
                             {"NotSrcErase", NOTSRCERASE, ~(kSource | kDest) & kMask},
                             {"MergeCopy", MERGECOPY, kPattern& kSource},
                             {"MergePaint", MERGEPAINT, (~kSource | kDest) & kMask},
                             {"PatCopy", PATCOPY, kPattern},
                             {"PatInvert", PATINVERT, kPattern ^ kDest},
                             {"PatPaint", PATPAINT, (kPattern | ~kSource | kDest) & kMask},
                             {"DstInvert", DSTINVERT, ~kDest& kMask},
                             {"Blackness", BLACKNESS, 0x000000},
                             {"Whiteness", WHITENESS, 0xFFFFFF},
                         }),
                         vxtest::ParamName());

TEST(PatBlt, PaintsWithTheSelectedBrushAndRefusesSourceOperations) {
    Canvas dst(4, 1, 0x101010);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const HGDIOBJ old = SelectObject(dst.dc(), brush);
    EXPECT_TRUE(PatBlt(dst.dc(), 1, 0, 2, 1, PATCOPY));
    // PatBlt has no source DC, so an operation that needs a source fails; the row check below
    // shows that it painted nothing either.
    EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.row(0), (std::vector<std::uint32_t>{0x101010, 0xFF0000, 0xFF0000, 0x101010}));
    // A negative width runs back from the point, which stays inside.
    EXPECT_TRUE(PatBlt(dst.dc(), 3, 0, -1, 1, BLACKNESS));
    EXPECT_EQ(dst.at(3, 0), 0x000000u);
    // This also takes the red brush out of the DC; the handle to put back at the end is still the
    // one from the first SelectObject.
    SelectObject(dst.dc(), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(dst.dc(), 0, 0, 4, 1, PATCOPY));
    EXPECT_EQ(dst.at(0, 0), 0x101010u) << "a null brush paints nothing";
    SelectObject(dst.dc(), old);
    DeleteObject(brush);
}

TEST(FillRect, FillsAndFramesWithABrush) {
    Canvas dst(5, 4, 0);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    // Right and bottom are exclusive, so the rectangle covers columns and rows 1 to 3.
    const RECT r{1, 1, 4, 4};
    // The frame is checked before the fill, as the fill would hide that the inside at (2, 2) was
    // left alone.
    EXPECT_TRUE(FrameRect(dst.dc(), &r, brush));
    EXPECT_EQ(dst.row(1), (std::vector<std::uint32_t>{0, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(dst.row(2), (std::vector<std::uint32_t>{0, 0xFF, 0, 0xFF, 0}));
    EXPECT_EQ(dst.row(3), (std::vector<std::uint32_t>{0, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_TRUE(FillRect(dst.dc(), &r, brush));
    EXPECT_EQ(dst.at(2, 2), 0xFFu);
    EXPECT_EQ(dst.at(0, 0), 0u);
    // A number that is no brush handle must be refused rather than painted with.
    EXPECT_FALSE(FillRect(dst.dc(), &r, 12345));
    DeleteObject(brush);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
    Canvas c(5, 1, 0);
    for (int x = 0; x < 5; ++x)
        c.at(x, 0) = static_cast<std::uint32_t>(x + 1);
    // The copy shifts the row right by one over itself. Copying pixel by pixel from the left would
    // read cells already overwritten and give 1, 1, 1, 1, 1.
    ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(c.row(0), (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
}

TEST(BitBlt, SourceOutsideItsBitmapLeavesTheDestination) {
    Canvas src(2, 1, 0xABCDEF);
    Canvas dst(4, 1, 0x111111);
    // Columns 2 and 3 have no source pixel behind them; the call still succeeds and they keep
    // their old colour.
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.row(0), (std::vector<std::uint32_t>{0xABCDEF, 0xABCDEF, 0x111111, 0x111111}));
}

// The classic sprite: the mask ANDed in clears the sprite's pixels, the sprite ORed in fills them.
TEST(MaskedBlit, MaskThenSpriteKeepsTheBackgroundAroundTheSprite) {
    Canvas background(4, 1, 0);
    const std::vector<std::uint32_t> scene{0x102030, 0x405060, 0x708090, 0xA0B0C0};
    for (int x = 0; x < 4; ++x)
        background.at(x, 0) = scene[static_cast<std::size_t>(x)];
    Canvas sprite(4, 1, 0);
    sprite.at(1, 0) = 0xFF0000;
    sprite.at(2, 0) = 0x00FF00;
    MonoCanvas mask({"1001"}); // 1: transparent

    // The mask is converted with the destination's default colours, white for 1 and black for 0,
    // so AND keeps the scene under a 1 and clears it under a 0.
    ASSERT_TRUE(BitBlt(background.dc(), 0, 0, 4, 1, mask.dc(), 0, 0, SRCAND));
    EXPECT_EQ(background.row(0), (std::vector<std::uint32_t>{0x102030, 0, 0, 0xA0B0C0}));
    // The sprite is black outside its own pixels, and ORing with 0 leaves the scene there as it
    // is.
    ASSERT_TRUE(BitBlt(background.dc(), 0, 0, 4, 1, sprite.dc(), 0, 0, SRCPAINT));
    EXPECT_EQ(background.row(0), (std::vector<std::uint32_t>{0x102030, 0xFF0000, 0x00FF00, 0xA0B0C0}));
}

TEST(MonochromeConversion, ColourToMonoSetsThePixelsOfTheSourceBackgroundColour) {
    Canvas sprite(4, 1, 0xFF00FF);
    sprite.at(1, 0) = 0x123456;
    sprite.at(2, 0) = 0x000000;
    MonoCanvas mask({"0000"});
    // The colour that turns into 1 is the background colour of the source DC, not that of the
    // monochrome one.
    SetBkColor(sprite.dc(), RGB(255, 0, 255));
    ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, 4, 1, sprite.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(std::string({mask.at(0, 0), mask.at(1, 0), mask.at(2, 0), mask.at(3, 0)}), "1001");
}

TEST(MonochromeConversion, MonoToColourUsesTheDestinationTextAndBackgroundColours) {
    MonoCanvas mono({"0110"});
    Canvas dst(4, 1, 0);
    // In this direction the colours come from the destination DC: a 0 bit takes the text colour,
    // red, and a 1 bit the background colour, green.
    SetTextColor(dst.dc(), RGB(255, 0, 0));
    SetBkColor(dst.dc(), RGB(0, 255, 0));
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.row(0), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x00FF00, 0xFF0000}));
}

// A frame picture over a scene: black in the frame lets the scene show, through a mono mask.
TEST(MaskedBlit, FrameOverSceneThroughAMonochromeMask) {
    Canvas scene(3, 2, 0x224466);
    Canvas frame(3, 2, 0x998877);
    frame.at(1, 0) = 0;
    frame.at(2, 1) = 0;
    Canvas target(3, 2, 0);
    const HDC tileDc = CreateCompatibleDC(0);
    // No initial bits are given, because the blit from the frame overwrites the whole bitmap
    // before it is read.
    const HBITMAP tile = CreateBitmap(3, 2, 1, 1, nullptr);
    const HGDIOBJ oldTile = SelectObject(tileDc, tile);

    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 3, 2, scene.dc(), 0, 0, SRCCOPY));
    // With black as the frame's background colour, its black pixels become 1 in the mask, which
    // makes row 0 "010".
    SetBkColor(frame.dc(), RGB(0, 0, 0));
    // White for 1 and black for 0 make the mask neutral or clearing under SRCAND; other colours
    // would tint the scene.
    SetBkColor(target.dc(), RGB(255, 255, 255));
    SetTextColor(target.dc(), RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(tileDc, 0, 0, 3, 2, frame.dc(), 0, 0, SRCCOPY));
    // Row 0 of the target is now 0, 0x224466, 0, and ORing the frame in fills the two cleared
    // pixels with 0x998877.
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 3, 2, tileDc, 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 3, 2, frame.dc(), 0, 0, SRCPAINT));

    EXPECT_EQ(target.row(0), (std::vector<std::uint32_t>{0x998877, 0x224466, 0x998877}));
    EXPECT_EQ(target.row(1), (std::vector<std::uint32_t>{0x998877, 0x998877, 0x224466}));
    SelectObject(tileDc, oldTile);
    DeleteDC(tileDc);
    DeleteObject(tile);
}

// Source pixel (x, y) of the stretch tests is red x*60, green y*60.
void FillGradient(Canvas& c) {
    // Each coordinate stays within its own colour byte up to 4, where 4 * 60 = 240; a 5 would give
    // 300 and spill into the next byte.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.at(x, y) =
                (static_cast<std::uint32_t>(x * 60) << 16) | (static_cast<std::uint32_t>(y * 60) << 8);
}

TEST(StretchBlt, ColourOnColourPicksThePixelUnderEachCentre) {
    Canvas src(4, 4);
    FillGradient(src);
    Canvas dst(2, 2);
    // The call returns the previous mode, so this also checks that a new DC starts with
    // BLACKONWHITE.
    EXPECT_EQ(SetStretchBltMode(dst.dc(), COLORONCOLOR), BLACKONWHITE);
    // The centre of target pixel 0 lies at 0.5 * 4 / 2 = 1 in the source and that of pixel 1 at
    // 1.5 * 2 = 3, hence source columns 1 and 3, with values 60 (0x3C) and 180 (0xB4).
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), 0x3C3C00u); // source (1, 1)
    EXPECT_EQ(dst.at(1, 0), 0xB43C00u); // source (3, 1)
    EXPECT_EQ(dst.at(1, 1), 0xB4B400u); // source (3, 3)
}

TEST(StretchBlt, HalftoneAveragesTheCoveredArea) {
    Canvas src(4, 4);
    FillGradient(src);
    Canvas dst(2, 2);
    SetStretchBltMode(dst.dc(), HALFTONE);
    // Each target pixel covers a 2x2 block of the source, and red and green are averaged
    // separately.
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), 0x1E1E00u); // (0 + 60) / 2 = 30
    EXPECT_EQ(dst.at(1, 0), 0x961E00u); // (120 + 180) / 2 = 150
    EXPECT_EQ(dst.at(1, 1), 0x969600u);
}

TEST(StretchBlt, EnlargingRepeatsPixelsAndHalftoneBlendsSharedOnes) {
    Canvas src(2, 1);
    src.at(0, 0) = 0x000000;
    src.at(1, 0) = 0x0000F0;
    Canvas wide(4, 1);
    SetStretchBltMode(wide.dc(), COLORONCOLOR);
    // The centres fall at 0.25, 0.75, 1.25 and 1.75 in the source, so each source pixel is taken
    // twice.
    ASSERT_TRUE(StretchBlt(wide.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(wide.row(0), (std::vector<std::uint32_t>{0, 0, 0xF0, 0xF0}));

    Canvas three(3, 1);
    SetStretchBltMode(three.dc(), HALFTONE);
    // The middle pixel covers the source from 2/3 to 4/3, equal parts of both pixels, so it
    // becomes 0xF0 / 2 = 0x78.
    ASSERT_TRUE(StretchBlt(three.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(three.row(0), (std::vector<std::uint32_t>{0, 0x78, 0xF0}));
}

TEST(StretchBlt, OppositeSignsMirror) {
    Canvas src(4, 1);
    for (int x = 0; x < 4; ++x)
        src.at(x, 0) = static_cast<std::uint32_t>(x + 1);
    Canvas dst(4, 1);
    // Width -4 from column 3 covers columns 3 down to 0 with the start included, so source pixel 0
    // lands on column 3.
    ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.row(0), (std::vector<std::uint32_t>{4, 3, 2, 1}));
}

TEST(StretchBlt, BlackOnWhiteKeepsBlackWhenShrinkingColourOnColourDropsIt) {
    MonoCanvas src({"1101"});
    MonoCanvas andDst({"00"});
    // No mode is set, so the default BLACKONWHITE applies and ANDs the merged pixels: "11" gives 1
    // and "01" gives 0.
    ASSERT_TRUE(StretchBlt(andDst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(std::string({andDst.at(0, 0), andDst.at(1, 0)}), "10");
    MonoCanvas pickDst({"00"});
    SetStretchBltMode(pickDst.dc(), COLORONCOLOR);
    // Only source pixels 1 and 3 are looked at here, both 1, so the black pixel at 2 is lost.
    ASSERT_TRUE(StretchBlt(pickDst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(std::string({pickDst.at(0, 0), pickDst.at(1, 0)}), "11");
}

TEST(StretchBlt, OnlyTheVisiblePartOfAHugeDestinationIsWorkedOn) {
    Canvas src(2, 2, 0x445566);
    Canvas dst(3, 3, 0);
    // The whole target would be 4 * 10^12 pixels, of which 9 are visible; the work has to be
    // limited to the canvas before any pixel loop or buffer is sized.
    ASSERT_TRUE(StretchBlt(dst.dc(), -1000000, -1000000, 2000000, 2000000, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.at(1, 1), 0x445566u);
}

TEST(Pixels, GetAndSetPixelWorkInColourRefOrder) {
    Canvas c(2, 2, 0);
    EXPECT_EQ(SetPixel(c.dc(), 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    // A COLORREF has red in the lowest byte, so RGB(1, 2, 3) is 0x030201, while the canvas stores
    // 0x010203.
    EXPECT_EQ(c.at(1, 0), 0x010203u);
    EXPECT_EQ(GetPixel(c.dc(), 1, 0), RGB(1, 2, 3));
    // Column 2 is the first one past a canvas of width 2; it and the negative column below are
    // both reported as CLR_INVALID.
    EXPECT_EQ(GetPixel(c.dc(), 2, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc(), -1, 0, 0), CLR_INVALID);
}

} // namespace
