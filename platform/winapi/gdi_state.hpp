// Inner state of the GDI layer: pixel buffers in DIB layouts, regions as y-bands of x-spans,
// the object table and the DC table. Only the gdi_*.cpp files include this.
#pragma once

#include "platform/winapi/gdi.hpp"
#include "platform/winapi/gdi_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gdi {

// Pixels in a DIB layout: rows padded to 4 bytes, top-down or bottom-up, 1/4/8/16/24/32 bits.
// Colours handed in and out are 0x00RRGGBB; indexed formats carry a colour table.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    int bpp = 32;
    int strideBytes = 0;
    bool topDown = true;
    std::uint8_t* bits = nullptr; // points into `own` or at memory lent by a window or a caller
    std::vector<std::uint8_t> own;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, for bpp <= 8

    std::uint8_t* row(int y) const {
        return bits + static_cast<std::ptrdiff_t>(topDown ? y : height - 1 - y) * strideBytes;
    }
    bool mono() const { return bpp == 1; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A deep copy whose bits point at its own storage.
PixelBuffer CopyOf(const PixelBuffer& buffer);

// Row bytes of a DIB row; 0 when the size is out of range.
int DibStride(int width, int bpp);
// Allocates zeroed pixels; false when the size is unreasonable.
bool Allocate(PixelBuffer& buffer, int width, int height, int bpp, bool topDown);
std::vector<std::uint32_t> MonoPalette();
std::vector<std::uint32_t> SystemPalette();

// Bumped whenever a colour table changes, so cached nearest-colour look-ups are dropped.
void PaletteChanged();

// Reads `count` pixels of row y from x as colours; writes them back, mapping colours to the
// nearest table entry in indexed formats. Callers keep x..x+count inside the buffer.
void ReadRow(const PixelBuffer& buffer, int x, int y, int count, std::uint32_t* out);
void WriteRow(PixelBuffer& buffer, int x, int y, int count, const std::uint32_t* in);

inline std::uint32_t ColourFromRef(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RefFromColour(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A set of pixels as bands of rows [top, bottom) with sorted, disjoint x-spans [left, right).
struct Span {
    int left = 0;
    int right = 0;
    bool operator==(const Span&) const = default;
};
struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<Span> spans;
};
struct Region {
    std::vector<Band> bands;
    bool empty() const { return bands.empty(); }
};

Region RectRegion(int left, int top, int right, int bottom);
Region CombineRegions(const Region& a, const Region& b, int mode);
RECT RegionBox(const Region& region);
bool PtInRegionData(const Region& region, int x, int y);
int RegionKind(const Region& region);
// Adds a band of one row [y, y+1) with the given spans, merging equal neighbours.
void AppendRow(Region& region, int y, std::vector<Span> spans);

struct Brush {
    COLORREF colour = 0;
    bool null = false;
};

struct Bitmap {
    PixelBuffer pixels;
    bool dibSection = false;
    HDC selectedInto = 0;
};

enum class ObjectKind { Bitmap, Brush, Font, Region };

struct GdiObject {
    ObjectKind kind = ObjectKind::Brush;
    bool stock = false;
    Bitmap bitmap;
    Brush brush;
    FontRequest font;
    Region region;
};

enum class DcKind { Memory, Window, Screen };

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    HWND hwnd = 0;
    PixelBuffer windowPixels; // a window DC's lent surface
    HBITMAP bitmap = 0;       // a memory DC's selected bitmap
    HBRUSH brush = 0;
    HFONT font = 0;
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    std::optional<Region> clip;
    bool changed = false;
};

// Live objects and DCs (stock objects included), for leak checks in tests.
std::size_t LiveObjectCount();
std::size_t LiveDcCount();

GdiObject* FindObject(HGDIOBJ handle);
GdiObject* FindObject(HGDIOBJ handle, ObjectKind kind);
HGDIOBJ AddObject(GdiObject object);
DeviceContext* FindDc(HDC handle);
// The pixels a DC draws into; null for the screen DC.
PixelBuffer* Target(DeviceContext& dc);

// Calls f(y, left, right) for every run of pixels of `rect` inside the target and the clip
// region (none: the whole target).
template <class F> void ForEachVisibleSpan(const Region* clip, const PixelBuffer& target, RECT rect, F f) {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, target.width);
    rect.bottom = std::min<LONG>(rect.bottom, target.height);
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    if (!clip) {
        for (int y = rect.top; y < rect.bottom; ++y)
            f(y, static_cast<int>(rect.left), static_cast<int>(rect.right));
        return;
    }
    for (const Band& band : clip->bands) {
        if (band.bottom <= rect.top) continue;
        if (band.top >= rect.bottom) break;
        const int y0 = std::max<int>(band.top, rect.top);
        const int y1 = std::min<int>(band.bottom, rect.bottom);
        for (int y = y0; y < y1; ++y)
            for (const Span& s : band.spans) {
                const int a = std::max<int>(s.left, rect.left);
                const int b = std::min<int>(s.right, rect.right);
                if (a < b) f(y, a, b);
            }
    }
}

// Raster operation on colours: pattern, source, destination.
std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d);
inline std::uint8_t RopCode(DWORD rop) {
    return static_cast<std::uint8_t>(rop >> 16);
}
inline bool RopUsesSource(std::uint8_t c) {
    return (((c >> 2) ^ c) & 0x33) != 0;
}
inline bool RopUsesPattern(std::uint8_t c) {
    return (((c >> 4) ^ c) & 0x0F) != 0;
}
inline bool RopUsesDest(std::uint8_t c) {
    return (((c >> 1) ^ c) & 0x55) != 0;
}

// Reads source pixels the way a blit sees them: a 1-bit source onto a colour target takes the
// target DC's text (0) and background (1) colours; a colour source onto a 1-bit target gives
// white where it equals the source DC's background colour and black elsewhere.
struct SourceView {
    const PixelBuffer* pixels = nullptr;
    bool monoToColour = false;
    std::uint32_t zeroColour = 0, oneColour = 0xFFFFFF;
    bool colourToMono = false;
    std::uint32_t sourceBk = 0xFFFFFF;
    void read(int x, int y, int count, std::uint32_t* out) const;
};
SourceView MakeSourceView(const PixelBuffer& source, const DeviceContext* sourceDc, const PixelBuffer& target,
                          const DeviceContext& targetDc);

// Blits a source rectangle (in source pixels, mirrored when the flags say so) onto a
// destination rectangle with the DC's stretch mode; the core of BitBlt/StretchBlt/StretchDIBits.
bool StretchCore(DeviceContext& dc, RECT dest, const SourceView& src, int sx, int sy, int sw, int sh,
                 bool flipX, bool flipY, DWORD rop);

} // namespace gdi
