/*
 * Checks how a format code is broken into channel layouts and how colour values move between
 * formats. A layout gives each channel a mask, the position of its highest bit and its bit count,
 * and ConvertChannel moves one channel between two such layouts. The whole-colour functions are
 * checked for their rules on grey, missing alpha and equal codes. Two tables drive the
 * parameterized cases, so another code or colour pair needs just another row. The last test covers
 * moving raw bytes to and from integers.
 */
#include "view/imaging/pixel_format.hpp"

#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using vxv::PixelChannel;
using vxv::PixelFormat;

struct FormatCase {
    const char* name;
    std::uint32_t code;
    bool ok;
    // Mask, highest bit and bit count, in turn for red, green, blue and alpha. A channel the
    // format lacks is three zeros, and so is the whole array for a refused code.
    std::array<std::uint32_t, 12> values;
};

// In Bgr565, red has mask 0xf800, so its highest bit is 15 and it has 5 bits. Plain grey puts its
// only channel in the alpha place, while grey with alpha repeats the grey mask for red, green and
// blue.
const FormatCase kFormats[] = {
    {"Rgba32", 0x1220, true, {0xff, 7, 8, 0xff00, 15, 8, 0xff0000, 23, 8, 0xff000000, 31, 8}},
    {"Bgr24", 0x2018, true, {0xff0000, 23, 8, 0xff00, 15, 8, 0xff, 7, 8, 0, 0, 0}},
    {"Grey8Single", 0x108, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 7, 8}},
    {"Grey16Single", 0x110, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xffff, 15, 16}},
    {"GreyAlpha8", 0x311, true, {0xff, 7, 8, 0xff, 7, 8, 0xff, 7, 8, 0xff00, 15, 8}},
    {"PaletteIsColourCube", 0x808, true, {0x3, 1, 2, 0x1c, 4, 3, 0xe0, 7, 3, 0, 0, 0}},
    {"Rgb555Alpha", 0x1210, true, {0x1f, 4, 5, 0x3e0, 9, 5, 0x7c00, 14, 5, 0x8000, 15, 1}},
    {"Bgr565", 0x2015, true, {0xf800, 15, 5, 0x7e0, 10, 6, 0x1f, 4, 5, 0, 0, 0}},
    {"Rgba4444", 0x1213, true, {0xf, 3, 4, 0xf0, 7, 4, 0xf00, 11, 4, 0xf000, 15, 4}},
    {"BothOrders", 0x3018, false, {}},
    {"NoKindOrOrder", 0x18, false, {}},
    {"SmallPalette", 0x801, false, {}},
    {"GreyWithOrder", 0x1108, false, {}},
    {"AlphaWithoutLayoutAlpha", 0x1218, false, {}},
    {"GreyAlphaWithoutLayoutAlpha", 0x318, false, {}},
    {"DepthFifteenHasNoLayout", 0x100f | 0x1000, false, {}},
};

class FormatFromCode : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFromCode, FillsAllTwelveValuesOrZeros) {
    const FormatCase& c = GetParam();
    PixelFormat f;
    f.redMask = 123; // a failure must clear what was there
    ASSERT_EQ(PixelFormat::FromCode(c.code, &f), c.ok);
    const std::array<std::uint32_t, 12> got{f.redMask,   f.redHigh,   f.redBits,   f.greenMask,
                                            f.greenHigh, f.greenBits, f.blueMask,  f.blueHigh,
                                            f.blueBits,  f.alphaMask, f.alphaHigh, f.alphaBits};
    EXPECT_EQ(got, c.values);
}

INSTANTIATE_TEST_SUITE_P(Codes, FormatFromCode, testing::ValuesIn(kFormats), vxtest::ParamName());

TEST(ConvertChannel, WidensByBitReplicationAndNarrowsByDroppingLowBits) {
    const PixelChannel five{0x1f, 4, 5}, eight{0xff, 7, 8}, one{0x1, 0, 1}, highFive{0x7c00, 14, 5};
    EXPECT_EQ(vxv::ConvertChannel(five, 0x1f, eight), 0xffu);
    // Five bits 10000 are followed by their own top three bits, 100, which gives 10000100, or
    // 0x84. Plain shifting would give 0x80 and could never reach 0xff from a full channel.
    EXPECT_EQ(vxv::ConvertChannel(five, 0x10, eight), 0x84u);
    EXPECT_EQ(vxv::ConvertChannel(one, 1, eight), 0xffu); // 1, 2, 4 bits of replication
    // 0xab is 10101011; dropping the low three bits leaves 10101, or 0x15, with no rounding.
    EXPECT_EQ(vxv::ConvertChannel(eight, 0xab, five), 0x15u);
    // The value is given in place, not shifted down: 0x4000 under mask 0x7c00 is 0x10 of five
    // bits, widens to 0x84 and lands at bits 16 to 23.
    EXPECT_EQ(vxv::ConvertChannel(highFive, 0x4000, PixelChannel{0xff0000, 23, 8}), 0x840000u);
    // A channel missing in the source comes out full; one missing in the destination is 0.
    EXPECT_EQ(vxv::ConvertChannel(PixelChannel{}, 0x1234, eight), 0xffu);
    EXPECT_EQ(vxv::ConvertChannel(eight, 0x12, PixelChannel{}), 0u);
}

struct ColourCase {
    const char* name;
    std::uint32_t from, value, to, expected;
};

// The value 0x7fff of code 0x1010 has three full colour channels and a clear top bit, so it
// becomes 0x00ffffff. The narrowing case works out to 2, 6 and 10 in the five-bit fields, or
// 0x8ca, with bit 15 clear. In 0x7f20 the low byte is the grey and the high byte the alpha.
const ColourCase kColours[] = {
    {"AlphaBitZeroGivesAlphaZero", 0x1010, 0x7fff, 0x1220, 0x00ffffff},
    {"TopBitOfNarrowedStaysClear", 0x1018, 0x123456, 0x1010,
     (0x12 >> 3) << 10 | (0x34 >> 3) << 5 | (0x56 >> 3)},
    {"RedToGrey", 0x1018, 0x0000ff, 0x108, 84},
    {"GreyToColour", 0x108, 0x80, 0x1018, 0x808080},
    {"GreyToRgbaIsOpaque", 0x108, 0x40, 0x1220, 0xff404040},
    {"GreyAlphaToRgba", 0x311, 0x7f20, 0x1220, 0x7f202020},
    {"SameCodeUnchanged", 0x2015, 0xdead, 0x2015, 0xdead},
    {"RgbOnlyWithoutAlphaBits", 0x1018, 0xffffff, 0x1010, 0x7fff},
    {"ExchangeRedAndBlue", 0x1220, 0x11223344, 0x2220, 0x11443322},
    {"MissingAlphaBecomesOpaque", 0x1018, 0x010203, 0x1220, 0xff010203},
};

class ConvertColourCases : public testing::TestWithParam<ColourCase> {};

TEST_P(ConvertColourCases, FollowsTheGreyAndAlphaRules) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(vxv::ConvertColour(c.from, c.value, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConvertColourCases, testing::ValuesIn(kColours), vxtest::ParamName());

TEST(ConvertColour, ChannelsVariantsDifferOnlyWhereTheRulesDo) {
    // Four channels: a source without alpha gives full alpha even without the bit.
    EXPECT_EQ(vxv::ConvertColourChannels(0x1018, 0x010203, 0x1010),
              0x8000u | vxv::ConvertColourRgb(0x1018, 0x010203, 0x1010));
    // Equal codes are no shortcut here: the alpha 0x80 is dropped, whereas ConvertColour returns a
    // value unchanged for equal codes.
    EXPECT_EQ(vxv::ConvertColourRgb(0x1220, 0x80ffffff, 0x1220), 0x00ffffffu);
}

TEST(RawPixels, ReadersAndWritersByByteWidth) {
    std::uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0, 0, 0};
    for (std::uint32_t width = 1; width <= 4; ++width) {
        // The low byte of a code is the bits per pixel, so the loop runs through 0x1008, 0x1010,
        // 0x1018 and 0x1020, one to four bytes.
        const std::uint32_t code = 0x1000 | (width * 8);
        const auto read = vxv::PixelReaderFor(code);
        const auto write = vxv::PixelWriterFor(code);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(write, nullptr);
        // Readers and writers move the pointer they are given, so a copy is passed and the array
        // start stays available for the comparison.
        const std::uint8_t* cursor = bytes;
        const std::uint32_t v = read(cursor);
        EXPECT_EQ(cursor, bytes + width);
        EXPECT_EQ(v, vxv::LoadRawPixel(bytes, width));
        std::uint8_t out[8] = {};
        std::uint8_t* at = out;
        write(at, 0xa1b2c3d4);
        EXPECT_EQ(at, out + width);
        // The lowest byte comes first in memory: 0xa1b2c3d4 starts with 0xd4, and reading 01 02 03
        // gives 0x030201.
        EXPECT_EQ(out[0], 0xd4);
        EXPECT_EQ(out[width], 0); // only the low bytes are written
    }
    EXPECT_EQ(vxv::LoadRawPixel(bytes, 3), 0x030201u);
    // Widths are whole bytes: 4 / 8 and 1 / 8 are both 0, and 0x28 is 40 bits, or 5 bytes. Without
    // a function for the width the result is null, which a caller has to check before the call.
    EXPECT_EQ(vxv::PixelReaderFor(0x804), nullptr); // 0 bytes a pixel
    EXPECT_EQ(vxv::PixelWriterFor(0x801), nullptr);
    EXPECT_EQ(vxv::PixelReaderFor(0x28), nullptr); // 5 bytes
}

} // namespace
