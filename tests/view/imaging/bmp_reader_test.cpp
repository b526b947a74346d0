/*
 * Checks how BMP files become surfaces: from picture files on disk compared with pixel dumps, and
 * from small files built byte by byte, so that a single field or RLE8 code can be varied. MakeBmp
 * puts headers, palette or masks and pixel data together, and the tests pass the result through
 * SourceOf to the reader. Damaged files run from a table that pairs each one with the error box it
 * must raise. Where boxes matter, the collector is created before the read, so that it is in place
 * when a box is raised.
 */
#include "view/imaging/bmp_reader.hpp"

#include "tests/support/param_name.hpp"
#include "tests/view/imaging/picture_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using vxvtest::ByteBuilder;
using vxvtest::Bytes;

// A BMP with a 40-byte information header; `extra` (palette or masks) follows it.
Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
              const Bytes& extra, const Bytes& pixels, std::uint32_t coloursUsed = 0) {
    ByteBuilder b;
    // Pixel data starts after the 14-byte file header, the 40-byte information header and the
    // extra block: three masks of 4 bytes give 54 + 12 = 66.
    const auto offset = static_cast<std::uint32_t>(54 + extra.size());
    b.Text("BM").U32(static_cast<std::uint32_t>(offset + pixels.size())).U32(0).U32(offset);
    b.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height)).U16(1).U16(bits);
    b.U32(compression).U32(static_cast<std::uint32_t>(pixels.size())).U32(0).U32(0).U32(coloursUsed).U32(0);
    b.Raw(extra).Raw(pixels);
    return b;
}

// Entry i has i in its three colour bytes, so a check need not care about channel order. The cast
// wraps above 255: entry 263 holds 7 again.
Bytes GreyPalette(int entries) {
    Bytes p;
    for (int i = 0; i < entries; ++i)
        p.insert(p.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                           static_cast<std::uint8_t>(i), 0});
    return p;
}

// The file is a stem: ".bmp" gives the picture and ".rgba" the dump it is compared with. The code
// is the surface format expected after reading, so the RLE8 file has the same one as the plain
// palette file.
struct RealBmp {
    const char* name;
    const char* file;
    std::uint32_t code;
};

const RealBmp kRealBmps[] = {
    {"TwentyFourBit", "bmp24", 0x2018},
    {"Palette", "bmp8", 0x808},
    {"PaletteRle8", "bmp8_rle", 0x808},
    {"BitFields565", "bmp16_565", 0x2015},
};

class RealBmpFiles : public testing::TestWithParam<RealBmp> {};

TEST_P(RealBmpFiles, DecodeToThePixelsAnotherToolSees) {
    const RealBmp& c = GetParam();
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::FixtureSource(std::string(c.file) + ".bmp"), s));
    EXPECT_EQ(s.format, c.code);
    EXPECT_EQ(s.width, 24u);
    EXPECT_EQ(s.height, 24u);
    if (c.code & vxv::FormatPalette) {
        // A BMP palette's fourth byte is reserved, not alpha: compare colours only.
        for (std::size_t i = 0; i < 256; ++i)
            s.palette[4 * i + 3] = 255;
    }
    vxvtest::ExpectPixelsMatchDump(s, std::string(c.file) + ".rgba");
    // The header reader gets a source of its own and must report the same format as the full read.
    vxv::PictureInfo info;
    ASSERT_TRUE(vxv::ReadBmpHeader(vxvtest::FixtureSource(std::string(c.file) + ".bmp"), info));
    EXPECT_EQ(info.format, c.code);
    EXPECT_EQ(info.height, 24u);
    EXPECT_TRUE(boxes.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RealBmpFiles, testing::ValuesIn(kRealBmps), vxtest::ParamName());

TEST(BmpReader, BottomUpAndTopDownFillTheSameRows) {
    const Bytes bottomUp = vxvtest::ReadFileBytes(vxvtest::Fixture("bmp24.bmp"));
    // 24 pixels of 3 bytes make 72, already a multiple of four, so rows have no padding. The exact
    // size also keeps the row arithmetic below inside the buffer.
    ASSERT_EQ(bottomUp.size(), 54u + 24 * 72);
    // The same picture stored top-down: rows reversed, height negative.
    Bytes topDown(bottomUp.begin(), bottomUp.begin() + 54);
    const std::int32_t negative = -24;
    // The height field sits at byte 22: 14 bytes of file header, then 4 of header size and 4 of
    // width.
    std::memcpy(topDown.data() + 22, &negative, 4);
    for (int row = 23; row >= 0; --row)
        topDown.insert(topDown.end(), bottomUp.begin() + 54 + row * 72,
                       bottomUp.begin() + 54 + (row + 1) * 72);
    vxv::ImageSurface a, b;
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::SourceOf(bottomUp), a));
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::SourceOf(topDown), b));
    for (std::int32_t y = 0; y < 24; ++y)
        ASSERT_EQ(0, std::memcmp(a.Row(y), b.Row(y), 72)) << "row " << y;
    // The file's last stored row is the picture's first row.
    EXPECT_EQ(0, std::memcmp(a.Row(0), bottomUp.data() + 54 + 23 * 72, 72));
}

// The masks choose kind and layout together: red above blue gives 0x2000 codes, while the same
// 5-6-5 split with red lowest gives 0x1015. The bit count matters too, as equal masks give 0x2020
// at 32 bits and 0x2018 at 24.
TEST(FormatFromMasks, KnownLayoutsAndTheirKinds) {
    EXPECT_EQ(vxv::FormatFromMasks(0xF800, 0x7E0, 0x1F, 0, 16), 0x2015u);
    EXPECT_EQ(vxv::FormatFromMasks(0x7C00, 0x3E0, 0x1F, 0, 16), 0x2010u);
    EXPECT_EQ(vxv::FormatFromMasks(0x1F, 0x7E0, 0xF800, 0, 16), 0x1015u);
    EXPECT_EQ(vxv::FormatFromMasks(0xFF0000, 0xFF00, 0xFF, 0, 32), 0x2020u);
    EXPECT_EQ(vxv::FormatFromMasks(0xFF0000, 0xFF00, 0xFF, 0, 24), 0x2018u);
    EXPECT_EQ(vxv::FormatFromMasks(0xFF0000, 0xFF00, 0xFF, 0, 0), 0x2018u); // 0: bits set in the masks
    EXPECT_EQ(vxv::FormatFromMasks(0xF00, 0xF0, 0xF, 0, 16), 0x2013u);
    EXPECT_EQ(vxv::FormatFromMasks(0xFF, 0xFF, 0xFF, 0, 8), 0x100u | 0x00u); // grey, no layout of its own
    EXPECT_EQ(vxv::FormatFromMasks(0x7000, 0x3E0, 0x1F, 0, 16), 0x2000u);    // unknown: kind alone
    // An empty red mask gives plain 0, without even the kind that an unknown layout keeps. The
    // damage table has both cases: the first raises a box, the second is refused silently.
    EXPECT_EQ(vxv::FormatFromMasks(0, 0x3E0, 0x1F, 0, 16), 0u);
}

TEST(BmpReader, BitFieldsOfThirtyTwoBits) {
    ByteBuilder masks;
    masks.U32(0xFF0000).U32(0xFF00).U32(0xFF);
    const Bytes pixels = {0x10, 0x20, 0x30, 0x40};
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(1, 1, 32, 3, masks, pixels)), s));
    EXPECT_EQ(s.format, 0x2020u);
    // The four bytes are read as one little-endian value. The top byte, 0x40, lies outside the
    // three masks and is still kept in the raw pixel.
    EXPECT_EQ(s.GetPixelRaw(0, 0), 0x40302010u);
}

Bytes Rle(std::initializer_list<std::uint8_t> codes) {
    return Bytes(codes);
}

TEST(BmpRle8, RunsLiteralsLineEndsAndTheEnd) {
    // 4 x 3, bottom-up: row 2 of the picture is decoded first.
    const Bytes data = Rle({2, 5,             // two of index 5
                            0, 3, 7, 8, 9, 0, // literal of three, padded; the third runs into the next row
                            0, 0,             // end of line inside a row: the rest of it is index 0
                            0, 0,             // end of line at the start of a row: nothing happens
                            0, 2, 2, 0,       // delta: two pixels on
                            1, 4, 0, 1});     // one 4, end of picture
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(4, 3, 8, 1, GreyPalette(16), data, 16)), s));
    // Written top row first, so the codes fill it from the last line upwards: 5 5 7 8, then 9 and
    // the blank rest, then the 4 at x 2 after the delta.
    const std::uint8_t expected[3][4] = {{0, 0, 4, 0}, {9, 0, 0, 0}, {5, 5, 7, 8}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.GetPixelRaw(x, y), expected[y][x]) << x << "," << y;
}

TEST(BmpRle8, RowsFullyCodedBeforeEachLineEndNeedNoFill) {
    // Each run fills its row and already moves on to the next. If the line end after it moved on
    // again, the twos would miss row 0.
    const Bytes data = Rle({2, 1, 0, 0, 2, 2, 0, 0, 0, 1});
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(2, 2, 8, 1, GreyPalette(4), data, 4)), s));
    EXPECT_EQ(s.GetPixelRaw(0, 1), 1u);
    EXPECT_EQ(s.GetPixelRaw(1, 0), 2u);
}

// Data that runs out is not an error: the literal promises nine pixels and brings two, and the
// read still succeeds with the rest at index 0.
TEST(BmpRle8, DataEndingInsideALiteralOrRunStopsAtTheEnd) {
    vxv::ImageSurface s;
    ASSERT_TRUE(
        vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(4, 1, 8, 1, GreyPalette(4), Rle({0, 9, 1, 2}), 4)), s));
    EXPECT_EQ(s.GetPixelRaw(0, 0), 1u);
    EXPECT_EQ(s.GetPixelRaw(1, 0), 2u);
    EXPECT_EQ(s.GetPixelRaw(2, 0), 0u);
    // A run longer than the picture stops at its last pixel.
    ASSERT_TRUE(
        vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(2, 2, 8, 1, GreyPalette(4), Rle({255, 3}), 4)), s));
    // Rows are decoded bottom-up, so x 1 of row 0 is the last of the four pixels, and the run of
    // 255 must have filled up to it.
    EXPECT_EQ(s.GetPixelRaw(1, 0), 3u);
}

TEST(BmpReader, ColoursUsedAboveTheFullPaletteReadsTheFirst256) {
    Bytes pixels = {7, 0, 0, 0};
    vxv::ImageSurface s;
    ASSERT_TRUE(
        vxv::ReadBmpPicture(vxvtest::SourceOf(MakeBmp(1, 1, 8, 0, GreyPalette(300), pixels, 300)), s));
    EXPECT_EQ(s.palette[4 * 7], 7);
}

// An empty message means the file is refused without a box; otherwise the text must be the one box
// raised.
struct Damage {
    const char* name;
    Bytes file;
    const char* message;
};

std::vector<Damage> Damages() {
    const Bytes row24 = {1, 2, 3, 0};
    Bytes badSignature = MakeBmp(1, 1, 24, 0, {}, row24);
    badSignature[1] = 'X';
    Bytes shortHeader = MakeBmp(1, 1, 24, 0, {}, row24);
    // Byte 14 is the low byte of the information header's size, raised here from 40 to 200 in a
    // file of 58 bytes.
    shortHeader[14] = 200; // a header larger than the file
    // The sizes at the end of the table fall short as follows. MissingRows needs three rows of 8
    // bytes (6 padded) and has two. MissingPalette claims 200 entries, 800 bytes, and brings 8.
    // HugeSizeWithFewBytes would need 10,800,000,000 bytes, a product that does not fit in 32
    // bits.
    return {
        {"TooShort", Bytes{'B', 'M', 0, 0}, ""},
        {"Signature", badSignature, "Bmp file corrupt"},
        {"HeaderLargerThanFile", shortHeader, ""},
        {"Rle4", MakeBmp(2, 2, 4, 2, GreyPalette(16), {0, 1}), "Cannot decompress BI_RLE4 compressed BMP's"},
        {"SixteenBitsWithoutFields", MakeBmp(1, 1, 16, 0, {}, {1, 2, 0, 0}), "Bad .BMP bit depth"},
        {"ThirtyTwoBitsWithoutFields", MakeBmp(1, 1, 32, 0, {}, {1, 2, 3, 4}), "Bad .BMP bit depth"},
        {"ZeroRedMask", MakeBmp(1, 1, 16, 3, ByteBuilder().U32(0).U32(0x3E0).U32(0x1F), {1, 2, 0, 0}),
         "Bad .BMP pixel format"},
        {"UnknownMasks", MakeBmp(1, 1, 16, 3, ByteBuilder().U32(0x7000).U32(0x3E0).U32(0x1F), {1, 2, 0, 0}),
         ""},
        {"MissingRows", MakeBmp(2, 3, 24, 0, {}, Bytes(8 * 2, 1)), ""},
        {"MissingPalette", MakeBmp(1, 1, 8, 0, GreyPalette(2), {}, 200), ""},
        {"HugeSizeWithFewBytes", MakeBmp(60000, 60000, 24, 0, {}, row24), ""},
    };
}

class BmpDamage : public testing::TestWithParam<Damage> {};

TEST_P(BmpDamage, IsRefusedWithItsMessage) {
    const Damage& c = GetParam();
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadBmpPicture(vxvtest::SourceOf(c.file), s));
    // The streamed front() is evaluated only when the expectation fails, that is when there is a
    // box, so it never touches an empty list.
    if (*c.message)
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

INSTANTIATE_TEST_SUITE_P(Files, BmpDamage, testing::ValuesIn(Damages()), vxtest::ParamName());

// The two readers differ in strictness: the header of a one-bit file is still reported, though its
// picture is refused.
TEST(BmpReader, OneBitRealFileIsRefusedSilently) {
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadBmpPicture(vxvtest::FixtureSource("mono_real.bmp"), s));
    EXPECT_TRUE(boxes.texts.empty());
    vxv::PictureInfo info;
    ASSERT_TRUE(vxv::ReadBmpHeader(vxvtest::FixtureSource("mono_real.bmp"), info));
    EXPECT_EQ(info.format, 0x801u);
    // The header reader does not refuse RLE4.
    EXPECT_TRUE(vxv::ReadBmpHeader(vxvtest::SourceOf(MakeBmp(2, 2, 4, 2, GreyPalette(16), {0, 1})), info));
}

// A tiny RLE8 file may not claim a huge picture: RLE8 data can leave rows blank, but
// no code moves on more than 255 rows, so the claim is checked against the data before
// anything is allocated. Small pictures may still end early.
TEST(BmpRle8, AClaimItsDataCannotReachIsRefusedBeforeAllocating) {
    // At 255 rows a code, two bytes reach at most 255 of 16384 rows, and four bytes 510 of 2000.
    // The same bound lets the 64-row picture through with a single code. The 8200 case has 20000
    // codes, more than its rows, so it is the size limit that refuses it, with a different text.
    const struct {
        const char* name;
        std::int32_t width, height;
        Bytes data;
        bool reads;
        const char* box; // the start of the error box, when refused
    } cases[] = {
        {"huge from a few bytes", 16384, 16384, Rle({0, 1}), false,
         "The .BMP's RLE8 data (2 bytes) cannot reach"},
        {"large from a few bytes", 4096, 2000, Rle({5, 1, 0, 1}), false, "The .BMP's RLE8 data (4 bytes)"},
        {"larger than any game picture", 8200, 8200, Bytes(40000, 0), false,
         "The .BMP picture (8200 x 8200) is too large"},
        {"small, ended at once", 64, 64, Rle({0, 1}), true, ""},
        {"large, reached by its line ends", 2048, 600, Bytes(1200, 0), true, ""},
    };
    for (const auto& c : cases) {
        // A new collector for each case keeps the count of one box below from including earlier
        // cases.
        vxvtest::ErrorBoxCollector boxes;
        vxv::ImageSurface s;
        const bool read = vxv::ReadBmpPicture(
            vxvtest::SourceOf(MakeBmp(c.width, c.height, 8, 1, GreyPalette(16), c.data, 16)), s);
        EXPECT_EQ(read, c.reads) << c.name;
        if (c.reads) {
            EXPECT_EQ(s.width, static_cast<std::uint32_t>(c.width)) << c.name;
            continue;
        }
        EXPECT_EQ(s.pixels, nullptr) << c.name;
        ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and leaves the rest of the message open.
        EXPECT_EQ(boxes.texts[0].rfind(c.box, 0), 0u) << c.name << ": " << boxes.texts[0];
    }
}

} // namespace
