// The four picture packs a screens test draws from, written into one folder: each pack holds the
// pictures given for it, a pack not given is written empty so every server still opens.
#pragma once

#include "platform/graphics/picture_pack.hpp"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace vxtest {

using PackPictures = std::map<std::int32_t, vxg::PackPicture>;

struct PicturePacks {
    PackPictures general{};
    PackPictures city{};
    PackPictures guild{};
    PackPictures ui{};
};

// The folder ends with a separator and exists already.
inline void WritePicturePacks(const std::string& folder, const PicturePacks& packs) {
    const std::pair<const char*, const PackPictures*> files[] = {{"GeneralGraphics.VXG", &packs.general},
                                                                 {"CityGraphics.VXG", &packs.city},
                                                                 {"GuildGraphics.VXG", &packs.guild},
                                                                 {"UIGraphics.VXG", &packs.ui}};
    for (const auto& [name, pictures] : files) {
        const auto bytes = vxg::WritePicturePack(*pictures, {});
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

} // namespace vxtest
