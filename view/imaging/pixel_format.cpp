/*
 * Turns a 32-bit format code into channel masks and uses them to carry pixel values from one
 * layout to another. The conversions take a raw value, expand both codes with
 * PixelFormat::FromCode, move channels with ConvertChannel and OR the results together. They
 * ignore the result of FromCode, because a refused code leaves zero masks, which ConvertChannel
 * treats as absent channels. Raw values are read and written separately, low byte first, either at
 * a fixed address or through cursor functions picked by pixel width. Nothing here keeps state
 * between calls.
 */
#include "view/imaging/pixel_format.hpp"

#include <array>
#include <bit>
#include <utility>

namespace vxv {
namespace {

// Only masks are stored; ChannelOf derives the high bit and the width. Each mask must be one
// unbroken run of bits, since ConvertChannel shifts a channel as a whole.
struct Layout {
    std::uint32_t red, green, blue, alpha;
};

// Masks by depth number in the default (red lowest) order; red == 0 marks a depth
// without a layout. Depth 15 has none.
constexpr std::array<Layout, 34> kLayouts = [] {
    std::array<Layout, 34> t{};
    // Depths 3, 5, 9, 17 and 33 are grey with alpha: red, green and blue share one mask.
    t[3] = {0x1, 0x1, 0x1, 0x2};
    t[4] = {0x1, 0x2, 0x4, 0x8};
    t[5] = {0x3, 0x3, 0x3, 0xc};
    t[6] = {0x1, 0x6, 0x8, 0};
    t[8] = {0x3, 0x1c, 0xe0, 0};
    t[9] = {0xf, 0xf, 0xf, 0xf0};
    t[10] = {0x7, 0x38, 0xc0, 0};
    t[11] = {0x3, 0xc, 0x30, 0xc0};
    t[12] = {0x1, 0x2, 0x4, 0xf8};
    t[13] = {0x20, 0x40, 0x80, 0x1f};
    t[14] = {0x3, 0x1c, 0x60, 0x80};
    t[16] = {0x1f, 0x3e0, 0x7c00, 0x8000};
    t[17] = {0xff, 0xff, 0xff, 0xff00};
    t[18] = {0x3e, 0x7c0, 0xf800, 0x1};
    t[19] = {0xf, 0xf0, 0xf00, 0xf000};
    t[20] = {0x1f, 0x3e0, 0xfc00, 0};
    t[21] = {0x1f, 0x7e0, 0xf800, 0};
    t[22] = {0x3f, 0x7c0, 0xf800, 0};
    t[24] = {0xff, 0xff00, 0xff0000, 0};
    t[26] = {0x3f, 0xfc0, 0x3f000, 0xfc0000};
    t[27] = {0x7f, 0x3f80, 0x1fc000, 0xe00000};
    t[32] = {0xff, 0xff00, 0xff0000, 0xff000000};
    t[33] = {0xffff, 0xffff, 0xffff, 0xffff0000};
    return t;
}();

// For 0x7c0 there are 21 leading zeros, so high is 10 and bits is 5. A zero mask must leave early,
// as 31 - 32 would give a wrapped high bit.
constexpr PixelChannel ChannelOf(std::uint32_t mask) {
    if (mask == 0) return {};
    const auto high = static_cast<std::uint32_t>(31 - std::countl_zero(mask));
    return {mask, high, static_cast<std::uint32_t>(std::popcount(mask))};
}

bool HasAlpha(std::uint32_t code) {
    return (code & FormatAlpha) != 0;
}

// A grey descriptor of the single-channel kind keeps its value in the fourth
// channel; the grey rule reads it as red, green and blue.
void SpreadSingleGrey(std::uint32_t code, PixelFormat& f) {
    // A red mask already set means a table layout such as 0x311, whose grey is in place.
    if (!(code & FormatGrey) || f.redMask != 0) return;
    const PixelChannel v = f.Alpha();
    f.SetRed(v);
    f.SetGreen(v);
    f.SetBlue(v);
    // Left in place, the grey value would also be carried as alpha. Cleared, it counts as absent,
    // so a destination with alpha comes out opaque.
    f.SetAlpha({});
}

// ORing works because ConvertChannel keeps each result inside its destination mask. Where three
// colours share a mask they would merge, so ConvertColour handles grey before coming here.
std::uint32_t FourChannels(const PixelFormat& s, std::uint32_t value, const PixelFormat& t) {
    return ConvertChannel(s.Red(), value, t.Red()) | ConvertChannel(s.Green(), value, t.Green()) |
           ConvertChannel(s.Blue(), value, t.Blue()) | ConvertChannel(s.Alpha(), value, t.Alpha());
}

std::uint32_t ThreeChannels(const PixelFormat& s, std::uint32_t value, const PixelFormat& t) {
    return ConvertChannel(s.Red(), value, t.Red()) | ConvertChannel(s.Green(), value, t.Green()) |
           ConvertChannel(s.Blue(), value, t.Blue());
}

// The cursor is taken by reference so that it advances for the caller; the signatures match
// RawPixelReader and RawPixelWriter, which lets the selectors below return these functions
// directly.
std::uint32_t Read1(const std::uint8_t*& c) {
    return *c++;
}
std::uint32_t Read2(const std::uint8_t*& c) {
    const std::uint32_t v = LoadRawPixel(c, 2);
    c += 2;
    return v;
}
std::uint32_t Read3(const std::uint8_t*& c) {
    const std::uint32_t v = LoadRawPixel(c, 3);
    c += 3;
    return v;
}
std::uint32_t Read4(const std::uint8_t*& c) {
    const std::uint32_t v = LoadRawPixel(c, 4);
    c += 4;
    return v;
}
void Write1(std::uint8_t*& c, std::uint32_t v) {
    *c++ = static_cast<std::uint8_t>(v);
}
void Write2(std::uint8_t*& c, std::uint32_t v) {
    StoreRawPixel(c, 2, v);
    c += 2;
}
void Write3(std::uint8_t*& c, std::uint32_t v) {
    StoreRawPixel(c, 3, v);
    c += 3;
}
void Write4(std::uint8_t*& c, std::uint32_t v) {
    StoreRawPixel(c, 4, v);
    c += 4;
}

} // namespace

// Single-channel kinds without a channel order are computed from the depth; the rest come from
// kLayouts. The work is done in a local, so a refusal at any point leaves the zeros already stored
// in out.
bool PixelFormat::FromCode(std::uint32_t code, PixelFormat* out) {
    PixelFormat f;
    const std::uint32_t depth = code & 0x3f;
    const std::uint32_t kind = code & 0x700;
    const bool ordered = (code & (FormatOrderRgb | FormatOrderBgr)) != 0;
    if (!ordered && (kind == FormatGrey || kind == FormatAlpha || kind == FormatSingle)) {
        // Shifting a 32-bit one by 32 or more is undefined, so those depths take the full mask.
        // Depth 0 gives mask 0 and a wrapped high bit, which ConvertChannel never reads.
        const std::uint32_t mask = depth >= 32 ? 0xffffffffu : (1u << depth) - 1;
        f.SetAlpha({mask, depth - 1, depth});
        *out = f;
        return true;
    }
    *out = PixelFormat{};
    if ((code & (FormatOrderRgb | FormatOrderBgr)) == (FormatOrderRgb | FormatOrderBgr)) return false;
    if (!(code & (FormatGrey | FormatAlpha | FormatPalette | FormatOrderRgb | FormatOrderBgr))) return false;
    if (depth >= kLayouts.size() || kLayouts[depth].red == 0) return false;
    const Layout& l = kLayouts[depth];
    f.SetRed(ChannelOf(l.red));
    f.SetGreen(ChannelOf(l.green));
    f.SetBlue(ChannelOf(l.blue));
    f.SetAlpha(ChannelOf(l.alpha));
    // The table holds red lowest, so 0x2018 swaps its ends: red becomes 0xff0000 and blue 0xff.
    if (code & FormatOrderBgr) {
        const PixelChannel red = f.Red();
        f.SetRed(f.Blue());
        f.SetBlue(red);
    }
    if (ordered && (f.redMask == 0 || f.greenMask == 0 || f.blueMask == 0)) return false;
    // A code that promises alpha needs a layout that has it: 0x1218 is refused because depth 24
    // has no alpha mask.
    if ((code & (FormatGrey | FormatAlpha)) && f.alphaMask == 0) return false;
    *out = f;
    return true;
}

std::uint32_t ConvertChannel(PixelChannel s, std::uint32_t value, PixelChannel d) {
    if (d.mask == 0) return 0;
    // An absent source channel reads as full, which is what makes missing alpha opaque.
    if (s.mask == 0) return d.mask;
    // Single-channel descriptors of depths above 32 give high bits past the word;
    // 64-bit shifts keep them defined.
    std::uint64_t v = value & s.mask;
    // Lines up the highest bits, so the most significant part of the value survives a change of
    // width.
    if (s.high > d.high) {
        const std::uint32_t n = s.high - d.high;
        v = n < 64 ? v >> n : 0;
    } else if (d.high > s.high) {
        const std::uint32_t n = d.high - s.high;
        v = n < 64 ? v << n : 0;
    }
    // Each pass doubles the number of filled bits. One bit widened to eight goes 0x80, 0xc0, 0xf0,
    // 0xff; five bits 0x10 become 0x80, then 0x84.
    for (std::uint64_t f = s.bits; f != 0 && f < d.bits; f *= 2)
        v |= v >> f;
    return static_cast<std::uint32_t>(v) & d.mask;
}

std::uint32_t ConvertColour(std::uint32_t sourceCode, std::uint32_t value, std::uint32_t destinationCode) {
    // Equal codes also keep bits outside the masks, and work for codes FromCode refuses.
    if (sourceCode == destinationCode) return value;
    PixelFormat s, t;
    PixelFormat::FromCode(sourceCode, &s);
    PixelFormat::FromCode(destinationCode, &t);
    if ((sourceCode | destinationCode) & FormatGrey) {
        SpreadSingleGrey(sourceCode, s);
        SpreadSingleGrey(destinationCode, t);
        std::uint32_t out;
        if (sourceCode & FormatGrey) {
            out = ConvertChannel(s.Red(), value, t.Red());
            // A grey destination has one mask for all three colours, so writing red alone is
            // enough there.
            if (!(destinationCode & FormatGrey))
                out |= ConvertChannel(s.Red(), value, t.Green()) | ConvertChannel(s.Red(), value, t.Blue());
        } else {
            const std::uint32_t sum = ConvertChannel(s.Red(), value, kChannel8) +
                                      ConvertChannel(s.Green(), value, kChannel8) +
                                      ConvertChannel(s.Blue(), value, kChannel8);
            // 85/256 stands in for one third and keeps the division a shift: three channels of 255
            // give 765 * 85 >> 8 = 254.
            out = ConvertChannel(kChannel8, (sum * 85) >> 8, t.Red());
        }
        return out | ConvertChannel(s.Alpha(), value, t.Alpha());
    }
    // Depth 16 has an alpha bit even when the code lacks FormatAlpha. Going from 0x1018 to 0x1010
    // with four channels would set 0x8000 in each pixel; three leave it clear.
    if (!HasAlpha(sourceCode) && !HasAlpha(destinationCode)) return ThreeChannels(s, value, t);
    return FourChannels(s, value, t);
}

// Absence is judged by the layout's mask, not by FormatAlpha, so a 0x1010 source passes on its
// 0x8000 bit as alpha.
std::uint32_t ConvertColourChannels(std::uint32_t sourceCode, std::uint32_t value,
                                    std::uint32_t destinationCode) {
    PixelFormat s, t;
    PixelFormat::FromCode(sourceCode, &s);
    PixelFormat::FromCode(destinationCode, &t);
    return FourChannels(s, value, t);
}

std::uint32_t ConvertColourRgb(std::uint32_t sourceCode, std::uint32_t value, std::uint32_t destinationCode) {
    PixelFormat s, t;
    PixelFormat::FromCode(sourceCode, &s);
    PixelFormat::FromCode(destinationCode, &t);
    return ThreeChannels(s, value, t);
}

// Built byte by byte, so neither the alignment of the address nor the byte order of the machine
// matters. Widths above 4 stop at four bytes, and unread high bytes stay zero.
std::uint32_t LoadRawPixel(const std::uint8_t* at, std::uint32_t bytes) {
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < bytes && i < 4; ++i)
        v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return v;
}

void StoreRawPixel(std::uint8_t* at, std::uint32_t bytes, std::uint32_t value) {
    for (std::uint32_t i = 0; i < bytes && i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The width is the depth divided by 8, rounded down: 0x311 has depth 17 and reads 2 bytes. Depths
// below 8 or from 40 up give null, so callers must test the result.
RawPixelReader PixelReaderFor(std::uint32_t code) {
    switch (BytesPerPixelOf(code)) {
    case 1:
        return &Read1;
    case 2:
        return &Read2;
    case 3:
        return &Read3;
    case 4:
        return &Read4;
    default:
        return nullptr;
    }
}

RawPixelWriter PixelWriterFor(std::uint32_t code) {
    switch (BytesPerPixelOf(code)) {
    case 1:
        return &Write1;
    case 2:
        return &Write2;
    case 3:
        return &Write3;
    case 4:
        return &Write4;
    default:
        return nullptr;
    }
}

} // namespace vxv
