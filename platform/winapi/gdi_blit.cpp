// Blits: BitBlt, StretchBlt and PatBlt with ternary raster operations, the stretch modes,
// brush fills and single pixels. Every drawing call honours the DC's clip region.
#include "platform/winapi/gdi_state.hpp"

#include <cmath>

namespace gdi {

namespace {

// One source pixel's share in a destination pixel along one axis.
struct Tap {
    // Counted from the edge of the source buffer, not from the blit's source rectangle.
    int index = 0;
    // Within one finished list the weights add up to 1.
    float weight = 1.0f;
};

// How the source pixels that fall on one destination pixel become one colour: take one, mix by
// weight, or merge bit by bit.
enum class Combine { Pick, Average, And, Or };

// For destination positions first..last-1 along an axis (of destLength in all), the source
// positions each one takes; entry k belongs to position first + k.
std::vector<std::vector<Tap>> MapAxis(int first, int last, int destLength, int srcStart, int srcLength,
                                      int srcLimit, bool flip, Combine combine) {
    // The max keeps a reversed range from turning into a huge unsigned size.
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(std::max(0, last - first)));
    // Mirroring happens inside the source rectangle: with srcStart 10 and srcLength 4, k = 0 gives
    // 10, or 13 when flipped.
    auto sourceIndex = [&](std::int64_t k) {
        return srcStart + static_cast<int>(flip ? srcLength - 1 - k : k);
    };
    // Averaging needs areas whenever the lengths differ. AND and OR need them only when shrinking,
    // since enlarging drops no pixels and one pick is enough.
    const bool coverage = (combine == Combine::Average && srcLength != destLength) ||
                          ((combine == Combine::And || combine == Combine::Or) && srcLength > destLength);
    for (int i = first; i < last; ++i) {
        auto& list = taps[static_cast<std::size_t>(i - first)];
        if (coverage) {
            // The source area the destination pixel covers, each source pixel weighted by its share.
            const double a = static_cast<double>(i) * srcLength / destLength;
            const double b = static_cast<double>(i + 1) * srcLength / destLength;
            // Shrinking 5 pixels to 2, position 0 covers 0 to 2.5 and takes pixels 0, 1 and 2 with
            // weights 1, 1 and 0.5, which become 0.4, 0.4 and 0.2 below.
            for (auto k = static_cast<std::int64_t>(std::floor(a)); static_cast<double>(k) < b; ++k) {
                const double w =
                    std::min(b, static_cast<double>(k + 1)) - std::max(a, static_cast<double>(k));
                // Slivers left by rounding are dropped; AND and OR ignore weights, so there even a
                // sliver would count as a whole pixel.
                if (w > 1e-9) list.push_back({sourceIndex(k), static_cast<float>(w)});
            }
        } else {
            // The source pixel under the destination pixel's centre.
            const std::int64_t k = (2 * static_cast<std::int64_t>(i) + 1) * srcLength /
                                   (2 * static_cast<std::int64_t>(destLength));
            // The centre is worked out in 64-bit integers, so the product does not overflow an
            // int: shrinking 4 pixels to 2 picks source pixels 1 and 3.
            list.push_back({sourceIndex(k), 1.0f});
        }
        // Source pixels outside the source are not drawn.
        std::erase_if(list, [&](const Tap& t) { return t.index < 0 || t.index >= srcLimit; });
        // Dividing by what is left after the removal keeps pixels at the source's edge from
        // darkening. An empty list skips both loops, so nothing is divided by zero, and it marks a
        // position to leave undrawn.
        float total = 0;
        for (const Tap& t : list)
            total += t.weight;
        for (Tap& t : list)
            t.weight /= total;
    }
    return taps;
}

// COLORONCOLOR and any unknown mode fall through to picking single pixels.
Combine CombineFor(int stretchMode) {
    switch (stretchMode) {
    case HALFTONE:
        return Combine::Average;
    case BLACKONWHITE:
        return Combine::And;
    case WHITEONBLACK:
        return Combine::Or;
    default:
        return Combine::Pick;
    }
}

// Only the covered area comes back; the mirroring that a negative extent asks for is lost here, so
// StretchBlt works it out from the signs.
RECT BoundingRect(int x, int y, int width, int height) {
    // A negative extent runs back from the given point, which stays inside, as in Win32.
    RECT r{x, y, x + width, y + height};
    if (r.left > r.right) {
        const LONG t = r.left;
        // For x = 10 and width = -3 the edges 10 and 7 become 8 and 11, covering pixels 8, 9 and
        // 10.
        r.left = r.right + 1;
        r.right = t + 1;
    }
    if (r.top > r.bottom) {
        const LONG t = r.top;
        r.top = r.bottom + 1;
        r.bottom = t + 1;
    }
    return r;
}

// Null stands for no clip at all, which differs from an empty region. The pointer refers into the
// DC, so it holds only while the clip is unchanged.
const Region* ClipOf(const DeviceContext& dc) {
    return dc.clip ? &*dc.clip : nullptr;
}

// Fills `rect` with a raster operation that takes no source, with the given brush as pattern.
bool PatternFill(DeviceContext& dc, RECT rect, HBRUSH brushHandle, std::uint8_t code,
                 const Region* extraClip = nullptr) {
    PixelBuffer* target = Target(dc);
    if (!target) return false;
    const GdiObject* brush = FindObject(brushHandle, ObjectKind::Brush);
    // A null brush succeeds without drawing, while an unknown handle fails. Operations that use no
    // pattern, such as BLACKNESS, go on without a brush.
    if (RopUsesPattern(code) && (!brush || brush->brush.null)) return brush != nullptr;
    const std::uint32_t p = brush ? ColourFromRef(brush->brush.colour) : 0;
    // Declared outside the branch because clip points into it during the drawing below.
    std::optional<Region> combined;
    const Region* clip = ClipOf(dc);
    if (extraClip) {
        // The extra region can only narrow the DC's own clip, never widen it.
        combined = clip ? CombineRegions(*clip, *extraClip, RGN_AND) : *extraClip;
        clip = &*combined;
    }
    std::vector<std::uint32_t> row;
    ForEachVisibleSpan(clip, *target, rect, [&](int y, int a, int b) {
        row.resize(static_cast<std::size_t>(b - a));
        // The destination is read only when the operation needs it; otherwise the values left in
        // row from an earlier span have no effect on the result.
        if (RopUsesDest(code)) ReadRow(*target, a, y, b - a, row.data());
        for (auto& d : row)
            d = ApplyRop(code, p, 0, d);
        WriteRow(*target, a, y, b - a, row.data());
    });
    dc.changed = true;
    return true;
}

} // namespace

// Common path of BitBlt and StretchBlt. Both rectangles must come with positive extents, any
// mirroring being given by the flags. Missing pixels on either side give false; an empty area is a
// success that draws nothing.
bool StretchCore(DeviceContext& dc, RECT dest, const SourceView& source, int sx, int sy, int sw, int sh,
                 bool flipX, bool flipY, DWORD rop) {
    PixelBuffer* target = Target(dc);
    if (!target || !source.pixels) return false;
    const int w = dest.right - dest.left;
    const int h = dest.bottom - dest.top;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return true;
    const std::uint8_t code = RopCode(rop);

    // A blit within one buffer reads from a snapshot, so overlapping areas copy correctly.
    PixelBuffer snapshot;
    // A copy of the view, so its pixel pointer can be turned to the snapshot without touching the
    // caller's. The snapshot is declared at this level because src uses it until the end.
    SourceView src = source;
    if (source.pixels->bits == target->bits) {
        snapshot = CopyOf(*source.pixels);
        src.pixels = &snapshot;
    }

    std::uint32_t pattern = 0;
    if (RopUsesPattern(code)) {
        const GdiObject* brush = FindObject(dc.brush, ObjectKind::Brush);
        // Leaves before the DC is marked as changed, since nothing gets drawn.
        if (!brush || brush->brush.null) return true;
        pattern = ColourFromRef(brush->brush.colour);
    }
    // Kept outside the span callback so that spans reuse the same storage.
    std::vector<std::uint32_t> line, destRow;
    // Combines the source pixels in `line` with the destination and stores them.
    auto finish = [&](int y, int a, int n) {
        // 0xCC is the operation code within SRCCOPY, whose result is the source itself, so line
        // can be stored as it is.
        if (code != 0xCC) {
            // Zeros stand in for the destination when the operation does not use it.
            destRow.assign(static_cast<std::size_t>(n), 0);
            if (RopUsesDest(code)) ReadRow(*target, a, y, n, destRow.data());
            for (int i = 0; i < n; ++i)
                line[static_cast<std::size_t>(i)] = ApplyRop(code, pattern, line[static_cast<std::size_t>(i)],
                                                             destRow[static_cast<std::size_t>(i)]);
        }
        WriteRow(*target, a, y, n, line.data());
    };
    dc.changed = true;

    // With equal sizes the stretch mode has no influence. A mirrored blit still needs the mapping
    // below, even at the same size.
    if (w == sw && h == sh && !flipX && !flipY) {
        // One source pixel for each destination pixel: rows are copied straight across.
        ForEachVisibleSpan(ClipOf(dc), *target, dest, [&](int y, int a, int b) {
            const int row = sy + (y - dest.top);
            // Rows beyond the source leave the destination as it was.
            if (row < 0 || row >= src.pixels->height) return;
            // dest.left - sx is where source column 0 lands. With dest.left 10 and sx -4 that is x
            // = 14, so the span starts there and reads from column 0.
            a = std::max<int>(a, dest.left - sx);
            b = std::min<int>(b, dest.left - sx + src.pixels->width);
            if (a >= b) return;
            line.resize(static_cast<std::size_t>(b - a));
            src.read(sx + a - dest.left, row, b - a, line.data());
            finish(y, a, b - a);
        });
        return true;
    }

    const Combine combine = CombineFor(dc.stretchMode);
    // Only the part of the destination inside the target is mapped.
    const int x0 = std::max<int>(dest.left, 0), x1 = std::min<int>(dest.right, target->width);
    // The tables start at x0 and y0, so every lookup below subtracts these from the target
    // position.
    const int y0 = std::max<int>(dest.top, 0), y1 = std::min<int>(dest.bottom, target->height);
    if (x0 >= x1 || y0 >= y1) return true;
    // Positions are relative to dest.left while w stays the full width, so cutting off the hidden
    // part does not alter the scale: with dest.left -10 the first position mapped is 10.
    const auto columns =
        MapAxis(x0 - dest.left, x1 - dest.left, w, sx, sw, src.pixels->width, flipX, combine);
    const auto rows = MapAxis(y0 - dest.top, y1 - dest.top, h, sy, sh, src.pixels->height, flipY, combine);

    std::vector<std::uint32_t> sourceRow, acc;
    std::vector<float> sums;
    ForEachVisibleSpan(ClipOf(dc), *target, dest, [&](int y, int a, int b) {
        const auto& rowTaps = rows[static_cast<std::size_t>(y - y0)];
        // This row maps entirely outside the source, so the destination keeps its pixels.
        if (rowTaps.empty()) return;
        // Columns whose source lies outside the source are left alone.
        while (a < b && columns[static_cast<std::size_t>(a - x0)].empty())
            ++a;
        // Source positions run steadily in one direction, so empty columns occur only at the two
        // ends. After this trimming each column left has at least one tap, which the [0] below
        // depends on.
        while (b > a && columns[static_cast<std::size_t>(b - 1 - x0)].empty())
            --b;
        if (a >= b) return;
        const int n = b - a;
        // Finding the true minimum and maximum lets one read per source row serve the whole span,
        // mirrored or not.
        int minX = INT32_MAX, maxX = INT32_MIN;
        for (int x = a; x < b; ++x)
            for (const Tap& t : columns[static_cast<std::size_t>(x - x0)]) {
                minX = std::min(minX, t.index);
                maxX = std::max(maxX, t.index);
            }
        sourceRow.resize(static_cast<std::size_t>(maxX - minX + 1));
        line.resize(static_cast<std::size_t>(n));

        if (combine == Combine::Pick) {
            // Picking gives exactly one tap per row and column, so a single source row is enough.
            src.read(minX, rowTaps[0].index, maxX - minX + 1, sourceRow.data());
            for (int i = 0; i < n; ++i)
                line[static_cast<std::size_t>(i)] = sourceRow[static_cast<std::size_t>(
                    columns[static_cast<std::size_t>(a + i - x0)][0].index - minX)];
        } else if (combine == Combine::Average) {
            // Three running sums per pixel, in the order red, green, blue.
            sums.assign(static_cast<std::size_t>(n) * 3, 0.0f);
            for (const Tap& rt : rowTaps) {
                src.read(minX, rt.index, maxX - minX + 1, sourceRow.data());
                for (int i = 0; i < n; ++i)
                    for (const Tap& ct : columns[static_cast<std::size_t>(a + i - x0)]) {
                        const std::uint32_t c = sourceRow[static_cast<std::size_t>(ct.index - minX)];
                        // Each axis adds up to 1, so the products do too: a 2x2 block shrunk to
                        // one pixel weighs each source pixel 0.25.
                        const float wgt = rt.weight * ct.weight;
                        float* s = &sums[static_cast<std::size_t>(i) * 3];
                        s[0] += wgt * static_cast<float>((c >> 16) & 0xFF);
                        s[1] += wgt * static_cast<float>((c >> 8) & 0xFF);
                        s[2] += wgt * static_cast<float>(c & 0xFF);
                    }
            }
            for (int i = 0; i < n; ++i) {
                const float* s = &sums[static_cast<std::size_t>(i) * 3];
                // Adding 0.5 rounds to nearest, so 99.6 becomes 100; the clamp catches float error
                // above 255, which would spill into the next channel.
                auto channel = [](float v) {
                    return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
                };
                line[static_cast<std::size_t>(i)] =
                    (channel(s[0]) << 16) | (channel(s[1]) << 8) | channel(s[2]);
            }
        } else {
            const bool isAnd = combine == Combine::And;
            // Starts from the value that changes nothing: all colour bits set for AND, none for
            // OR. Black and white then merge to black under AND and to white under OR.
            acc.assign(static_cast<std::size_t>(n), isAnd ? 0xFFFFFFu : 0u);
            for (const Tap& rt : rowTaps) {
                src.read(minX, rt.index, maxX - minX + 1, sourceRow.data());
                for (int i = 0; i < n; ++i)
                    for (const Tap& ct : columns[static_cast<std::size_t>(a + i - x0)]) {
                        const std::uint32_t c = sourceRow[static_cast<std::size_t>(ct.index - minX)];
                        acc[static_cast<std::size_t>(i)] = isAnd ? (acc[static_cast<std::size_t>(i)] & c)
                                                                 : (acc[static_cast<std::size_t>(i)] | c);
                    }
            }
            line.assign(acc.begin(), acc.end());
        }

        finish(y, a, n);
    });
    return true;
}

} // namespace gdi

using namespace gdi;

// Negative sizes are refused here; mirroring is left to StretchBlt.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    DeviceContext* dc = FindDc(dest);
    if (!dc || width < 0 || height < 0) return FALSE;
    const std::uint8_t code = RopCode(rop);
    const RECT rect{x, y, x + width, y + height};
    // Decided before src is looked up, so operations without a source work with a null source DC.
    if (!RopUsesSource(code)) return PatternFill(*dc, rect, dc->brush, code) ? TRUE : FALSE;
    DeviceContext* sdc = FindDc(src);
    PixelBuffer* source = sdc ? Target(*sdc) : nullptr;
    PixelBuffer* target = Target(*dc);
    if (!source || !target) return FALSE;
    const SourceView view = MakeSourceView(*source, sdc, *target, *dc);
    return StretchCore(*dc, rect, view, xSrc, ySrc, width, height, false, false, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    DeviceContext* dc = FindDc(dest);
    if (!dc) return FALSE;
    const std::uint8_t code = RopCode(rop);
    const RECT rect = BoundingRect(x, y, width, height);
    if (!RopUsesSource(code)) return PatternFill(*dc, rect, dc->brush, code) ? TRUE : FALSE;
    DeviceContext* sdc = FindDc(src);
    PixelBuffer* source = sdc ? Target(*sdc) : nullptr;
    PixelBuffer* target = Target(*dc);
    if (!source || !target) return FALSE;
    const RECT from = BoundingRect(xSrc, ySrc, srcWidth, srcHeight);
    // Mirrored when exactly one of the two widths is negative: -50 from 50 flips, while -50 from
    // -50 cancels out.
    const bool flipX = (width < 0) != (srcWidth < 0);
    const bool flipY = (height < 0) != (srcHeight < 0);
    const SourceView view = MakeSourceView(*source, sdc, *target, *dc);
    return StretchCore(*dc, rect, view, from.left, from.top, from.right - from.left, from.bottom - from.top,
                       flipX, flipY, rop)
               ? TRUE
               : FALSE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = FindDc(hdc);
    const std::uint8_t code = RopCode(rop);
    // There is no source DC to read, so operations that need one are refused.
    if (!dc || RopUsesSource(code)) return FALSE;
    return PatternFill(*dc, BoundingRect(x, y, width, height), dc->brush, code) ? TRUE : FALSE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect || !FindObject(brush, ObjectKind::Brush)) return 0;
    // 0xF0 is the operation code within PATCOPY: the brush colour replaces the destination. A null
    // brush returns 1 with nothing drawn.
    return PatternFill(*dc, *rect, brush, 0xF0) ? 1 : 0;
}

// Draws four strips one pixel thick, all inside the rectangle. Right and bottom are exclusive,
// hence the - 1. Corners are painted twice, which is harmless because the fill is a plain copy.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect || !FindObject(brush, ObjectKind::Brush)) return 0;
    const RECT r = *rect;
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    const bool ok = PatternFill(*dc, RECT{r.left, r.top, r.right, r.top + 1}, brush, 0xF0) &&
                    PatternFill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush, 0xF0) &&
                    PatternFill(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush, 0xF0) &&
                    PatternFill(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush, 0xF0);
    return ok ? 1 : 0;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DeviceContext* dc = FindDc(hdc);
    const GdiObject* r = FindObject(region, ObjectKind::Region);
    if (!dc || !r || !FindObject(brush, ObjectKind::Brush)) return FALSE;
    if (r->region.empty()) return TRUE;
    // The bounding box sets the area to walk, and passing the region as an extra clip trims the
    // fill to its real shape.
    return PatternFill(*dc, RegionBox(r->region), brush, 0xF0, &r->region) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDc(hdc);
    PixelBuffer* target = dc ? Target(*dc) : nullptr;
    if (!target || !target->contains(x, y)) return CLR_INVALID;
    // A pixel hidden by the clip is reported just like one outside the surface.
    if (dc->clip && !PtInRegionData(*dc->clip, x, y)) return CLR_INVALID;
    std::uint32_t c = 0;
    ReadRow(*target, x, y, 1, &c);
    return RefFromColour(c);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DeviceContext* dc = FindDc(hdc);
    PixelBuffer* target = dc ? Target(*dc) : nullptr;
    if (!target || !target->contains(x, y)) return CLR_INVALID;
    if (dc->clip && !PtInRegionData(*dc->clip, x, y)) return CLR_INVALID;
    const std::uint32_t c = ColourFromRef(colour);
    WriteRow(*target, x, y, 1, &c);
    std::uint32_t stored = 0;
    // Read back because a surface of lower depth may hold a different colour from the one asked
    // for; the return value is what was really stored.
    ReadRow(*target, x, y, 1, &stored);
    dc->changed = true;
    return RefFromColour(stored);
}
