/*
 * Checks the converters that turn one raw pixel value into another. MakeConverter picks the kind
 * of converter from the source and destination codes, and the cases pin both that choice and the
 * values that come out, with palettes on either side or on both. Fixed pairs are also held against
 * ConvertColour, so the two routes have to agree. The palettes are built in memory, and the
 * quantizer cases place their entries by hand to steer which cell a colour falls into.
 */
#include "view/imaging/pixel_conversion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using vxv::MakeConverter;

const std::uint32_t kCommonCodes[] = {0x108,  0x311,  0x1008, 0x1010, 0x1015, 0x1018, 0x1210, 0x1213,
                                      0x1220, 0x2008, 0x2010, 0x2015, 0x2018, 0x2210, 0x2213, 0x2220};

// Entry i lies at byte 4 * i, so 256 entries fill the 1024 bytes and an index must stay in 0 to
// 255. Entries not listed stay zero, which is black with alpha 0.
std::array<std::uint8_t, 1024> Palette(std::initializer_list<std::pair<int, std::uint32_t>> entries) {
    std::array<std::uint8_t, 1024> p{};
    for (auto [i, bgra] : entries)
        vxv::StoreRawPixel(p.data() + 4 * i, 4, bgra);
    return p;
}

TEST(MakeConverter, ChoosesTheKindByCodes) {
    EXPECT_NE(dynamic_cast<vxv::IdentityConverter*>(MakeConverter(0x1220, 0x1220, nullptr, nullptr).get()),
              nullptr);
    // The exchange of red and blue alone is generic.
    const auto swap = MakeConverter(0x1018, 0x2018, nullptr, nullptr);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer; a null converter
    // also gives a null cast and stops here.
    ASSERT_NE(dynamic_cast<vxv::GenericConverter*>(swap.get()), nullptr);
    EXPECT_EQ(swap->Convert(0x112233), 0x332211u);
    EXPECT_NE(dynamic_cast<vxv::FixedPairConverter*>(MakeConverter(0x1220, 0x1015, nullptr, nullptr).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<vxv::GenericConverter*>(MakeConverter(0x1213, 0x1015, nullptr, nullptr).get()),
              nullptr);
    const auto pal = Palette({});
    EXPECT_NE(
        dynamic_cast<vxv::PaletteTableConverter*>(MakeConverter(0x808, 0x1220, pal.data(), nullptr).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<vxv::PaletteQuantizer*>(MakeConverter(0x1220, 0x808, nullptr, pal.data()).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<vxv::PaletteToPaletteConverter*>(
                  MakeConverter(0x808, 0xa08, pal.data(), pal.data()).get()),
              nullptr);
    // A palette side without its palette cannot be served.
    EXPECT_FALSE(MakeConverter(0x1220, 0x808, nullptr, nullptr));
    EXPECT_FALSE(MakeConverter(0x808, 0x1220, nullptr, nullptr));
}

TEST(MakeConverter, OneHundredTwentyFixedPairsAgreeWithConvertColour) {
    int pairs = 0;
    const std::uint32_t samples[] = {0, 0xffffffff, 0x12345678, 0x80808080, 0x7fff, 0x8000, 0xa5c3, 0x00ff00};
    for (std::uint32_t from : kCommonCodes) {
        for (std::uint32_t to : kCommonCodes) {
            // The 16 codes make 256 ordered pairs, equal codes included; those without a fixed
            // converter are left out of the count.
            if (!vxv::HasFixedPairConverter(from, to)) continue;
            ++pairs;
            const auto c = MakeConverter(from, to, nullptr, nullptr);
            ASSERT_NE(dynamic_cast<vxv::FixedPairConverter*>(c.get()), nullptr)
                << std::hex << from << "->" << to;
            for (std::uint32_t v : samples) {
                // An 8-bit grey source gets one byte only, so 0x12345678 is tried as 0x78. The
                // other sources get the whole sample, even where the pixel is narrower than 32
                // bits.
                const std::uint32_t mask = from == 0x108 ? 0xff : 0xffffffff;
                EXPECT_EQ(c->Convert(v & mask), vxv::ConvertColour(from, v & mask, to))
                    << std::hex << from << "->" << to;
            }
        }
    }
    EXPECT_EQ(pairs, 120);
}

TEST(MakeConverter, AlphaBitAndGreyPairs) {
    // Bit 15 of a 0x1010 value passes through as the alpha bit: set in 0xffff, clear in 0x7fff. A
    // 24-bit source has no such bit, so white narrows to 0x7fff.
    EXPECT_EQ(MakeConverter(0x1010, 0x1210, nullptr, nullptr)->Convert(0xffff), 0xffffu);
    EXPECT_EQ(MakeConverter(0x1010, 0x1210, nullptr, nullptr)->Convert(0x7fff), 0x7fffu);
    EXPECT_EQ(MakeConverter(0x1018, 0x1010, nullptr, nullptr)->Convert(0xffffff), 0x7fffu);
    EXPECT_EQ(MakeConverter(0x108, 0x1018, nullptr, nullptr)->Convert(0x80), 0x808080u);
}

TEST(PaletteTableConverter, UsesTheLowEightBitsOnly) {
    const auto pal = Palette({{1, 0xff0000ff}, {2, 0x8000ff00}});
    const auto c = MakeConverter(0x808, 0x1220, pal.data(), nullptr);
    EXPECT_EQ(c->Convert(1), 0xffff0000u); // blue stored first comes out in byte 2
    // 0x101 and 0x702 keep only their low bytes, 1 and 2, so the higher bits cannot index past the
    // 256 entries.
    EXPECT_EQ(c->Convert(0x101), 0xffff0000u);
    EXPECT_EQ(c->Convert(0x702), 0x8000ff00u);
}

TEST(PaletteQuantizer, EqualDistancesGoToTheLaterFoundEntry) {
    const std::uint32_t red = 0xffff0000; // 0x2220: red is byte 2
    // Entries 0 and 5 both match exactly, so only the tie rule decides and the later one wins.
    const auto pal = Palette({{0, red}, {5, red}});
    const auto q = MakeConverter(0x2220, 0x808, nullptr, pal.data());
    EXPECT_EQ(q->Convert(red), 5u);
}

TEST(PaletteQuantizer, ColoursFarFromEveryEntryFallBackToIndexZero) {
    auto pal = Palette({{0, 0xff000000}});
    for (int i = 1; i < 256; ++i)
        vxv::StoreRawPixel(pal.data() + 4 * i, 4, i == 9 ? 0xffe0e0e0 : 0xffffffff);
    const auto q = MakeConverter(0x2220, 0x808, nullptr, pal.data());
    EXPECT_EQ(q->Convert(0xffe1e1e1), 9u); // same cell, nearest
    EXPECT_EQ(q->Convert(0xffc0c0c0), 9u); // the neighbouring cell
    EXPECT_EQ(q->Convert(0xff202020), 0u); // nothing stored around it
    // The top three bits of each channel give 0, 4, 0, more than one step from both the black cell
    // 0, 0, 0 and the light cell 7, 7, 7.
    EXPECT_EQ(q->Convert(0xff008000), 0u);
}

TEST(PaletteQuantizer, NearestOfSeveralInOneCell) {
    const auto pal = Palette({{1, 0xff00000a}, {2, 0xff00001a}, {3, 0xff000010}});
    // All three blues are below 0x20 and so share one cell. From 0x11 the distances are 7, 9 and
    // 1, which picks entry 3; 0x19 is one away from entry 2.
    const auto q = MakeConverter(0x2220, 0x808, nullptr, pal.data());
    EXPECT_EQ(q->Convert(0xff000011), 3u);
    EXPECT_EQ(q->Convert(0xff000019), 2u);
    // Three top bits a channel, red highest: 3584 + 320 + 16 = 3920. Alpha takes no part and the
    // low three bits stay zero.
    EXPECT_EQ(vxv::PaletteQuantizer::KeyOf(0xffe0a040), (7u << 9) | (5u << 6) | (2u << 3));
}

TEST(PaletteToPalette, MapsThroughColours) {
    const auto from = Palette({{3, 0xff0000ff}});
    // Source entry 3 is blue 0xff. Target 7 is one step away in blue while target 8 is pure red,
    // so even with equal codes the index changes from 3 to 7.
    const auto to = Palette({{7, 0xff0000fe}, {8, 0xffff0000}});
    EXPECT_EQ(MakeConverter(0x808, 0x808, from.data(), to.data())->Convert(3), 7u);
}

} // namespace
