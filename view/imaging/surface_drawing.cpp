// Pixel access and the drawing operations of ImageSurface.
#include "view/imaging/image_surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vxv {
namespace {

// One bit for each edge, so ANDing the codes of two points shows whether both lie beyond the same
// edge.
enum Outcode : int { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

int OutcodeOf(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    int c = 0;
    if (x < 0) c |= kLeft;
    if (x >= w) c |= kRight;
    if (y < 0) c |= kAbove;
    if (y >= h) c |= kBelow;
    return c;
}

std::int64_t RoundedLerp(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1, std::int64_t b) {
    // a at the point of the line (a0, b0)-(a1, b1) where the other coordinate is b.
    if (b1 == b0) return a0;
    // From (0, -5) to (10, 15), given as (a, b), at b = 0: t is 0.25 and a is 2.5, rounded away
    // from zero to 3.
    const double t = static_cast<double>(b - b0) / static_cast<double>(b1 - b0);
    return std::llround(static_cast<double>(a0) + t * static_cast<double>(a1 - a0));
}

// Moves an end that lies outside onto the edges in the order left, top, right,
// bottom, along the line toward the other end. False when it stays outside.
bool ClipEnd(std::int64_t& x, std::int64_t& y, std::int64_t ox, std::int64_t oy, std::int64_t w,
             std::int64_t h) {
    // The code is worked out again before each edge, since the previous move may have changed it.
    // In each step the other coordinate is computed first, because it needs the old value of the
    // one being set.
    if (OutcodeOf(x, y, w, h) & kLeft) {
        y = RoundedLerp(y, oy, x, ox, 0);
        x = 0;
    }
    if (OutcodeOf(x, y, w, h) & kAbove) {
        x = RoundedLerp(x, ox, y, oy, 0);
        y = 0;
    }
    if (OutcodeOf(x, y, w, h) & kRight) {
        y = RoundedLerp(y, oy, x, ox, w - 1);
        x = w - 1;
    }
    if (OutcodeOf(x, y, w, h) & kBelow) {
        x = RoundedLerp(x, ox, y, oy, h - 1);
        y = h - 1;
    }
    // A line can pass a corner without touching the surface. On 10 by 10, (-5, 8) toward (5, 18)
    // moves to (0, 13), then to (-4, 9), which is still left of the edge.
    return OutcodeOf(x, y, w, h) == 0;
}

} // namespace

// Follows the limits of FillRect: surfaces whose pixels are not 1 or 2 bytes wide stay unchanged.
void ImageSurface::Clear(std::uint32_t value) {
    FillRect(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), value);
}

// Rounds to the nearest index and then clamps: with width 4, u = 0.5 gives column 2, and u = 1
// gives 4, pulled back to 3. The clamp needs at least one column and row, hence the early return
// of 0.
std::uint32_t ImageSurface::SampleColour(const float* uv) const {
    if (!pixels || width == 0 || height == 0) return 0;
    const auto x = static_cast<std::int64_t>(std::lround(uv[0] * static_cast<float>(width)));
    const auto y = static_cast<std::int64_t>(std::lround(uv[1] * static_cast<float>(height)));
    return GetPixelColour(static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, width - 1)),
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, height - 1)));
}

std::uint32_t ImageSurface::GetPixelColourAt(const std::int32_t* xy) const {
    return GetPixelColour(xy[0], xy[1]);
}

// Returns the pixel as kFormatRgba32 whatever the surface holds. The coordinates are not tested
// here; SampleColour clamps its own before calling.
std::uint32_t ImageSurface::GetPixelColour(std::int32_t x, std::int32_t y) const {
    const std::uint32_t raw = GetPixelRaw(x, y);
    // The index picks a 4-byte entry stored blue first. Bytes 10 20 30 ff (hex) load as 0xff302010
    // and come out as 0xff102030.
    if ((format & FormatPalette) && palette)
        return ConvertColour(kFormatBgra32, LoadRawPixel(palette + 4 * (raw & 0xff), 4), kFormatRgba32);
    if (format == kFormatRgba32) return raw;
    // Grey needs the full rule: moved channel by channel, a 0x108 pixel would turn white with its
    // grey value as alpha.
    if (format & FormatGrey) return ConvertColour(format, raw, kFormatRgba32);
    return ConvertColourChannels(format, raw, kFormatRgba32);
}

std::uint32_t ImageSurface::GetPixelRaw(std::int32_t x, std::int32_t y) const {
    return LoadRawPixel(PixelAt(x, y), bytesPerPixel);
}

void ImageSurface::SetPixelRaw(std::int32_t x, std::int32_t y, std::uint32_t value) {
    OnModified(0);
    StoreRawPixel(PixelAt(x, y), bytesPerPixel, value);
}

// Writes count pixels that lie step bytes apart, with no clipping, so callers pass only positions
// inside the surface. A count of zero or less stores nothing, though OnModified is still called.
void ImageSurface::DrawPixels(std::uint8_t* at, std::int32_t count, std::int32_t step, std::uint32_t value) {
    OnModified(0);
    for (std::int32_t i = 0; i < count; ++i, at += step)
        StoreRawPixel(at, bytesPerPixel, value);
}

void ImageSurface::FillRectOf(const SurfaceRect& rect, std::uint32_t value) {
    FillRect(rect.left, rect.top, rect.right, rect.bottom, value);
}

// Right and bottom are exclusive: on a width of 10, left -3 and right 4 fill columns 0 to 3. A
// rectangle with right at or before left gives DrawPixels no positive count and so draws nothing.
void ImageSurface::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::uint32_t value) {
    if (!pixels || (bytesPerPixel != 1 && bytesPerPixel != 2)) return;
    // Signed 64-bit copies, so that negative coordinates compare as negative against the
    // dimensions.
    const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
    if (left >= w || right <= 0 || top >= h || bottom <= 0) return;
    const auto x0 = static_cast<std::int32_t>(std::max<std::int64_t>(left, 0));
    const auto x1 = static_cast<std::int32_t>(std::min<std::int64_t>(right, w));
    const auto y0 = static_cast<std::int32_t>(std::max<std::int64_t>(top, 0));
    const auto y1 = static_cast<std::int32_t>(std::min<std::int64_t>(bottom, h));
    for (std::int32_t y = y0; y < y1; ++y)
        DrawPixels(PixelAt(x0, y), x1 - x0, static_cast<std::int32_t>(bytesPerPixel), value);
}

// Right and bottom are exclusive here, but HLine and VLine include both ends, hence the - 1. For
// (0, 0, 4, 3) the rows are y 0 and 2 and the columns x 0 and 3.
void ImageSurface::FrameRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                             std::uint32_t value) {
    HLine(left, right - 1, top, value);
    HLine(left + 1, right - 1, bottom - 1, value);
    VLine(left, top, bottom - 1, value);
    VLine(right - 1, top + 1, bottom - 1, value);
}

void ImageSurface::HLine(std::int32_t x0, std::int32_t x1, std::int32_t y, std::uint32_t value) {
    if (!pixels || (bytesPerPixel != 1 && bytesPerPixel != 2)) return;
    // The ends may come in either order; the rejection and clipping below rely on x0 being the
    // smaller.
    if (x1 < x0) std::swap(x0, x1);
    const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
    if (x1 < 0 || x0 >= w || y < 0 || y >= h) return;
    x0 = std::max(x0, 0);
    x1 = static_cast<std::int32_t>(std::min<std::int64_t>(x1, w - 1));
    DrawPixels(PixelAt(x0, y), x1 - x0 + 1, static_cast<std::int32_t>(bytesPerPixel), value);
}

void ImageSurface::VLine(std::int32_t x, std::int32_t y0, std::int32_t y1, std::uint32_t value) {
    if (!pixels || (bytesPerPixel != 1 && bytesPerPixel != 2)) return;
    if (y1 < y0) std::swap(y0, y1);
    const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
    if (y1 < 0 || y0 >= h || x < 0 || x >= w) return;
    y0 = std::max(y0, 0);
    y1 = static_cast<std::int32_t>(std::min<std::int64_t>(y1, h - 1));
    // Asks PixelAt for each row, so nothing is assumed about the distance between rows; with a
    // count of 1 the step does not matter.
    for (std::int32_t y = y0; y <= y1; ++y)
        DrawPixels(PixelAt(x, y), 1, 0, value);
}

// Clips both ends first and then steps from one to the other with integer error terms. The pixels
// between two inside ends are inside too, so the loop needs no bounds test.
void ImageSurface::DrawLine(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                            std::uint32_t value) {
    if (!pixels || (bytesPerPixel != 1 && bytesPerPixel != 2)) return;
    const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
    std::int64_t x0 = ax, y0 = ay, x1 = bx, y1 = by;
    // Both ends beyond the same edge means that no part of the line can be visible.
    if (OutcodeOf(x0, y0, w, h) & OutcodeOf(x1, y1, w, h)) return;
    if (!ClipEnd(x0, y0, x1, y1, w, h)) return;
    // The first end has already been moved, so the second is clipped along the shortened line.
    if (!ClipEnd(x1, y1, x0, y0, w, h)) return;
    // Going downward always lets y step by +1 only; sx carries the horizontal direction.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const std::int64_t dx = std::llabs(x1 - x0), dy = y1 - y0;
    const std::int64_t sx = x1 < x0 ? -1 : 1;
    const bool alongX = dx >= dy;
    const std::int64_t longExtent = alongX ? dx : dy, shortExtent = alongX ? dy : dx;
    // Starting half a length below zero puts the side steps near the middle of each run. For (0,
    // 0) to (4, 2) the error starts at -2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    std::int64_t error = -(longExtent / 2);
    std::int64_t x = x0, y = y0;
    // Includes both ends, so a line whose ends coincide still draws one pixel.
    for (std::int64_t i = 0; i <= longExtent; ++i) {
        DrawPixels(PixelAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), 1, 0, value);
        error += shortExtent;
        // A straight line of two pixels would otherwise step sideways (the error
        // starts at 0 there).
        const bool stepShort = error >= 0 && shortExtent > 0;
        if (stepShort) error -= longExtent;
        if (alongX) {
            x += sx;
            if (stepShort) ++y;
        } else {
            ++y;
            if (stepShort) x += sx;
        }
    }
}

// Here count is the number of segments: segment i joins points i and i + 1, so the array must hold
// count + 1 points. A count of 3 reads points[0] to points[3]; zero or less draws nothing.
void ImageSurface::DrawPolyline(const SurfacePoint* points, std::int32_t count, std::uint32_t value) {
    if (!points) return;
    for (std::int32_t i = count - 1; i >= 0; --i)
        DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, value);
}

} // namespace vxv
