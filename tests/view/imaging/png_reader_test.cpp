/*
 * Checks that PNG pictures decode to the right pixels and that broken or unsupported files are
 * refused. Input comes from stored fixture files, from small files put together chunk by chunk
 * with PngBuilder, and from larger pictures by MakePng, which also keeps the pixel rows to compare
 * with. A refusal may be silent or show a message, so cases that care create an ErrorBoxCollector
 * before the read and look at its texts afterwards. The header reader, the format codes and the
 * row filters are also tested on their own.
 */
#include "view/imaging/png_reader.hpp"

#include "tests/support/param_name.hpp"
#include "tests/view/imaging/picture_fixture.hpp"
#include "tests/view/imaging/png_generator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vxvtest::Bytes;
using vxvtest::PngBuilder;

// One fixture: file is the name without extension, used for both the .png and the .rgba dump of
// its pixels, and code is the format the full reader must give.
struct RealPng {
    const char* name;
    const char* file;
    std::uint32_t width, height, code;
};

const RealPng kRealPngs[] = {
    {"Rgba", "rgba8_real", 24, 24, 0x1220},  {"RgbaAverageFilter", "rgba8_average_real", 32, 32, 0x1220},
    {"Rgb", "rgb8_real", 216, 15, 0x1018},   {"RgbAverageFilter", "rgb8_average_real", 10, 5, 0x1018},
    {"Palette", "pal8_real", 72, 27, 0x808}, {"PaletteWithTransparency", "pal8_trns_real", 24, 24, 0xa08},
    {"Grey", "grey8_real", 11, 11, 0x108},   {"GreyAlpha", "greyalpha8_real", 30, 30, 0x311},
};

class RealPngFiles : public testing::TestWithParam<RealPng> {};

TEST_P(RealPngFiles, DecodeToThePixelsAnotherToolSees) {
    const RealPng& c = GetParam();
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::FixtureSource(std::string(c.file) + ".png"), s));
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.format, c.code);
    vxvtest::ExpectPixelsMatchDump(s, std::string(c.file) + ".rgba");
    // The header is read from a fresh source of the same file. For pal8_real the full reader gives
    // 0x808 but the header reader 0xa08, so the two formats cannot be compared directly for
    // palettes.
    vxv::PictureInfo info;
    ASSERT_TRUE(vxv::ReadPngHeader(vxvtest::FixtureSource(std::string(c.file) + ".png"), info));
    EXPECT_EQ(info.width, c.width);
    // The header reader reports every palette picture with alpha.
    EXPECT_EQ(info.format, (c.code & vxv::FormatPalette) ? (c.code | vxv::FormatAlpha) : c.code);
    EXPECT_TRUE(boxes.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RealPngFiles, testing::ValuesIn(kRealPngs), vxtest::ParamName());

TEST(PngReader, SixteenBitGreyKeepsTheFileByteOrder) {
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::FixtureSource("grey16_im.png"), s));
    EXPECT_EQ(s.format, 0x110u);
    EXPECT_EQ(s.bytesPerPixel, 2u);
    const Bytes dump = vxvtest::ReadFileBytes(vxvtest::Fixture("grey16_im.gray16"));
    // The size is checked first so that the row comparison stays inside the dump: 24 rows of 24
    // two-byte pixels, 48 bytes a row.
    ASSERT_EQ(dump.size(), std::size_t{24} * 24 * 2);
    for (std::uint32_t y = 0; y < 24; ++y)
        ASSERT_EQ(0, std::memcmp(s.Row(static_cast<std::int32_t>(y)), dump.data() + y * 48, 48))
            << "row " << y;
}

struct Refusal {
    const char* name;
    const char* file;
    const char* message; // "" when refused silently
};

// PngFormatCode does have a code for a four-bit palette, 0x804, yet the reader refuses such a
// picture without a message. A nonzero code therefore does not mean that the picture can be read.
const Refusal kRefusals[] = {
    {"SixteenBitColour", "rgb16_real.png", "Bad PNG pixel format"},
    {"FourBitPalette", "pal4_real.png", ""},
    {"Interlaced", "interlaced_im.png", "PNG Adam7 Interlacing not supported yet"},
    {"NotAPng", "bmp24.bmp", ""},
};

class PngRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(PngRefusals, AreRefusedWithTheirMessage) {
    const Refusal& c = GetParam();
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadPngPicture(vxvtest::FixtureSource(c.file), s));
    // An empty message means that no box may appear at all. Otherwise exactly one box is expected,
    // so a second message for the same file would fail too.
    if (*c.message)
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(boxes.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PngRefusals, testing::ValuesIn(kRefusals), vxtest::ParamName());

TEST(PngFormatCode, AcceptedDepthsByColourType) {
    struct Case {
        std::uint32_t depth, type, code;
    };
    // Code 0 marks a refused combination. Types 7 and 10 are not standard PNG types, yet they get
    // the codes of types 3 and 2. Depth 16 is accepted for plain grey only, and depth 5 gives the
    // 16-bit codes.
    const Case cases[] = {{1, 3, 0x801},  {2, 3, 0x802},  {4, 3, 0x804},  {8, 3, 0x808},  {8, 7, 0x808},
                          {16, 3, 0},     {5, 2, 0x1010}, {8, 2, 0x1018}, {16, 2, 0},     {4, 6, 0x1213},
                          {5, 6, 0x1210}, {8, 6, 0x1220}, {16, 6, 0},     {1, 0, 0x101},  {16, 0, 0x110},
                          {3, 0, 0},      {8, 4, 0x311},  {16, 4, 0},     {8, 10, 0x1018}};
    for (const Case& c : cases)
        EXPECT_EQ(vxv::PngFormatCode(c.depth, c.type), c.code) << c.depth << "/" << c.type;
}

// Filters a 3 x 1 picture of 3-byte pixels with each filter type and reads it back.
Bytes FilterRow(std::uint8_t type, const Bytes& row, const Bytes& above, std::size_t unit) {
    // The filter type leads the row, as in the PNG stream. The row above must be at least as long
    // as this one, because it is read at the same index.
    Bytes out{type};
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The neighbours are the byte one pixel to the left, the byte above, and the byte above to
        // the left. Those left of the first pixel count as 0.
        const int a = i >= unit ? row[i - unit] : 0, b = above[i], c = i >= unit ? above[i - unit] : 0;
        int p = 0;
        if (type == 1) p = a;
        if (type == 2) p = b;
        if (type == 3) p = (a + b) / 2;
        if (type == 4) {
            // Paeth takes the neighbour closest to a + b - c, and ties go to a, then b. For a =
            // 255, b = 250, c = 10 the distances are 240, 245 and 485, so a is the prediction.
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The difference wraps modulo 256. A byte 1 predicted as 255 gives -254, stored as 2, and
        // the reader gets back 2 + 255 = 257, which is 1 again. Widening the sum without cutting
        // it to a byte would break this.
        out.push_back(static_cast<std::uint8_t>(row[i] - p));
    }
    return out;
}

TEST(UnfilterPngRows, EveryFilterTypePaethIncluded) {
    // The jumps between very low and very high values force sums and differences past the byte
    // range, which smooth rows would hardly do.
    const Bytes rows[3] = {{10, 200, 30, 250, 5, 60, 70, 80, 90},
                           {255, 0, 128, 1, 254, 127, 200, 100, 50},
                           {3, 3, 3, 250, 250, 250, 9, 200, 9}};
    for (std::uint8_t type = 0; type <= 4; ++type) {
        Bytes filtered;
        // The first row has nothing above it, and the filters treat that as zeros.
        Bytes above(9, 0);
        for (const Bytes& r : rows) {
            const Bytes f = FilterRow(type, r, above, 3);
            filtered.insert(filtered.end(), f.begin(), f.end());
            // The next row is predicted from the original bytes, not the filtered ones, as a
            // decoder has only restored rows to work from.
            above = r;
        }
        vxv::OwnedByteBuffer out;
        ASSERT_TRUE(vxv::UnfilterPngRows(
            vxv::ByteBlock(filtered.data(), static_cast<std::uint32_t>(filtered.size())), 3, 3, out));
        Bytes expected;
        for (const Bytes& r : rows)
            expected.insert(expected.end(), r.begin(), r.end());
        // The result holds 27 bytes, the three rows end to end; the three filter bytes of the 30
        // input bytes are gone.
        EXPECT_EQ(out.Array(), expected) << "filter " << int(type);
    }
    // Filter types end at 4, so a leading 5 has to fail the whole call and not be taken as
    // unfiltered data.
    Bytes bad = {5, 1, 2, 3};
    vxv::OwnedByteBuffer out;
    EXPECT_FALSE(vxv::UnfilterPngRows(vxv::ByteBlock(bad.data(), 4), 1, 1, out));
}

Bytes PaletteChunk(std::initializer_list<std::uint8_t> rgb) {
    return Bytes(rgb);
}

TEST(PngPalette, TransparencyOnlyCountsBelowFullAlpha) {
    // One row: filter byte 0, then the palette indices 0, 1 and 2.
    const Bytes rows = {0, 0, 1, 2};
    const Bytes plte = PaletteChunk({10, 20, 30, 40, 50, 60, 70, 80, 90});
    vxv::ImageSurface opaque;
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder()
                                                          .Header(3, 1, 8, 3)
                                                          .Chunk("PLTE", plte)
                                                          .Chunk("tRNS", {255, 255})
                                                          .Data(rows)
                                                          .End()
                                                          .Build()),
                                    opaque));
    // Both listed alphas are 255 and the third entry has none listed, so nothing is transparent
    // and the format stays without alpha.
    EXPECT_EQ(opaque.format, 0x808u);
    // Entry 1 is 40, 50, 60 in the file, in the order red, green, blue. The surface stores blue
    // first, so 60 comes at offset 0 and 40 at offset 2.
    EXPECT_EQ(opaque.palette[4 * 1 + 0], 60); // blue, green, red, alpha
    EXPECT_EQ(opaque.palette[4 * 1 + 2], 40);
    EXPECT_EQ(opaque.palette[4 * 1 + 3], 255);

    vxv::ImageSurface clear;
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder()
                                                          .Header(3, 1, 8, 3)
                                                          .Chunk("PLTE", plte)
                                                          .Chunk("tRNS", {255, 0, 128})
                                                          .Data(rows)
                                                          .End()
                                                          .Build()),
                                    clear));
    EXPECT_EQ(clear.format, 0xa08u);
    const std::uint8_t black[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(clear.palette + 4, black, 4)); // alpha 0 turns black
    // Entry 2 starts at byte 8. Its alpha 128 is kept and its colour is not scaled by it: blue
    // stays 90. Only alpha 0 clears the colour.
    EXPECT_EQ(clear.palette[8], 90);
    EXPECT_EQ(clear.palette[11], 128);
    EXPECT_EQ(clear.GetPixelRaw(2, 0), 2u);
}

TEST(PngPalette, TransparencyWithoutPaletteOrAfterDataIsRefused) {
    const Bytes rows = {0, 0};
    vxv::ImageSurface s;
    // tRNS gives alpha to entries that must already exist, so it has to follow PLTE and come
    // before the picture data. The two refused files break one half of that rule each.
    EXPECT_FALSE(vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder()
                                                           .Header(1, 1, 8, 3)
                                                           .Chunk("tRNS", {0})
                                                           .Chunk("PLTE", {1, 2, 3})
                                                           .Data(rows)
                                                           .End()
                                                           .Build()),
                                     s));
    EXPECT_FALSE(vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder()
                                                           .Header(1, 1, 8, 3)
                                                           .Chunk("PLTE", {1, 2, 3})
                                                           .Data(rows)
                                                           .Chunk("tRNS", {0})
                                                           .End()
                                                           .Build()),
                                     s));
    // For colour pictures a transparency key has no effect.
    EXPECT_TRUE(vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder()
                                                          .Header(1, 1, 8, 2)
                                                          .Chunk("tRNS", {0, 1, 0, 2, 0, 3})
                                                          .Data({0, 1, 2, 3})
                                                          .End()
                                                          .Build()),
                                    s));
    // The key holds three 16-bit samples, 1, 2 and 3, which is exactly the colour of the only
    // pixel. Even so, the format gets no alpha.
    EXPECT_EQ(s.format, 0x1018u);
}

// The file is owned by value, since each one is built while the list is made, unlike the fixture
// tables that just name a file.
struct Damage {
    const char* name;
    Bytes file;
    const char* message;
};

std::vector<Damage> Damages() {
    const Bytes rows = {0, 7};
    const Bytes good = PngBuilder().Header(1, 1, 8, 0).Data(rows).End().Build();
    Bytes truncatedChunk = good;
    // Twelve of the 14 bytes are the empty end chunk with its length, type and checksum. The other
    // two cut into the IDAT chunk, whose stated length then reaches past the end of the file.
    truncatedChunk.resize(truncatedChunk.size() - 14); // inside the IDAT data
    Bytes hugeLength = PngBuilder().Header(1, 1, 8, 0).Build();
    // The length is 2147483647, the largest a PNG chunk may have, with three bytes behind it.
    // Adding it to an offset in 32-bit signed arithmetic would overflow, so a bounds check has to
    // compare it with the bytes that remain.
    hugeLength.insert(hugeLength.end(), {0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 1, 2, 3});
    // Chunk order and length mistakes are silent, while bad header fields and a failing inflate
    // show a message. After the colour type, Header takes interlace, compression and filter method
    // in that order. TooFewRows declares three rows but supplies two. In BrokenStream 0x78 0x9c is
    // a valid zlib header, and the 0xff after it starts a block of the reserved type, which zlib
    // reports as -3.
    return {
        {"ShortFile", Bytes(good.begin(), good.begin() + 7), ""},
        {"NoHeader", PngBuilder().Data(rows).End().Build(), ""},
        {"SecondHeader", PngBuilder().Header(1, 1, 8, 0).Header(1, 1, 8, 0).Data(rows).End().Build(), ""},
        {"EndBeforeData", PngBuilder().Header(1, 1, 8, 0).End().Data(rows).Build(), ""},
        {"PaletteTwice",
         PngBuilder()
             .Header(1, 1, 8, 3)
             .Chunk("PLTE", {1, 2, 3})
             .Chunk("PLTE", {1, 2, 3})
             .Data(rows)
             .End()
             .Build(),
         ""},
        {"PaletteAfterData",
         PngBuilder().Header(1, 1, 8, 3).Data(rows).Chunk("PLTE", {1, 2, 3}).End().Build(), ""},
        {"ChunkPastTheEnd", truncatedChunk, ""},
        {"LengthPastTheEnd", hugeLength, ""},
        {"UnknownFilter", PngBuilder().Header(1, 1, 8, 0).Data({5, 7}).End().Build(), ""},
        {"TooFewRows", PngBuilder().Header(1, 3, 8, 0).Data({0, 7, 0, 8}).End().Build(), ""},
        {"CompressionMethod", PngBuilder().Header(1, 1, 8, 0, 0, 1).Data(rows).End().Build(),
         "Irregular PNG encoding"},
        {"FilterMethod", PngBuilder().Header(1, 1, 8, 0, 0, 0, 1).Data(rows).End().Build(),
         "Irregular PNG encoding"},
        {"InterlaceTwo", PngBuilder().Header(1, 1, 8, 0, 2).Data(rows).End().Build(),
         "Irregular PNG encoding"},
        {"GreyDepthThree", PngBuilder().Header(1, 1, 3, 0).Data(rows).End().Build(), "Bad PNG pixel format"},
        {"BrokenStream",
         PngBuilder().Header(1, 1, 8, 0).Chunk("IDAT", {0x78, 0x9c, 0xff, 0xff}).End().Build(),
         "inflate error: -3\n"},
    };
}

class PngDamage : public testing::TestWithParam<Damage> {};

TEST_P(PngDamage, IsRefusedNeverReadPast) {
    const Damage& c = GetParam();
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    EXPECT_FALSE(vxv::ReadPngPicture(vxvtest::SourceOf(c.file), s));
    if (*c.message)
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// Damages() returns a temporary; ValuesIn copies the elements, so the bytes live on until the
// tests run.
INSTANTIATE_TEST_SUITE_P(Files, PngDamage, testing::ValuesIn(Damages()), vxtest::ParamName());

// The file also carries a tEXt chunk ahead of the data, which the reader has to step over. The row
// is filter byte 0 and the pixels 9 and 8.
TEST(PngReader, EndingAfterTheLastDataWithoutEndChunkIsRead) {
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadPngPicture(
        vxvtest::SourceOf(
            PngBuilder().Header(2, 1, 8, 0).Chunk("tEXt", {'a', 0, 'b'}).Data({0, 9, 8}).Build()),
        s));
    EXPECT_EQ(s.GetPixelRaw(1, 0), 8u);
}

TEST(PngReader, DataSplitOverSeveralChunksIsJoined) {
    // Two rows of two grey pixels, both with filter 2. The first has zeros above and stays 4, 5;
    // the second becomes 1 + 4 = 5 and 1 + 5 = 6.
    const Bytes deflated = PngBuilder::Deflate({2, 4, 5, 2, 1, 1});
    // The cut after three bytes falls just behind the two-byte zlib header, so neither part can be
    // inflated by itself. Only joining them in file order restores the stream.
    const Bytes first(deflated.begin(), deflated.begin() + 3), second(deflated.begin() + 3, deflated.end());
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadPngPicture(
        vxvtest::SourceOf(
            PngBuilder().Header(2, 2, 8, 0).Chunk("IDAT", first).Chunk("IDAT", second).End().Build()),
        s));
    EXPECT_EQ(s.GetPixelRaw(0, 0), 4u);
    EXPECT_EQ(s.GetPixelRaw(1, 1), 6u); // Up: 1 + 5
}

TEST(PngHeader, PaletteGetsAlphaAtOnceAndOrderMistakesFail) {
    vxv::PictureInfo info;
    // The file ends after its header chunk, and that is enough for the header reader.
    ASSERT_TRUE(vxv::ReadPngHeader(vxvtest::SourceOf(PngBuilder().Header(5, 6, 8, 3).Build()), info));
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 6u);
    EXPECT_EQ(info.format, 0xa08u);
    EXPECT_FALSE(vxv::ReadPngHeader(vxvtest::SourceOf(PngBuilder().End().Header(5, 6, 8, 3).Build()), info));
    // Even before the header, a second PLTE makes the read fail, and so does an end chunk in the
    // case above.
    EXPECT_FALSE(vxv::ReadPngHeader(
        vxvtest::SourceOf(PngBuilder().Chunk("PLTE", {}).Chunk("PLTE", {}).Header(5, 6, 8, 3).Build()),
        info));
    // Created only now, so the list holds just the message for 16-bit colour, a combination that
    // has no format code.
    vxvtest::ErrorBoxCollector boxes;
    EXPECT_FALSE(vxv::ReadPngHeader(vxvtest::SourceOf(PngBuilder().Header(5, 6, 16, 2).Build()), info));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Bad PNG pixel format"});
}

// ---- texture-size pictures of every colour type and filter ------------------------------------------

struct Generated {
    // A std::string and not a pointer, because the name is joined from the kind and the filter.
    std::string name;
    std::uint32_t width, height;
    std::uint8_t depth, colourType;
    int filter;
    std::uint32_t code;
};

// Six kinds with nine pictures each: five with a single filter, one larger with all filters in
// turn, and three of awkward sizes, 54 in total.
std::vector<Generated> GeneratedCases() {
    struct Kind {
        const char* name;
        std::uint8_t depth, colourType;
        std::uint32_t code;
    };
    const Kind kinds[] = {{"Grey", 8, 0, 0x108}, {"Grey16", 16, 0, 0x110}, {"GreyAlpha", 8, 4, 0x311},
                          {"Rgb", 8, 2, 0x1018}, {"Rgba", 8, 6, 0x1220},   {"Palette", 8, 3, 0x808}};
    const char* filters[] = {"None", "Sub", "Up", "Average", "Paeth"};
    std::vector<Generated> cases;
    for (const Kind& k : kinds) {
        // The position in filters is also the PNG filter type, 0 for None up to 4 for Paeth, so
        // the names must keep this order.
        for (int f = 0; f < 5; ++f)
            cases.push_back({std::string(k.name) + filters[f], 256, 256, k.depth, k.colourType, f, k.code});
        cases.push_back({std::string(k.name) + "EveryFilter", 512, 512, k.depth, k.colourType,
                         vxvtest::kEveryFilter, k.code});
        // Odd sizes: rows narrower than a pixel's filter reach, a single row, a single column.
        cases.push_back(
            {std::string(k.name) + "Odd", 37, 13, k.depth, k.colourType, vxvtest::kEveryFilter, k.code});
        cases.push_back(
            {std::string(k.name) + "OneRow", 5, 1, k.depth, k.colourType, vxvtest::kEveryFilter, k.code});
        // Nine rows go through filter types 0 to 4 and then 0 to 3, each on a pixel with no left
        // neighbour. The single-row picture above only gets filter 0, since its row number is 0.
        cases.push_back(
            {std::string(k.name) + "OneColumn", 1, 9, k.depth, k.colourType, vxvtest::kEveryFilter, k.code});
    }
    return cases;
}

class GeneratedPngs : public testing::TestWithParam<Generated> {};

// The pixels come out exactly as they were encoded, whatever filters the rows use.
TEST_P(GeneratedPngs, DecodeToTheEncodedPixels) {
    const Generated& c = GetParam();
    // The seed comes from the size, for example 512 for 256 x 256, so a failing picture is the
    // same on every run.
    const auto png = vxvtest::MakePng(c.width, c.height, c.depth, c.colourType, c.filter, c.width + c.height);
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::SourceOf(png.file), s));
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(s.width, c.width);
    ASSERT_EQ(s.height, c.height);
    EXPECT_EQ(s.format, c.code);
    // Each row is compared over rowBytes, for example 512 bytes for 256 pixels of 16-bit grey.
    // ASSERT stops at the first differing row, which keeps the output short.
    for (std::uint32_t y = 0; y < c.height; ++y)
        ASSERT_EQ(0, std::memcmp(s.Row(static_cast<std::int32_t>(y)),
                                 png.rows.data() + std::size_t{y} * png.rowBytes, png.rowBytes))
            << "row " << y;
    if (c.colourType == 3) {
        // MakePng keeps its palette as red, green, blue, while the surface returns blue, green,
        // red, alpha. Entry 40 is 40, 215 and 280 mod 256 = 24 in the file, and so 24, 215, 40,
        // 255 here. Without a tRNS chunk each alpha is 255.
        std::uint8_t entries[vxv::ImageSurface::kPaletteBytes];
        ASSERT_TRUE(s.GetPalette(entries, 256));
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_EQ((Bytes{entries[4 * i], entries[4 * i + 1], entries[4 * i + 2], entries[4 * i + 3]}),
                      (Bytes{png.palette[3 * i + 2], png.palette[3 * i + 1], png.palette[3 * i], 255}))
                << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, GeneratedPngs, testing::ValuesIn(GeneratedCases()), vxtest::ParamName());

// A surface that already holds a picture of another size and format takes the new one whole.
TEST(PngReader, ADestinationInUseIsReplacedWhole) {
    const auto png = vxvtest::MakePng(40, 30, 8, 6, vxvtest::kEveryFilter);
    // The old picture has 7-byte rows, the new one needs 40 * 4 = 160. Keeping the old size,
    // format or storage would show up in the checks below.
    vxv::ImageSurface s(7, 5, 0x108);
    ASSERT_TRUE(vxv::ReadPngPicture(vxvtest::SourceOf(png.file), s));
    ASSERT_EQ(s.width, 40u);
    ASSERT_EQ(s.format, 0x1220u);
    for (std::uint32_t y = 0; y < 30; ++y)
        ASSERT_EQ(
            0, std::memcmp(s.Row(static_cast<std::int32_t>(y)), png.rows.data() + std::size_t{y} * 160, 160));
}

// Data that inflates to more than the picture holds: the box shows and the picture is still read
// from the bytes it needs; a picture whose data could never fill it is refused without reading.
TEST(PngReader, DataBeyondThePictureShowsTheBoxAndTooLittleDataIsRefused) {
    // The picture needs four rows of a filter byte and four pixels, 20 bytes, but the stream
    // inflates to 70.
    Bytes rows;
    for (int y = 0; y < 4; ++y)
        rows.insert(rows.end(), {0, static_cast<std::uint8_t>(10 * y), 1, 2, 3});
    rows.insert(rows.end(), 50, 9); // one row too many
    vxvtest::ErrorBoxCollector boxes;
    vxv::ImageSurface s;
    ASSERT_TRUE(
        vxv::ReadPngPicture(vxvtest::SourceOf(PngBuilder().Header(4, 4, 8, 0).Data(rows).End().Build()), s));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"inflate error: -3\n"});
    // The last row starts with 10 * 3 = 30, which shows that the rows were complete before the
    // surplus began.
    EXPECT_EQ(s.GetPixelRaw(0, 3), 30u);
    // Emptied so that the check at the end sees only what the second picture causes.
    boxes.texts.clear();
    // A few bytes of data claiming a picture of 64 MiB.
    EXPECT_FALSE(vxv::ReadPngPicture(
        vxvtest::SourceOf(PngBuilder().Header(8192, 8192, 8, 0).Data({0, 1}).End().Build()), s));
    // Deflate expands by roughly a thousand times at best, so the size alone rules this picture
    // out, and the refusal has to be silent, with no inflate message.
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
