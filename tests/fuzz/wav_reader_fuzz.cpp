// The sound library's WAVE reader on any bytes: a file is either refused with a reason or
// read into whole frames of a shape the library plays, all taken from inside the input.
// Seeds: tests/platform/sound/fixtures (files of other tools and hostile headers' shapes).
#include "platform/sound/wav_reader.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxs::PcmSound pcm;
    std::string problem;
    if (!vxs::ReadWav({data, size}, pcm, problem)) {
        if (problem.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (pcm.channels < 1 || pcm.channels > 2 || (pcm.bits != 8 && pcm.bits != 16) || pcm.rate <= 0)
        std::abort();
    const std::size_t frame = static_cast<std::size_t>(pcm.channels * pcm.bits / 8);
    if (pcm.data.empty() || pcm.data.size() % frame != 0 || pcm.data.size() > size) std::abort();
    if (vxs::MonoSamples(pcm).size() != pcm.Frames()) std::abort();
    return 0;
}
