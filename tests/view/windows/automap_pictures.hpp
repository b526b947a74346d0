// The two pictures of the automap for tests and benchmarks: a background of two plain
// tiles and a strip of 80 plain icons, each with its top-left pixel transparent.
#pragma once

#include "tests/view/imaging/png_generator.hpp"
#include "tests/view/view_test_support.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vxvtest {

inline constexpr std::uint32_t kUnexplored = 0x0A141E, kExplored = 0x28323C;

// The colour of icon n in the strip; its top-left pixel is transparent.
inline std::uint32_t IconColour(int n) {
    return std::uint32_t(n * 3) << 16 | 100u << 8 | std::uint32_t(200 - n);
}

// An RGBA picture as a PNG file, rows unfiltered.
inline std::vector<std::uint8_t> PngFile(int width, int height, const std::vector<std::uint32_t>& rgba) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = rgba[static_cast<std::size_t>(y * width + x)];
            raw.insert(raw.end(),
                       {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(size);
    std::vector<std::uint8_t> file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    detail::PutU32(header, static_cast<std::uint32_t>(width));
    detail::PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    detail::PutChunk(file, "IHDR", header.data(), header.size());
    detail::PutChunk(file, "IDAT", packed.data(), packed.size());
    detail::PutChunk(file, "IEND", nullptr, 0);
    return file;
}

inline void WriteAutomapPictures(const std::filesystem::path& folder) {
    std::vector<std::uint32_t> tiles(240 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            tiles[static_cast<std::size_t>(y * 240 + x)] = (x < 120 ? kUnexplored : kExplored) << 8 | 0xFF;
    WriteFileBytes(folder / "AutomapBkgnd.png", PngFile(240, 120, tiles));
    std::vector<std::uint32_t> icons(240 * 75);
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool corner = x % 15 == 0 && y % 15 == 0;
            icons[static_cast<std::size_t>(y * 240 + x)] =
                corner ? 0 : IconColour(y / 15 * 16 + x / 15) << 8 | 0xFF;
        }
    WriteFileBytes(folder / "AutomapIcons.png", PngFile(240, 75, icons));
}

} // namespace vxvtest
