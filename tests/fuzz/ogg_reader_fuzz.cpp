// The sound library's Ogg Vorbis reader on any bytes: a file is either refused with a reason
// or decoded to its end in whole frames of a shape the library plays.
// Seeds: tests/platform/sound/fixtures (the sound tests' track, and WAVE files it must refuse).
#include "platform/sound/ogg_reader.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxs::OggReader reader(std::vector<std::uint8_t>(data, data + size));
    std::string problem;
    if (!reader.Open(problem)) {
        if (problem.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (reader.channels() < 1 || reader.channels() > 2 || reader.rate() <= 0) std::abort();
    constexpr int kFrames = 4096;
    std::array<std::int16_t, 2 * kFrames> samples{};
    for (int got = 0; (got = reader.Read(samples.data(), kFrames)) != 0;)
        if (got < 0 || got > kFrames) std::abort();
    return 0;
}
