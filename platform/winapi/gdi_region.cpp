// Regions as y-bands of x-spans: rectangles, ellipses and bitmap masks, their combinations,
// and clipping of device contexts.
#include "platform/winapi/gdi_state.hpp"

#include <cmath>

namespace gdi {

namespace {

// Decides whether a point belongs to the result, given its membership in a and b. An unknown mode
// keeps a.
bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

// Sweeps over the sorted edges of both lists. Between two neighbouring edges membership cannot
// change, so one test at the left edge settles the whole interval. Both inputs must be sorted and
// disjoint, and the output is too. For {0,10} and {5,15} the edges are 0, 5, 10, 15: RGN_XOR gives
// {0,5} and {10,15}.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const Span& s : a)
        xs.insert(xs.end(), {s.left, s.right});
    for (const Span& s : b)
        xs.insert(xs.end(), {s.left, s.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const int x = xs[k];
        // The indices only move forward, since x grows with each step.
        while (ia < a.size() && a[ia].right <= x)
            ++ia;
        while (ib < b.size() && b[ib].right <= x)
            ++ib;
        const bool inA = ia < a.size() && a[ia].left <= x;
        const bool inB = ib < b.size() && b[ib].left <= x;
        if (!Apply(mode, inA, inB)) continue;
        // Joins touching intervals, so RGN_OR of {0,10} and {5,15} yields one span {0,15} and not
        // three. Comparing span lists for equality depends on this.
        if (!out.empty() && out.back().right == x)
            out.back().right = xs[k + 1];
        else
            out.push_back({x, xs[k + 1]});
    }
    return out;
}

// Bands have to arrive in increasing y. Empty ones are dropped, so each stored band has at least
// one span, and rows without pixels are just gaps. A band that touches the previous one and has
// equal spans extends it, which keeps a rectangle in a single band.
void AppendBand(Region& region, int top, int bottom, std::vector<Span> spans) {
    if (spans.empty() || top >= bottom) return;
    if (!region.bands.empty()) {
        Band& last = region.bands.back();
        if (last.bottom == top && last.spans == spans) {
            last.bottom = bottom;
            return;
        }
    }
    region.bands.push_back({top, bottom, std::move(spans)});
}

// Returns the spans covering row y, or null in a gap. The caller keeps index between calls, so y
// must not decrease from one call to the next.
const std::vector<Span>* SpansAt(const Region& r, std::size_t& index, int y) {
    while (index < r.bands.size() && r.bands[index].bottom <= y)
        ++index;
    if (index < r.bands.size() && r.bands[index].top <= y) return &r.bands[index].spans;
    return nullptr;
}

Region* RegionOf(HRGN handle) {
    GdiObject* o = FindObject(handle, ObjectKind::Region);
    return o ? &o->region : nullptr;
}

HRGN AddRegion(Region region) {
    GdiObject o;
    o.kind = ObjectKind::Region;
    o.region = std::move(region);
    return AddObject(std::move(o));
}

} // namespace

// Accepts corners in either order. A rectangle without width or height gives a region with no
// bands.
Region RectRegion(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Region r;
    if (left < right && top < bottom) r.bands.push_back({top, bottom, {{left, right}}});
    return r;
}

// Rows must be added from top to bottom. Rows 3 and 4 with equal spans end up as one band [3,5).
void AppendRow(Region& region, int y, std::vector<Span> spans) {
    AppendBand(region, y, y + 1, std::move(spans));
}

// Cuts the plane at each band edge of either region, so that within a strip both have fixed spans,
// and combines strip by strip. Rows 0 to 10 and 5 to 15 give the strips [0,5), [5,10) and [10,15).
// AppendBand then merges strips that turn out equal. The result is a new region, so a caller may
// assign it over one of the inputs.
Region CombineRegions(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<int> ys;
    for (const Band& band : a.bands)
        ys.insert(ys.end(), {band.top, band.bottom});
    for (const Band& band : b.bands)
        ys.insert(ys.end(), {band.top, band.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    std::size_t ia = 0, ib = 0;
    static const std::vector<Span> kNone;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const std::vector<Span>* sa = SpansAt(a, ia, ys[k]);
        const std::vector<Span>* sb = SpansAt(b, ib, ys[k]);
        // A strip covered by neither input is a gap in the result under each of the modes.
        if (!sa && !sb) continue;
        AppendBand(out, ys[k], ys[k + 1], CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, mode));
    }
    return out;
}

RECT RegionBox(const Region& region) {
    if (region.empty()) return RECT{};
    // Bands are sorted by y, so the first and last give top and bottom, but the widest extent may
    // lie in any band and needs the loop. Reading front and back of the spans relies on bands
    // never being empty.
    RECT box{INT32_MAX, region.bands.front().top, INT32_MIN, region.bands.back().bottom};
    for (const Band& band : region.bands) {
        box.left = std::min<LONG>(box.left, band.spans.front().left);
        box.right = std::max<LONG>(box.right, band.spans.back().right);
    }
    return box;
}

int RegionKind(const Region& region) {
    if (region.empty()) return NULLREGION;
    // One band with one span is a rectangle. This works because touching equal bands are merged as
    // they are added; otherwise a rectangle in two pieces would count as complex.
    return region.bands.size() == 1 && region.bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool PtInRegionData(const Region& region, int x, int y) {
    for (const Band& band : region.bands) {
        // Bands are sorted, so once y lies above one, no later band can hold it. Bottom and right
        // edges are exclusive: a rectangle from 0 to 10 contains 9 but not 10.
        if (y < band.top) return false;
        if (y >= band.bottom) continue;
        for (const Span& s : band.spans)
            if (x >= s.left && x < s.right) return true;
        return false;
    }
    return false;
}

} // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return AddRegion(RectRegion(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// Builds one span per row from the ellipse equation. A box without width or height still yields a
// handle, to an empty region.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Region region;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    if (rx > 0 && ry > 0)
        for (int y = top; y < bottom; ++y) {
            // Samples at the row's centre. For a 4 by 4 box, row 0 gives dy = -0.75 and half =
            // 1.32, hence the span {1,3}; rows 1 and 2 both give {0,4} and merge into one band.
            const double dy = (y + 0.5 - cy) / ry;
            // Keeps the square root's argument positive.
            if (std::fabs(dy) >= 1.0) continue;
            const double half = rx * std::sqrt(1.0 - dy * dy);
            const auto x0 = static_cast<int>(std::lround(cx - half));
            const auto x1 = static_cast<int>(std::lround(cx + half));
            if (x0 < x1) AppendRow(region, y, {{x0, x1}});
        }
    return AddRegion(std::move(region));
}

// The region covers the pixels whose colour differs from transparent. A row of clear, red, red,
// clear, blue gives the spans {1,3} and {4,5}.
HRGN CreateRgnFromBitmap(HBITMAP bitmap, COLORREF transparent) {
    const GdiObject* o = FindObject(bitmap, ObjectKind::Bitmap);
    if (!o) return 0;
    const PixelBuffer& p = o->bitmap.pixels;
    const std::uint32_t clear = ColourFromRef(transparent);
    Region region;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
        ReadRow(p, 0, y, p.width, row.data());
        std::vector<Span> spans;
        for (int x = 0; x < p.width;) {
            while (x < p.width && row[static_cast<std::size_t>(x)] == clear)
                ++x;
            const int start = x;
            while (x < p.width && row[static_cast<std::size_t>(x)] != clear)
                ++x;
            // When a row ends in clear pixels, start has already reached the width and there is no
            // span to add.
            if (start < x) spans.push_back({start, x});
        }
        AppendRow(region, y, std::move(spans));
    }
    return AddRegion(std::move(region));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* d = RegionOf(dest);
    const Region* a = RegionOf(src1);
    // RGN_COPY ignores src2, so a caller may pass any handle there.
    const Region* b = mode == RGN_COPY ? a : RegionOf(src2);
    // Checked before dest is written, so on ERROR it keeps its old contents.
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    *d = CombineRegions(*a, *b, mode);
    return RegionKind(*d);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Region* r = RegionOf(region);
    if (!r) return ERROR;
    // Moving all edges by the same amount preserves order and adjacency, so nothing needs to be
    // merged again.
    for (Band& band : r->bands) {
        band.top += dy;
        band.bottom += dy;
        for (Span& s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
    return RegionKind(*r);
}

int GetRgnBox(HRGN region, RECT* box) {
    const Region* r = RegionOf(region);
    if (!r || !box) return ERROR;
    *box = RegionBox(*r);
    return RegionKind(*r);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    const Region* r = RegionOf(region);
    return r && PtInRegionData(*r, x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    const Region* ra = RegionOf(a);
    const Region* rb = RegionOf(b);
    if (!ra || !rb) return FALSE;
    // Two regions are equal when no point lies in exactly one of them.
    return CombineRegions(*ra, *rb, RGN_XOR).empty() ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return ERROR;
    if (!region) {
        // A null handle removes clipping altogether, unlike an empty region, which hides
        // everything.
        dc->clip.reset();
        return SIMPLEREGION;
    }
    const Region* r = RegionOf(region);
    if (!r) return ERROR;
    // The DC keeps its own copy, so later changes to the region object do not alter the clip.
    dc->clip = *r;
    return RegionKind(*r);
}

int GetClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = FindDc(hdc);
    Region* r = RegionOf(region);
    if (!dc || !r) return -1;
    // With no clip set, the caller's region is left untouched.
    if (!dc->clip) return 0;
    *r = *dc->clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return ERROR;
    const Region rect = RectRegion(left, top, right, bottom);
    // Without an earlier clip the rectangle itself becomes the clip; it may exceed the target, as
    // ForEachVisibleSpan limits drawing to the target's bounds. If the two do not overlap, the
    // clip is set but empty, and nothing is drawn.
    dc->clip = dc->clip ? CombineRegions(*dc->clip, rect, RGN_AND) : rect;
    return RegionKind(*dc->clip);
}
