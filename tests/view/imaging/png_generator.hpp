// Texture-like PNG pictures made in memory, with the pixel rows they hold: any colour type the
// reader takes, any row filter (or all of them in turn, as encoders choose per row), the data
// split over several chunks as encoders write it. Shared by the reader's tests and benchmark.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vxvtest {

struct GeneratedPng {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> rows;    // the pixel rows top first, rowBytes each, no filter bytes
    std::vector<std::uint8_t> palette; // PLTE entries as red, green, blue
    std::uint32_t width = 0, height = 0, rowBytes = 0;
};

// Filter types 0 to 4; kEveryFilter gives row y the filter y mod 5.
inline constexpr int kEveryFilter = -1;

inline int PngBytesPerPixel(std::uint8_t depth, std::uint8_t colourType) {
    const int channels = colourType == 0   ? 1
                         : colourType == 2 ? 3
                         : colourType == 3 ? 1
                         : colourType == 4 ? 2
                                           : 4;
    return channels * depth / 8;
}

namespace detail {

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
                     std::size_t n) {
    PutU32(out, static_cast<std::uint32_t>(n));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    PutU32(out, static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(n + 4))));
}

inline std::uint8_t Predict(int filter, int a, int b, int c) {
    switch (filter) {
    case 1:
        return static_cast<std::uint8_t>(a);
    case 2:
        return static_cast<std::uint8_t>(b);
    case 3:
        return static_cast<std::uint8_t>((a + b) / 2);
    case 4: {
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
    default:
        return 0;
    }
}

} // namespace detail

// A picture of smooth gradients with some noise, as textures are: it compresses like one.
inline GeneratedPng MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                            std::uint8_t colourType, int filter, unsigned seed = 1) {
    GeneratedPng png;
    png.width = width;
    png.height = height;
    const int unit = PngBytesPerPixel(depth, colourType);
    png.rowBytes = width * static_cast<std::uint32_t>(unit);
    std::mt19937 rng(seed);
    png.rows.resize(std::size_t{png.rowBytes} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t i = 0; i < png.rowBytes; ++i) {
            const std::uint32_t x = i / static_cast<std::uint32_t>(unit),
                                channel = i % static_cast<std::uint32_t>(unit);
            const std::uint32_t smooth = (x * (channel + 1) + y * (3 - channel % 3)) / 2;
            png.rows[std::size_t{y} * png.rowBytes + i] =
                static_cast<std::uint8_t>(colourType == 3 ? (smooth + rng() % 3) % 200 : smooth + rng() % 7);
        }

    // Filtered rows, each after its filter byte.
    std::vector<std::uint8_t> filtered;
    filtered.reserve((std::size_t{png.rowBytes} + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const int f = filter == kEveryFilter ? static_cast<int>(y % 5) : filter;
        filtered.push_back(static_cast<std::uint8_t>(f));
        const std::uint8_t* row = png.rows.data() + std::size_t{y} * png.rowBytes;
        const std::uint8_t* up = y == 0 ? nullptr : row - png.rowBytes;
        for (std::uint32_t i = 0; i < png.rowBytes; ++i) {
            const int a =
                i >= static_cast<std::uint32_t>(unit) ? row[i - static_cast<std::uint32_t>(unit)] : 0;
            const int b = up ? up[i] : 0;
            const int c =
                up && i >= static_cast<std::uint32_t>(unit) ? up[i - static_cast<std::uint32_t>(unit)] : 0;
            filtered.push_back(static_cast<std::uint8_t>(row[i] - detail::Predict(f, a, b, c)));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6);
    packed.resize(packedSize);

    png.file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    detail::PutU32(header, width);
    detail::PutU32(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    detail::PutChunk(png.file, "IHDR", header.data(), header.size());
    if (colourType == 3) {
        for (int i = 0; i < 256; ++i)
            png.palette.insert(png.palette.end(),
                               {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                static_cast<std::uint8_t>(i * 7)});
        detail::PutChunk(png.file, "PLTE", png.palette.data(), png.palette.size());
    }
    // Data chunks of 8 KiB, as encoders commonly write them.
    for (std::size_t at = 0; at < packed.size(); at += 8192)
        detail::PutChunk(png.file, "IDAT", packed.data() + at,
                         std::min<std::size_t>(8192, packed.size() - at));
    detail::PutChunk(png.file, "IEND", nullptr, 0);
    return png;
}

} // namespace vxvtest
