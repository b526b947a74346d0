// How much two pictures of one view differ: what a change on the screen (a figure come or gone,
// a door opened, a text written) does to its pixels.
#pragma once

#include "platform/forms/picture.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace vxtest {

// The share of the pixels in a region of two pictures of the same size that differ clearly (by
// more than a few steps of brightness in some colour); the region in fractions of the width and
// height. Pictures of different sizes share nothing: 0.
inline double ChangedShare(const forms::Picture& before, const forms::Picture& after, double left, double top,
                           double right, double bottom) {
    const int w = before.Width(), h = before.Height();
    if (w <= 0 || h <= 0 || after.Width() != w || after.Height() != h) return 0;
    const int x0 = static_cast<int>(left * w), x1 = static_cast<int>(right * w);
    const int y0 = static_cast<int>(top * h), y1 = static_cast<int>(bottom * h);
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t a = before.Pixel(x, y), b = after.Pixel(x, y);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                               static_cast<int>((b >> shift) & 0xFF)));
            changed += most > 12 ? 1 : 0;
            ++all;
        }
    return all == 0 ? 0 : static_cast<double>(changed) / all;
}

// The share of a picture's pixels taken by its most common colour, the colours binned coarsely so
// that one texture's grain counts as one colour. A view made of several faces (walls, floor,
// ceiling, a figure) reads well under one half; an eye inside a wall or a model sees one texture
// blurred over the whole view, which reads 0.88 and more.
inline double LargestColourShare(const forms::Picture& shot) {
    std::map<std::uint32_t, long> bins;
    long all = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const std::uint32_t p = shot.Pixel(x, y);
            ++bins[((p >> 16 & 0xff) / 32) << 16 | ((p >> 8 & 0xff) / 32) << 8 | (p & 0xff) / 32];
            ++all;
        }
    long most = 0;
    for (const auto& [bin, count] : bins)
        most = std::max(most, count);
    return all > 0 ? static_cast<double>(most) / static_cast<double>(all) : 1.0;
}

} // namespace vxtest
