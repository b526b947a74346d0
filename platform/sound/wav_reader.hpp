// The sound library's reader of RIFF WAVE files: PCM, 8 or 16 bit, mono or stereo. Every
// chunk size is checked against the bytes there before it is used; anything else is refused
// with the reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vxs {

struct PcmSound {
    int channels = 0;               // 1 or 2
    int bits = 0;                   // 8 (unsigned) or 16 (signed, little-endian)
    int rate = 0;                   // frames per second
    std::vector<std::uint8_t> data; // whole frames only

    std::size_t Frames() const {
        const std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
        return frame == 0 ? 0 : data.size() / frame;
    }
};

// Reads a whole WAVE file; false with `error` set when it is not one this library plays.
// A data chunk that claims more bytes than the file holds is cut to what is there (writers
// that stream often leave the size open); one that holds no whole frame is refused.
bool ReadWav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& error);

// The sound as 16-bit samples, both channels mixed into one (for playing at a place).
std::vector<std::int16_t> MonoSamples(const PcmSound& sound);
// The sound as 16-bit samples with its channels as they are, interleaved.
std::vector<std::int16_t> Samples16(const PcmSound& sound);

} // namespace vxs
