// The graphic servers' picture pack reader on any bytes: a pack is either refused with a
// reason or read into entries whose pictures unpack to exactly their size or are refused.
// Seeds: tests/fuzz/seeds/picture_pack (packs of the project's pack writer).
#include "platform/graphics/picture_pack.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxg::PicturePack pack;
    std::string problem;
    if (!vxg::ReadPicturePack({data, size}, "fuzz", pack, problem)) {
        if (problem.empty() || !pack.pictures.empty() || !pack.texts.empty()) std::abort();
        return 0;
    }
    for (const auto& [number, entry] : pack.pictures) {
        if (entry.packed.size() > size) std::abort();
        std::vector<std::uint32_t> pixels;
        problem.clear();
        if (vxg::UnpackPicture(entry, pixels, problem)) {
            if (pixels.size() != static_cast<std::size_t>(entry.width) * entry.height) std::abort();
        } else if (problem.empty() || !pixels.empty()) {
            std::abort();
        }
    }
    for (const auto& [number, text] : pack.texts)
        if (text.size() > size) std::abort();
    return 0;
}
