// Builds WAVE files in memory for the sound library's tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace vxstest {

// Writes the low byte first, as WAVE files store numbers, and drops bits above the sixteenth:
// 0x1234 becomes 34 12.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so the whole value is little-endian: 0x12345678 becomes 78 56 34 12.
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a short tag must be filled out with spaces,
// as in "fmt ".
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavShape {
    std::uint16_t format = 1, channels = 1, bits = 16;
    std::uint32_t rate = 8000;
    // Signed so that 0 can still be asked for as a false block size.
    std::int32_t blockAlign = -1; // -1: from the shape
};

// A fmt chunk of 16 bytes.
inline std::vector<std::uint8_t> FormatChunk(const WavShape& s) {
    std::vector<std::uint8_t> b;
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    // Two channels of 16 bits give 4 bytes a frame. An explicit blockAlign is written as it is and
    // also feeds the byte rate below, so a false value stays consistent between those two fields.
    const std::uint32_t align =
        s.blockAlign >= 0 ? static_cast<std::uint32_t>(s.blockAlign) : s.channels * s.bits / 8u;
    Put32(b, s.rate * align);
    Put16(b, align);
    Put16(b, s.bits);
    return b;
}

// A claimed size replaces only the size field; the body is written whole either way. No pad byte
// follows an odd body, so the caller must add one.
inline std::vector<std::uint8_t> Chunk(const char* tag, const std::vector<std::uint8_t>& body,
                                       std::int64_t claimed = -1) {
    std::vector<std::uint8_t> b;
    PutTag(b, tag);
    Put32(b, claimed >= 0 ? static_cast<std::uint32_t>(claimed) : static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline std::vector<std::uint8_t> Riff(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> body;
    PutTag(body, "WAVE");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    // The size counts "WAVE" and the chunks but not the 8 bytes before them: with no chunks it is
    // 4 in a file of 12 bytes.
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A 16-bit mono sine of `seconds` at `hz`, amplitude `level` (0..1).
inline std::vector<std::uint8_t> SineWav(double seconds, double hz, double level = 0.5,
                                         std::uint32_t rate = 48000) {
    std::vector<std::uint8_t> data;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = level * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        // The step through int16_t matters: converting a negative double straight to an unsigned
        // type is undefined. A level above 1 could leave the 16-bit range.
        Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    WavShape s;
    s.rate = rate;
    return Riff({FormatChunk(s), Chunk("data", data)});
}

} // namespace vxstest
