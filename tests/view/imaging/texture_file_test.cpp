/*
 * Builds small texture files in memory and checks what the readers make of them. TextureHeader
 * writes the header bytes, OneFramePalette appends a palette and two rows, and the tests pass the
 * result through SourceOf to ReadTextureFile, ReadTextureHeader or ReadTexturePicture. The last
 * part runs a table of broken files through TextureDamage, where the file reader and the picture
 * reader must both return false without showing an error box.
 */
#include "view/imaging/texture_file.hpp"

#include "tests/support/param_name.hpp"
#include "tests/view/imaging/picture_fixture.hpp"

#include <gtest/gtest.h>

namespace texture_file_test {

using vxvtest::ByteBuilder;
using vxvtest::Bytes;

// The magic fills eight bytes, so a seven-letter string goes in together with its terminating
// zero. Eight 32-bit numbers follow, which makes a header of 40 bytes.
ByteBuilder TextureHeader(const char* magic, std::uint32_t frames, std::uint32_t w, std::uint32_t h,
                          std::uint32_t code) {
    ByteBuilder b;
    b.Raw(Bytes(magic, magic + 8)).U32(frames).U32(w).U32(h).U32(code).U32(1).U32(2).U32(3).U32(4);
    return b;
}

// Entry 1 starts at byte 4, as each of the 256 entries takes four bytes.
Bytes PaletteWithEntryOne(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Bytes p(1024, 0);
    p[4] = r, p[5] = g, p[6] = b, p[7] = a;
    return p;
}

const char kMagic[] = "VXTv1.0";
const char kOldMagic[] = "QVTv1.0";

// The 2 x 2 example: one frame, palette, rows coded along each row.
Bytes OneFramePalette(std::uint32_t code) {
    // Each row of two pixels is filled up to four bytes with 0xee, which must not show up as
    // pixels. A stored byte is added to the pixel on its left: 1, 1 becomes 1, 2, and 2, 254
    // becomes 2, 0 because 256 wraps.
    return TextureHeader(kMagic, 1, 2, 2, code)
        .Raw(PaletteWithEntryOne(10, 20, 30, 40))
        .Raw({1, 1, 0xee, 0xee, 2, 254, 0xee, 0xee});
}

TEST(TextureFile, OneFrameReordersThePaletteAndDecodesRows) {
    vxv::TextureImage image;
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(OneFramePalette(0x808)), &image));
    ASSERT_EQ(image.frames.size(), 1u);
    const vxv::TextureFrame& f = image.frames[0];
    EXPECT_EQ(f.frameTime, 100u);
    EXPECT_EQ(image.frameTime, 100u);
    const std::uint8_t entry[4] = {30, 20, 10, 255}; // blue, green, red; alpha forced
    EXPECT_EQ(0, std::memcmp(f.palette + 4, entry, 4));
    EXPECT_EQ(f.GetPixelRaw(0, 0), 1u);
    EXPECT_EQ(f.GetPixelRaw(1, 0), 2u);
    EXPECT_EQ(f.GetPixelRaw(0, 1), 2u);
    EXPECT_EQ(f.GetPixelRaw(1, 1), 0u);
}

TEST(TextureFile, AlphaCodeKeepsTheStoredAlpha) {
    vxv::TextureImage image;
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(OneFramePalette(0xa08)), &image));
    EXPECT_EQ(image.frames[0].palette[7], 40);
}

TEST(TextureFile, LaterFramesAreDifferencesToTheFrameBefore) {
    // One row holds two 16-bit pixels, low byte first, and no palette comes before it. The later
    // frames are all zeros, so adding them to the frame before leaves the pixels as they were.
    ByteBuilder file = TextureHeader(kMagic, 3, 2, 1, 0x1010);
    file.Raw({0x34, 0x12, 0xff, 0x7f}).Zeros(4).Zeros(4);
    vxv::TextureImage image;
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(file), &image));
    ASSERT_EQ(image.frames.size(), 3u);
    for (const vxv::TextureFrame& f : image.frames) {
        EXPECT_EQ(f.GetPixelRaw(0, 0), 0x1234u); // frame 0 is not row-decoded
        EXPECT_EQ(f.GetPixelRaw(1, 0), 0x7fffu);
    }
    // Here every frame brings its own 1024-byte palette. A row one pixel wide has no left
    // neighbour, so only the step from frame to frame counts.
    ByteBuilder stepped = TextureHeader(kMagic, 2, 1, 1, 0x808);
    stepped.Zeros(1024).Raw({250, 0, 0, 0}).Zeros(1024).Raw({10, 0, 0, 0});
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(stepped), &image));
    EXPECT_EQ(image.frames[1].GetPixelRaw(0, 0), 4u); // 250 + 10 wraps
}

TEST(TextureFile, NoFramesIsAnEmptyListAndTrue) {
    vxv::TextureImage image;
    // Frames left from earlier use must be dropped by the read, not kept beside an empty file.
    image.frames.resize(2);
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(TextureHeader(kMagic, 0, 4, 4, 0x1220)), &image));
    EXPECT_TRUE(image.frames.empty());
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadTexturePicture(vxvtest::SourceOf(TextureHeader(kMagic, 0, 4, 4, 0x1220)), s));
}

TEST(TextureFile, OldMagicIsReadButNotByTheHeaderReader) {
    ByteBuilder file = TextureHeader(kOldMagic, 1, 1, 1, 0x1220);
    file.U32(0x11223344);
    vxv::TextureImage image;
    ASSERT_TRUE(vxv::ReadTextureFile(vxvtest::SourceOf(file), &image));
    EXPECT_EQ(image.frames[0].GetPixelRaw(0, 0), 0x11223344u);
    vxv::PictureInfo info;
    EXPECT_FALSE(vxv::ReadTextureHeader(vxvtest::SourceOf(file), info));
    ByteBuilder current = TextureHeader(kMagic, 1, 1, 1, 0x1220);
    ASSERT_TRUE(vxv::ReadTextureHeader(vxvtest::SourceOf(current), info));
    EXPECT_EQ(info.width, 1u);
    EXPECT_EQ(info.format, 0x1220u);
}

TEST(TextureFile, PictureIsTheFirstFrame) {
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadTexturePicture(vxvtest::SourceOf(OneFramePalette(0x808)), s));
    EXPECT_EQ(s.format, 0x808u);
    EXPECT_EQ(s.GetPixelRaw(1, 0), 2u);
    EXPECT_EQ(s.palette[4], 30);
}

struct Damage {
    const char* name;
    Bytes file;
};

std::vector<Damage> Damages() {
    // The byte dropped is the last row's padding, so even that has to be present.
    Bytes truncated = OneFramePalette(0x808);
    truncated.pop_back();
    Bytes headerOnly = TextureHeader(kMagic, 1, 2, 2, 0x808);
    headerOnly.resize(30);
    // WrongMagic has no frames, so only its magic can get it refused. 0x10000 x 0x10000 is 2^32
    // pixels, a product that would wrap to 0 in 32 bits and seem to fit.
    return {
        {"Empty", {}},
        {"SevenBytes", Bytes(kMagic, kMagic + 7)},
        {"WrongMagic", TextureHeader("VXTv2.0", 0, 1, 1, 0x1220)},
        {"ShorterThanTheHeader", headerOnly},
        {"LastPixelMissing", truncated},
        {"HugeFrameCount", TextureHeader(kMagic, 0xffffffff, 1, 1, 0x1220).U32(0)},
        {"HugeSize", TextureHeader(kMagic, 1, 0x10000, 0x10000, 0x1220).U32(0)},
        {"NoBytesAPixel", TextureHeader(kMagic, 5, 4, 4, 0x804)},
    };
}

class TextureDamage : public testing::TestWithParam<Damage> {};

TEST_P(TextureDamage, IsRefused) {
    vxvtest::ErrorBoxCollector boxes;
    vxv::TextureImage image;
    EXPECT_FALSE(vxv::ReadTextureFile(vxvtest::SourceOf(GetParam().file), &image));
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadTexturePicture(vxvtest::SourceOf(GetParam().file), s));
    EXPECT_TRUE(boxes.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TextureDamage, testing::ValuesIn(Damages()), vxtest::ParamName());

} // namespace texture_file_test
