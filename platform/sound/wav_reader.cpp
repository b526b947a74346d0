/*
 * Walks the chunks of a WAVE image in memory and, on request, turns the stored bytes into 16-bit
 * samples. ReadWav needs the format chunk first, because its block size decides where the data is
 * cut to whole frames. The data is copied into the PcmSound, so the input may go away afterwards.
 * The sample functions rely on that cut and do not check sizes again.
 */
#include "platform/sound/wav_reader.hpp"

#include <cstring>

namespace vxs {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxRate = 384000;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool Fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

struct Format {
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
};

bool ReadFormat(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& error) {
    if (size < 16) return Fail(error, "format chunk of " + std::to_string(size) + " bytes");
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    // Offset 16 holds the size of the extension: 18 bytes before it and at least 22 in it give the
    // 40 required here.
    if (f.tag == kFormatExtensible) {
        // The extensible form names its real format in the first two bytes of a GUID.
        if (size < 40 || U16(p + 16) < 22) return Fail(error, "short extensible format chunk");
        f.tag = U16(p + 24);
    }
    if (f.tag != kFormatPcm) return Fail(error, "not PCM (format " + std::to_string(f.tag) + ")");
    if (f.channels != 1 && f.channels != 2) return Fail(error, std::to_string(f.channels) + " channels");
    if (f.bits != 8 && f.bits != 16) return Fail(error, std::to_string(f.bits) + " bits a sample");
    if (f.rate == 0 || f.rate > kMaxRate) return Fail(error, "rate " + std::to_string(f.rate));
    // 16-bit stereo must give 2 * 16 / 8 = 4. What passes is 1, 2 or 4, so the remainder taken by
    // blockAlign in ReadWav never divides by zero.
    if (f.blockAlign != f.channels * f.bits / 8)
        return Fail(error, "block size " + std::to_string(f.blockAlign) + " does not fit the format");
    return true;
}

} // namespace

bool ReadWav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& error) {
    const std::uint8_t* base = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(base, "RIFF", 4) != 0 || std::memcmp(base + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    // `at` never passes `size`, so this subtraction cannot wrap.
    while (size - at >= 8) {
        const std::uint8_t* chunk = base + at;
        const std::uint32_t claimed = U32(chunk + 4);
        const std::size_t left = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (claimed > left) return Fail(error, "format chunk runs past the end");
            if (!ReadFormat(chunk + 8, claimed, format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "data before the format chunk");
            std::size_t length = claimed < left ? claimed : left;
            // With 4-byte frames, 10 bytes are cut to 8.
            length -= length % format.blockAlign;
            if (length == 0) return Fail(error, "no sound data");
            // The caller's object is written only here, after the last check, so a refused file
            // leaves it as it was.
            sound.channels = format.channels;
            sound.bits = format.bits;
            sound.rate = static_cast<int>(format.rate);
            sound.data.assign(chunk + 8, chunk + 8 + length);
            return true;
        } else if (claimed > left) {
            break; // a damaged chunk after the ones we need: nothing more to find
        }
        // Chunks are padded to an even size.
        const std::size_t step = 8 + static_cast<std::size_t>(claimed) + (claimed & 1u);
        if (step > size - at) break;
        at += step;
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<std::int16_t> Samples16(const PcmSound& sound) {
    std::vector<std::int16_t> out;
    if (sound.bits == 8) {
        out.reserve(sound.data.size());
        // Silence is 128 in unsigned bytes: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
        for (const std::uint8_t b : sound.data)
            out.push_back(static_cast<std::int16_t>((static_cast<int>(b) - 128) * 256));
    } else {
        out.resize(sound.data.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::int16_t>(U16(sound.data.data() + 2 * i));
    }
    return out;
}

std::vector<std::int16_t> MonoSamples(const PcmSound& sound) {
    auto samples = Samples16(sound);
    if (sound.channels == 1) return samples;
    std::vector<std::int16_t> mono(samples.size() / 2);
    // The sum is taken in int, so two samples of 32767 average to 32767 without overflow.
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<std::int16_t>((samples[2 * i] + samples[2 * i + 1]) / 2);
    return mono;
}

} // namespace vxs
