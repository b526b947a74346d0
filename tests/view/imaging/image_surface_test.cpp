/*
 * Checks the pixel container that the picture readers fill: creation, format conversion, scaling,
 * delta coding, palettes, tinting and drawing. Tests write raw pixel values, run one operation and
 * read raw values back, so the expected numbers depend on the format code given at creation. Rows
 * are padded and palettes hold four bytes an entry, which matters wherever a test touches memory
 * directly. Drawing calls work on narrower surfaces but leave 32-bit ones alone, so those are
 * filled pixel by pixel.
 */
#include "view/imaging/image_surface.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

namespace {

using vxv::ImageSurface;

// Takes a plain function pointer, so only lambdas without captures fit. It writes through
// SetPixelRaw and therefore also works on 32-bit surfaces.
void Fill(ImageSurface& s, std::uint32_t (*f)(std::int32_t x, std::int32_t y)) {
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(s.height); ++y)
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(s.width); ++x)
            s.SetPixelRaw(x, y, f(x, y));
}

// Collects the coordinates of all nonzero pixels. Callers must clear the surface to 0 first and
// draw with a nonzero value, or the set says nothing about the drawing.
std::set<std::pair<int, int>> SetPixels(const ImageSurface& s) {
    std::set<std::pair<int, int>> out;
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(s.height); ++y)
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(s.width); ++x)
            if (s.GetPixelRaw(x, y) != 0) out.insert({x, y});
    return out;
}

TEST(ImageSurfaceCreate, PadsRowsAndAllocatesPalettes) {
    ImageSurface rgb;
    ASSERT_TRUE(rgb.Create(3, 2, 0x1018));
    // Three pixels of 3 bytes make 9, rounded up to a multiple of four. The palette surface below
    // goes from 3 to 4 in the same way.
    EXPECT_EQ(rgb.pitch, 12);
    EXPECT_EQ(rgb.bytesPerPixel, 3u);
    EXPECT_EQ(rgb.flags, ImageSurface::kOwnsPixels);
    EXPECT_EQ(rgb.palette, nullptr);
    ImageSurface pal;
    ASSERT_TRUE(pal.Create(3, 2, 0x808));
    EXPECT_EQ(pal.pitch, 4);
    EXPECT_NE(pal.palette, nullptr);
    ImageSurface sub;
    EXPECT_FALSE(sub.Create(4, 4, 0x804)); // no bytes a pixel
    EXPECT_EQ(sub.pixels, nullptr);
    EXPECT_EQ(sub.width, 4u); // the failed create keeps what it stored
    ImageSurface huge;
    // This would need 100000 * 100000 * 4 bytes, about 40 GB, and more than 32 bits can count.
    EXPECT_FALSE(huge.Create(100000, 100000, 0x1220));
    // A negative width fails, whereas the constructor test below has a negative height stored as
    // its magnitude.
    EXPECT_FALSE(huge.Create(-1, 4, 0x1220));
}

TEST(ImageSurfaceCreate, DefaultIsEmptyAndConstructorStoresTheSize) {
    const ImageSurface empty;
    EXPECT_EQ(empty.format, 0x808u);
    EXPECT_EQ(empty.pixels, nullptr);
    const ImageSurface made(2, -3, 0x1220);
    EXPECT_EQ(made.height, 3u);
    EXPECT_NE(made.pixels, nullptr);
}

TEST(ImageSurfaceCreate, OnAFilledSurfaceKeepsTheContentConverted) {
    ImageSurface s(2, 2, 0x1018);
    s.SetPixelRaw(0, 0, 0x0000ff);
    ASSERT_TRUE(s.Create(4, 4, 0x1220));
    EXPECT_EQ(s.width, 4u);
    EXPECT_EQ(s.format, 0x1220u);
    // Doubling the size spreads the red pixel at (0, 0) over a 2 by 2 block that includes (1, 1).
    // The source has no alpha, so the result is opaque.
    EXPECT_EQ(s.GetPixelRaw(1, 1), 0xff0000ffu);
    // A size of zero succeeds and releases the pixels.
    ASSERT_TRUE(s.Create(0, 0, 0x1220));
    EXPECT_EQ(s.pixels, nullptr);
}

TEST(ImageSurfaceConvert, DithersOnlyWhenNarrowing) {
    ImageSurface wide(8, 1, 0x1220);
    Fill(wide, [](std::int32_t, std::int32_t) -> std::uint32_t { return 0xff040404; });
    // 0x04 in 5 bits is 0: each pixel drops 4 and a quarter of it moves right, so a
    // run of equal pixels must change somewhere along the row.
    ImageSurface narrow;
    ASSERT_TRUE(wide.ConvertInto(narrow, 0x1015));
    std::set<std::uint32_t> values;
    for (std::int32_t x = 0; x < 8; ++x)
        values.insert(narrow.GetPixelRaw(x, 0));
    EXPECT_EQ(values.size(), 1u) << "a quarter of 4 never reaches the next 5-bit step";
    // 15 is 1 in 5 bits with 7 left over. A quarter of that, 1, lifts the next pixel to 16, which
    // is 2 in 5 bits, so the row cannot stay uniform.
    Fill(wide, [](std::int32_t, std::int32_t) -> std::uint32_t { return 0xff0f0f0f; });
    ASSERT_TRUE(wide.ConvertInto(narrow, 0x1015));
    values.clear();
    for (std::int32_t x = 0; x < 8; ++x)
        values.insert(narrow.GetPixelRaw(x, 0));
    EXPECT_GT(values.size(), 1u);

    ImageSurface same;
    ASSERT_TRUE(wide.ConvertInto(same, 0x1018)); // 4 to 3 bytes: plain
    for (std::int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(same.GetPixelRaw(x, 0), 0x0f0f0fu);
    ImageSurface back;
    ASSERT_TRUE(same.ConvertInto(back, 0x1220));
    for (std::int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(back.GetPixelRaw(x, 0), 0xff0f0f0fu);
}

TEST(ImageSurfaceConvert, InPlaceKeepsTheBufferOfTheSameWidth) {
    ImageSurface s(2, 1, 0x1015);
    s.SetPixelRaw(0, 0, 0xf800);
    std::uint8_t* before = s.pixels;
    ASSERT_TRUE(s.ConvertFormat(0x2015));
    // Both codes use 16 bits a pixel, so the conversion works inside the existing buffer. Only the
    // channel order changes, which moves the top five bits of 0xf800 to the bottom.
    EXPECT_EQ(s.pixels, before);
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0x001fu);
    ASSERT_TRUE(s.ConvertFormat(0x1220));
    // Five full bits become 255 and not 248, so full intensity survives the widening.
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0xffff0000u);
}

TEST(ImageSurfaceScale, ResizeRepeatsAndKeepsTheFirstPixel) {
    ImageSurface s(2, 2, 0x808);
    s.SetPixelRaw(0, 0, 1);
    s.SetPixelRaw(1, 0, 2);
    s.SetPixelRaw(0, 1, 3);
    s.SetPixelRaw(1, 1, 4);
    ASSERT_TRUE(s.Resize(4, 4));
    // Each target pixel takes the source pixel at x * 2 / 4, so columns 0 and 1 read column 0.
    // Shrinking to one pixel keeps the top left one, with no averaging.
    const std::uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.GetPixelRaw(x, y), expected[y][x]);
    ASSERT_TRUE(s.Resize(1, 1));
    EXPECT_EQ(s.GetPixelRaw(0, 0), 1u);
    EXPECT_NE(s.palette, nullptr);
}

TEST(ImageSurfaceScale, HalveFromAveragesTheTopLeftBlock) {
    ImageSurface source(3, 3, 0x1220);
    Fill(source, [](std::int32_t x, std::int32_t y) -> std::uint32_t {
        // The block holds 1, 11, 21 and 31 in the low channel. Everything outside it is white and
        // would raise the average if the odd last row or column were counted.
        return x < 2 && y < 2 ? 0xff000000u | static_cast<std::uint32_t>(10 * (x + 2 * y) + 1) : 0xffffffffu;
    });
    ImageSurface half;
    ASSERT_TRUE(half.HalveFrom(source));
    EXPECT_EQ(half.width, 1u);
    EXPECT_EQ(half.height, 1u);
    EXPECT_EQ(half.GetPixelRaw(0, 0), 0xff000010u); // (1 + 11 + 21 + 31) / 4
}

TEST(ImageSurfaceScale, CropOrExtendKeepsTheOverlapAndThePalette) {
    ImageSurface s(2, 2, 0x808);
    s.palette[4] = 77;
    s.SetPixelRaw(1, 1, 9);
    // Pixels keep their coordinates here, whereas Resize would spread the 9 over other columns.
    ASSERT_TRUE(s.CropOrExtend(5, 3));
    EXPECT_EQ(s.width, 5u);
    EXPECT_EQ(s.GetPixelRaw(1, 1), 9u);
    ASSERT_NE(s.palette, nullptr);
    EXPECT_EQ(s.palette[4], 77);
}

TEST(ImageSurfaceCodes, DeltaRowsRoundTripsAlsoWhenDifferencesWrap) {
    ImageSurface s(5, 2, 0x808);
    const std::uint8_t rows[2][5] = {{200, 3, 250, 0, 7}, {0, 255, 1, 254, 2}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            s.SetPixelRaw(x, y, rows[y][x]);
    s.DeltaRows(false);
    // The stored value is the difference from the left neighbour modulo 256: 3 - 200 = -197, kept
    // as 59. Adding with the same wrap brings 3 back.
    EXPECT_EQ(s.GetPixelRaw(1, 0), static_cast<std::uint8_t>(3 - 200));
    s.DeltaRows(true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(s.GetPixelRaw(x, y), rows[y][x]);
}

TEST(ImageSurfaceCodes, DeltaFramesRestoresInOrder) {
    vxv::TextureImage image;
    image.frames.resize(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(image.frames[i].Create(2, 1, 0x1010));
        image.frames[i].SetPixelRaw(0, 0, 0xfff0 + i);
        image.frames[i].SetPixelRaw(1, 0, 5 * i);
    }
    image.DeltaFrames(false);
    // Frame 2 now holds 0xfff2 - 0xfff1 = 1.
    EXPECT_EQ(image.frames[2].GetPixelRaw(0, 0), 1u);
    // Restoring must run from the first frame on, because each one adds the frame before it, which
    // has to be whole again by then.
    image.DeltaFrames(true);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(image.frames[i].GetPixelRaw(0, 0), 0xfff0 + i);
        EXPECT_EQ(image.frames[i].GetPixelRaw(1, 0), 5 * i);
    }
}

TEST(ImageSurfacePalette, CopyToADestinationWithoutAlphaPremultiplies) {
    ImageSurface source(1, 1, 0xa08);
    const std::uint8_t entry[4] = {200, 100, 50, 128};
    std::memcpy(source.palette + 4, entry, 4);
    ImageSurface destination(1, 1, 0x808);
    ASSERT_TRUE(source.CopyPaletteTo(destination));
    // The destination has no alpha to carry the 128, so the colours are halved instead and the
    // entry becomes opaque.
    EXPECT_EQ(destination.palette[4], 100);
    EXPECT_EQ(destination.palette[5], 50);
    EXPECT_EQ(destination.palette[6], 25);
    EXPECT_EQ(destination.palette[7], 255);
    ImageSurface rgb(1, 1, 0x1018);
    EXPECT_FALSE(source.CopyPaletteTo(rgb));
}

TEST(ImageSurfacePalette, ColoursOfPalettePixelsComeInTheWorkingOrder) {
    ImageSurface s(1, 1, 0x808);
    const std::uint8_t entry[4] = {0x30, 0x20, 0x10, 0xff}; // blue, green, red, alpha
    std::memcpy(s.palette + 4 * 3, entry, 4);
    s.SetPixelRaw(0, 0, 3);
    // The entry stores blue first, while the returned colour has red in its low byte, so the order
    // is reversed.
    EXPECT_EQ(s.GetPixelColour(0, 0), 0xff302010u); // bytes red, green, blue, alpha
    EXPECT_EQ(s.MakeColour(0x30, 0x20, 0x10, 0xff), vxv::ConvertColourChannels(0x1220, 0xff302010, 0x808));
}

TEST(ImageSurfacePalette, RemapDiffusesAlongRowsFromTheRight) {
    ImageSurface s(4, 1, 0x808);
    std::uint32_t colours[256] = {};
    colours[1] = 0x00202020; // between two cube steps in every channel
    for (int x = 0; x < 4; ++x)
        s.SetPixelRaw(x, 0, 1);
    // The colour matches no cube step exactly, so each pixel passes its error to the next one.
    // Equal pixels must therefore end in more than one index.
    ASSERT_TRUE(s.RemapToColourCube(colours));
    std::set<std::uint32_t> values;
    for (int x = 0; x < 4; ++x)
        values.insert(s.GetPixelRaw(x, 0));
    EXPECT_GT(values.size(), 1u);
    ImageSurface rgb(1, 1, 0x1018);
    EXPECT_TRUE(rgb.RemapToColourCube(colours)); // nothing to do
}

TEST(ImageSurfaceColour, TintMovesTowardTheColourByItsAlpha) {
    ImageSurface s(1, 1, 0x1018);
    s.SetPixelRaw(0, 0, 0x000000);
    // The top byte is the amount and the rest is the target colour: 255 * 128 / 256 = 127, or
    // 0x7f.
    s.Tint(0x800000ff); // red, amount 128
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0x00007fu);
    s.Tint(0x00ffffff); // amount 0: nothing
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0x00007fu);
}

TEST(ImageSurfaceColour, PremultiplyClearsFaintPaletteEntries) {
    ImageSurface s(1, 1, 0xa08);
    const std::uint8_t faint[4] = {9, 9, 9, 15}, solid[4] = {9, 9, 9, 16};
    std::memcpy(s.palette, faint, 4);
    std::memcpy(s.palette + 4, solid, 4);
    // For palettes this is only a threshold: alpha 15 clears the colour, while 16 leaves the 9
    // unscaled. Alpha itself stays.
    s.PremultiplyAlpha();
    EXPECT_EQ(s.palette[0], 0);
    EXPECT_EQ(s.palette[3], 15);
    EXPECT_EQ(s.palette[4], 9);
    ImageSurface rgba(1, 1, 0x1220);
    rgba.SetPixelRaw(0, 0, 0x80ff40ff);
    rgba.PremultiplyAlpha();
    // Pixels of a 32-bit surface are scaled by their alpha: 0xff * 128 / 256 is 0x7f and 0x40
    // becomes 0x20.
    EXPECT_EQ(rgba.GetPixelRaw(0, 0), 0x807f207fu);
}

TEST(ImageSurfaceDrawing, FrameRectSetsExactlyTheBorder) {
    ImageSurface s(6, 5, 0x808);
    s.Clear(0);
    s.FrameRect(0, 0, 4, 3, 1);
    // Columns 0 to 3 and rows 0 to 2 make 12 pixels; the two inner ones must stay clear.
    const std::set<std::pair<int, int>> border = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1},
                                                  {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(SetPixels(s), border);
}

TEST(ImageSurfaceDrawing, LinesAreClippedToTheSurface) {
    ImageSurface s(4, 3, 0x808);
    s.Clear(0);
    // Both ends lie outside, yet the part between them crosses the whole row.
    s.DrawLine(-5, 0, 5, 0, 1);
    EXPECT_EQ(SetPixels(s), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    s.Clear(0);
    s.DrawLine(-1, -1, -5, 2, 1); // both ends left of the surface
    EXPECT_TRUE(SetPixels(s).empty());
    s.DrawLine(0, 0, 3, 2, 1);
    // The exact rows would be 0, 0.67, 1.33 and 2; the expected ones are these rounded up.
    EXPECT_EQ(SetPixels(s), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 2}}));
    s.Clear(0);
    s.DrawLine(1, 1, 2, 1, 1); // two pixels stay on their row
    EXPECT_EQ(SetPixels(s), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}}));
}

TEST(ImageSurfaceDrawing, PolylineAndFillClipAndWideSurfacesDrawNothing) {
    ImageSurface s(4, 4, 0x1010);
    s.Clear(0);
    const vxv::SurfacePoint points[3] = {{0, 0}, {0, 3}, {3, 3}};
    // The 2 counts segments, not points, so all three points are used. Two runs of 4 pixels share
    // a corner, which leaves 7.
    s.DrawPolyline(points, 2, 0x7fff);
    EXPECT_EQ(SetPixels(s).size(), 7u);
    // The top and right edges lie outside and are cut to the surface. Column 1 is left of the area
    // and stays 0.
    s.FillRect(2, -5, 10, 2, 0x1234);
    EXPECT_EQ(s.GetPixelRaw(3, 1), 0x1234u);
    EXPECT_EQ(s.GetPixelRaw(1, 1), 0u);
    ImageSurface wide(2, 2, 0x1220);
    // Zeroed through memory, since drawing would not reach it; pitch * 2 covers both rows with any
    // padding.
    std::memset(wide.pixels, 0, static_cast<std::size_t>(wide.pitch) * 2);
    wide.FillRect(0, 0, 2, 2, 0xffffffff);
    EXPECT_EQ(wide.GetPixelRaw(0, 0), 0u);
}

TEST(TextureFrameCopy, IsDeep) {
    vxv::TextureFrame a;
    ASSERT_TRUE(a.Create(2, 2, 0x808));
    a.SetPixelRaw(1, 1, 5);
    a.palette[0] = 42;
    a.frameTime = 7;
    vxv::TextureFrame b = a;
    // With a shared buffer, a change to one frame would show in the other.
    EXPECT_NE(b.pixels, a.pixels);
    EXPECT_EQ(b.GetPixelRaw(1, 1), 5u);
    EXPECT_EQ(b.palette[0], 42);
    EXPECT_EQ(b.frameTime, 7u);
    vxv::TextureFrame c = std::move(b);
    // Reading the moved-from frame is intended: it must have let go of the buffer, or two frames
    // would own the same pixels.
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(c.GetPixelRaw(1, 1), 5u);
}

} // namespace
