// Pixel format codes: every picture of the library names the layout of its pixels by
// one 32-bit code (depth number in the low six bits, kind and channel order above).
// The graph drivers receive surfaces and codes, so the meaning of a code is part of
// the contract with them.
#pragma once

#include <cstdint>

namespace vxv {

constexpr std::uint32_t FormatGrey = 0x100;
constexpr std::uint32_t FormatAlpha = 0x200;
constexpr std::uint32_t FormatSingle = 0x400; // a third single-channel kind, unused
constexpr std::uint32_t FormatPalette = 0x800;
constexpr std::uint32_t FormatOrderRgb = 0x1000;
constexpr std::uint32_t FormatOrderBgr = 0x2000;

// The codes the library names.
constexpr std::uint32_t kFormatPalette8 = 0x808; // also the code of an empty surface
constexpr std::uint32_t kFormatGrey8 = 0x108;
constexpr std::uint32_t kFormatGreyAlpha8 = 0x311;
constexpr std::uint32_t kFormatRgb24 = 0x1018; // bytes red, green, blue
constexpr std::uint32_t kFormatBgr24 = 0x2018; // bytes blue, green, red (DIB order)
constexpr std::uint32_t kFormatRgb555 = 0x1010;
constexpr std::uint32_t kFormatBgr555 = 0x2010;
constexpr std::uint32_t kFormatRgba32 = 0x1220; // the working format: bytes red, green, blue, alpha
constexpr std::uint32_t kFormatBgra32 = 0x2220; // palette entries: bytes blue, green, red, alpha

constexpr std::uint32_t BytesPerPixelOf(std::uint32_t code) {
    return (code >> 3) & 7;
}

// One channel of a layout: the mask of its bits, the index of its highest bit and
// its number of bits. A channel with mask 0 is absent.
struct PixelChannel {
    std::uint32_t mask = 0;
    std::uint32_t high = 0;
    std::uint32_t bits = 0;
};

struct PixelFormat {
    std::uint32_t redMask = 0, redHigh = 0, redBits = 0;
    std::uint32_t greenMask = 0, greenHigh = 0, greenBits = 0;
    std::uint32_t blueMask = 0, blueHigh = 0, blueBits = 0;
    std::uint32_t alphaMask = 0, alphaHigh = 0, alphaBits = 0;

    // Fills all twelve values; on failure all are zero.
    static bool FromCode(std::uint32_t code, PixelFormat* out);

    PixelChannel Red() const { return {redMask, redHigh, redBits}; }
    PixelChannel Green() const { return {greenMask, greenHigh, greenBits}; }
    PixelChannel Blue() const { return {blueMask, blueHigh, blueBits}; }
    PixelChannel Alpha() const { return {alphaMask, alphaHigh, alphaBits}; }
    void SetRed(PixelChannel c) { redMask = c.mask, redHigh = c.high, redBits = c.bits; }
    void SetGreen(PixelChannel c) { greenMask = c.mask, greenHigh = c.high, greenBits = c.bits; }
    void SetBlue(PixelChannel c) { blueMask = c.mask, blueHigh = c.high, blueBits = c.bits; }
    void SetAlpha(PixelChannel c) { alphaMask = c.mask, alphaHigh = c.high, alphaBits = c.bits; }
};
static_assert(sizeof(PixelFormat) == 48);

// The channel of an 8-bit value at the bottom of a word.
constexpr PixelChannel kChannel8{0xff, 7, 8};

// One channel carried into another layout; narrower channels drop low bits, wider
// ones repeat the source bits downward (5 bits 0x1f become 8 bits 0xff).
std::uint32_t ConvertChannel(PixelChannel source, std::uint32_t value, PixelChannel destination);
// The full rule: grey sources and destinations, alpha only when one side has it.
std::uint32_t ConvertColour(std::uint32_t sourceCode, std::uint32_t value, std::uint32_t destinationCode);
// All four channels, no grey rule (a missing source alpha comes out opaque).
std::uint32_t ConvertColourChannels(std::uint32_t sourceCode, std::uint32_t value,
                                    std::uint32_t destinationCode);
// Red, green and blue only.
std::uint32_t ConvertColourRgb(std::uint32_t sourceCode, std::uint32_t value, std::uint32_t destinationCode);

// Raw pixel values of 1 to 4 bytes, least significant byte first; the reader moves
// the cursor past the value. Null for any other width.
using RawPixelReader = std::uint32_t (*)(const std::uint8_t*& cursor);
using RawPixelWriter = void (*)(std::uint8_t*& cursor, std::uint32_t value);
RawPixelReader PixelReaderFor(std::uint32_t code);
RawPixelWriter PixelWriterFor(std::uint32_t code);

// Reads or writes one raw value of `bytes` (1..4) bytes without moving anything.
std::uint32_t LoadRawPixel(const std::uint8_t* at, std::uint32_t bytes);
void StoreRawPixel(std::uint8_t* at, std::uint32_t bytes, std::uint32_t value);

} // namespace vxv
