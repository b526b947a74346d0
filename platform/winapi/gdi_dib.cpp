// Device-independent bitmaps: DIB sections, GetDIBits/SetDIBits/StretchDIBits between bitmaps
// and caller memory described by a BITMAPINFOHEADER, and colour tables.
#include "platform/winapi/gdi_state.hpp"

#include <cstdlib>

namespace gdi {

namespace {

// These are the six depths the DIB code takes. CreateBitmap has its own shorter list, without 4
// bits.
bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Checks a header and describes caller memory of that layout (bits may be null).
bool DescribeDib(const BITMAPINFO* info, UINT usage, const void* bits, PixelBuffer& out) {
    // Only tables of RGB values are accepted; any other usage is refused here, on behalf of every
    // caller that passes its usage through.
    if (!info || usage != DIB_RGB_COLORS) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A larger biSize passes, so longer headers that begin with the same fields work too.
    // INT32_MIN is refused because std::abs cannot represent its positive value in an int.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
        h.biPlanes != 1 || !ValidDepth(h.biBitCount) || h.biCompression != BI_RGB)
        return false;
    const int height = std::abs(h.biHeight);
    const int stride = DibStride(h.biWidth, h.biBitCount);
    // The product is formed in 64 bits so that it cannot wrap before the test. The limit itself is
    // allowed: 16384 by 16384 at 32 bits gives 65536 * 16384 = 2^30 and passes, while one more row
    // is refused.
    if (stride == 0 || static_cast<std::int64_t>(stride) * height > (std::int64_t{1} << 30)) return false;
    out.width = h.biWidth;
    out.height = height;
    out.bpp = h.biBitCount;
    out.strideBytes = stride;
    // The sign of biHeight carries the row order only; height already holds the absolute value, so
    // later code must look at topDown.
    out.topDown = h.biHeight < 0;
    // The buffer only points at the caller's memory, so it is usable no longer than that memory
    // is. The const is dropped to fit the shared type, and callers with const bits must only read
    // through it.
    out.bits = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    out.palette.clear();
    if (out.bpp <= 8) {
        const DWORD full = DWORD{1} << out.bpp;
        // Zero means a full table, and larger counts are cut to what the depth can index. At 8
        // bits, 0 gives 256, 300 gives 256 and 10 gives 10, so the palette may be shorter than the
        // index range.
        const DWORD count = h.biClrUsed ? std::min(h.biClrUsed, full) : full;
        // The table starts biSize bytes after the start of the header, not at a fixed offset,
        // which is what makes longer headers work.
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
        // Entries are packed as 0x00RRGGBB: red 0x12, green 0x34 and blue 0x56 become 0x123456.
        // WriteTable undoes the same packing.
        for (DWORD i = 0; i < count; ++i)
            out.palette.push_back((static_cast<std::uint32_t>(table[i].rgbRed) << 16) |
                                  (static_cast<std::uint32_t>(table[i].rgbGreen) << 8) | table[i].rgbBlue);
    }
    return true;
}

// The colour table GetDIBits reports for a depth: the bitmap's own when it has one of that
// depth, else black and white for 1 bit and the system palette for the rest.
std::vector<std::uint32_t> TableFor(const PixelBuffer& bitmap, int bpp) {
    // The depths must match because pixel indices mean something only with the table they were
    // made for.
    if (bitmap.bpp == bpp && !bitmap.palette.empty()) return bitmap.palette;
    if (bpp == 1) return MonoPalette();
    std::vector<std::uint32_t> p = SystemPalette();
    if (bpp == 4) p.resize(16);
    return p;
}

// Writes as many entries as the palette holds, without looking at biClrUsed, so the caller's
// BITMAPINFO needs room for all of them after the header.
void WriteTable(BITMAPINFO* info, const std::vector<std::uint32_t>& palette) {
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(info) + info->bmiHeader.biSize);
    for (std::size_t i = 0; i < palette.size(); ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(palette[i]), static_cast<BYTE>(palette[i] >> 8),
                           static_cast<BYTE>(palette[i] >> 16), 0};
}

// The bitmap row that DIB scan line `scan` stands for; scans count from the bottom of a
// bottom-up DIB and from the top of a top-down one.
int BitmapRowOfScan(const PixelBuffer& bitmap, bool dibTopDown, int scan) {
    // The bottom-up case counts from the bitmap's height, not the DIB's, which lines up the two
    // bottom edges. In a bitmap 10 rows high, scan 0 is row 9 and scan 3 is row 6.
    return dibTopDown ? scan : bitmap.height - 1 - scan;
}

// The caller's rows start..start+lines-1 as a top-down view whose row k is the k-th row in memory.
PixelBuffer LinesView(const PixelBuffer& dib, UINT lines, const void* bits) {
    // Stride, depth and palette come over from the description; only the height, the order and the
    // start address are replaced. Calling it top-down makes row k lie k strides after bits
    // whatever the DIB's real order, so callers must work out the order themselves.
    PixelBuffer view = dib;
    view.height = static_cast<int>(lines);
    view.topDown = true;
    view.bits = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    return view;
}

// Copies DIB scan lines start..start+lines-1 between caller memory and a bitmap, in the
// direction asked; returns the lines copied.
int TransferScans(PixelBuffer& bitmap, const PixelBuffer& dib, UINT start, UINT lines, const void* bits,
                  bool intoBitmap) {
    PixelBuffer memory = LinesView(dib, lines, bits);
    const int width = std::min(dib.width, bitmap.width);
    // One row of 32-bit values sits between the two sides, which lets their depths and strides
    // differ.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    int copied = 0;
    for (UINT k = 0; k < lines; ++k) {
        // The start offset applies to the scan number but not to the memory row, because bits
        // points at the first line handed over. With start 4, memory row 0 is scan 4.
        const int scan = static_cast<int>(start + k);
        if (scan >= dib.height) break;
        const int y = BitmapRowOfScan(bitmap, dib.topDown, scan);
        // Stopping is enough, since y moves one way only: once a row falls outside the bitmap, the
        // later ones do too.
        if (y < 0 || y >= bitmap.height) break;
        if (intoBitmap) {
            ReadRow(memory, 0, static_cast<int>(k), width, row.data());
            WriteRow(bitmap, 0, y, width, row.data());
        } else {
            ReadRow(bitmap, 0, y, width, row.data());
            WriteRow(memory, 0, static_cast<int>(k), width, row.data());
        }
        ++copied;
    }
    return copied;
}

// Finds the DIB section selected into a memory DC, for the two colour table calls. Depths above 8
// bits have no table and are refused. The pointer set in pixels leads into the object table and
// must not be kept after the bitmap is deleted; on failure it is left as it was.
DeviceContext* DcWithDibSection(HDC hdc, PixelBuffer*& pixels) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Memory) return nullptr;
    GdiObject* o = FindObject(dc->bitmap, ObjectKind::Bitmap);
    if (!o || !o->bitmap.dibSection || o->bitmap.pixels.bpp > 8) return nullptr;
    pixels = &o->bitmap.pixels;
    return dc;
}

} // namespace

} // namespace gdi

using namespace gdi;

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** bits, std::uint32_t section,
                         DWORD offset) {
    // Cleared first, so every failure below leaves the caller with null instead of an old pointer.
    if (bits) *bits = nullptr;
    PixelBuffer layout;
    // Only sections in the library's own memory are offered, so a file mapping handle or an offset
    // is refused. DescribeDib gets null bits because only the layout and colour table are wanted.
    if (section != 0 || offset != 0 || !DescribeDib(info, usage, nullptr, layout)) return 0;
    GdiObject o;
    o.kind = ObjectKind::Bitmap;
    o.bitmap.dibSection = true;
    if (!Allocate(o.bitmap.pixels, layout.width, layout.height, layout.bpp, layout.topDown)) return 0;
    if (layout.bpp <= 8) {
        o.bitmap.pixels.palette = layout.palette;
        // Pads a short table with black so that every index a pixel can hold has an entry. A 4-bit
        // DIB with 10 colours ends up with 16.
        o.bitmap.pixels.palette.resize(std::size_t{1} << layout.bpp, 0);
    }
    const HBITMAP handle = AddObject(std::move(o));
    // The address must be read from the stored object, after AddObject has moved the pixels into
    // the table and set bits again.
    if (bits) *bits = FindObject(handle)->bitmap.pixels.bits;
    return handle;
}

int GetDIBits(HDC /*hdc*/, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    GdiObject* o = FindObject(bitmap, ObjectKind::Bitmap);
    if (!o || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const PixelBuffer& source = o->bitmap.pixels;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A null buffer with a zero bit count is the query form: the header is filled in and no colour
    // table is written.
    if (!bits && h.biBitCount == 0) {
        // Describe the bitmap itself.
        h.biWidth = source.width;
        // The height is reported as positive even for a top-down bitmap, so a header reused for
        // the real call asks for bottom-up lines.
        h.biHeight = source.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(source.bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>(DibStride(source.width, source.bpp)) * static_cast<DWORD>(source.height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return source.height;
    }
    // Set before DescribeDib, which refuses any other value, so callers of GetDIBits need not fill
    // it in.
    h.biPlanes = 1;
    PixelBuffer dib;
    if (!DescribeDib(info, usage, bits, dib)) return 0;
    h.biSizeImage = static_cast<DWORD>(dib.strideBytes) * static_cast<DWORD>(dib.height);
    if (dib.bpp <= 8) {
        // Replaces the entries DescribeDib read from the caller. The same table goes to the header
        // and to the transfer, so the indices written agree with the colours reported.
        dib.palette = TableFor(source, dib.bpp);
        WriteTable(info, dib.palette);
    }
    // Without a buffer the call still completes the header and table, then reports the bitmap's
    // height as the line count.
    if (!bits) return source.height;
    return TransferScans(o->bitmap.pixels, dib, start, lines, bits, false);
}

int SetDIBits(HDC /*hdc*/, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    GdiObject* o = FindObject(bitmap, ObjectKind::Bitmap);
    PixelBuffer dib;
    if (!o || !bits || !DescribeDib(info, usage, bits, dib)) return 0;
    return TransferScans(o->bitmap.pixels, dib, start, lines, bits, true);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    DeviceContext* dc = FindDc(hdc);
    PixelBuffer dib;
    if (!dc || !Target(*dc) || !bits || !DescribeDib(info, usage, bits, dib)) return GDI_ERROR;
    // Turns a signed extent into an ordinary rectangle. A negative width runs leftwards and
    // includes the starting pixel: x 10 with width -4 covers 7 to 10, giving left 7 and right 11.
    auto bounding = [](int x, int y, int w, int h) {
        RECT r{x, y, x + w, y + h};
        if (r.left > r.right) r = RECT{r.right + 1, r.top, r.left + 1, r.bottom};
        if (r.top > r.bottom) r = RECT{r.left, r.bottom + 1, r.right, r.top + 1};
        return r;
    };
    const RECT dest = bounding(xDest, yDest, destWidth, destHeight);
    RECT from = bounding(xSrc, ySrc, srcWidth, srcHeight);
    // StretchCore is given top-down rows, so the rectangle is turned over. In a DIB 100 high, rows
    // 0 to 10 from the bottom become 90 to 100 from the top.
    if (!dib.topDown) {
        // A bottom-up DIB's source rectangle is measured from its bottom row.
        const LONG top = dib.height - from.bottom;
        from.bottom = dib.height - from.top;
        from.top = top;
    }
    SourceView view;
    view.pixels = &dib;
    // The rectangles have lost their signs by now, so mirroring is passed separately. Two negative
    // extents cancel out, and only differing signs mirror the image.
    const bool flipX = (destWidth < 0) != (srcWidth < 0);
    const bool flipY = (destHeight < 0) != (srcHeight < 0);
    const std::uint8_t code = RopCode(rop);
    // An operation without a source goes to PatBlt with the signed extents it was given, yet
    // success still reports the source height.
    if (!RopUsesSource(code))
        return PatBlt(hdc, xDest, yDest, destWidth, destHeight, rop) ? std::abs(srcHeight) : GDI_ERROR;
    if (!StretchCore(*dc, dest, view, from.left, from.top, from.right - from.left, from.bottom - from.top,
                     flipX, flipY, rop))
        return GDI_ERROR;
    return std::abs(srcHeight);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = FindDc(hdc);
    PixelBuffer dib;
    if (!dc || !bits || !DescribeDib(info, usage, bits, dib)) return 0;
    PixelBuffer* target = Target(*dc);
    if (!target || startScan >= static_cast<UINT>(dib.height)) return 0;
    // Cutting lines to what remains keeps startScan + lines within the DIB's height, so the row
    // sums below cannot overflow.
    lines = std::min<UINT>(lines, static_cast<UINT>(dib.height) - startScan);
    // The rows of the whole picture, top-down, that the lines given hold.
    const int firstRow =
        dib.topDown ? static_cast<int>(startScan) : dib.height - static_cast<int>(startScan + lines);
    const int lastRow = firstRow + static_cast<int>(lines);
    // The extents are unsigned, so they are limited before the cast; a huge value would otherwise
    // turn negative as an int.
    const int w = static_cast<int>(std::min<DWORD>(width, 1u << 20));
    const int h = static_cast<int>(std::min<DWORD>(height, 1u << 20));
    // The source rectangle's top row, counted top-down.
    const int top = dib.topDown ? ySrc : dib.height - ySrc - h;
    const PixelBuffer memory = LinesView(dib, lines, bits);
    const bool straight = dib.bpp == 32 && target->bpp == 32;
    std::vector<std::uint32_t> line;
    ForEachVisibleSpan(dc->clip ? &*dc->clip : nullptr, *target, RECT{xDest, yDest, xDest + w, yDest + h},
                       [&](int y, int a, int b) {
                           const int row = top + (y - yDest);
                           // These two limits keep the source column inside the DIB. With xDest
                           // 50, xSrc 10 and a width of 100, a is at least 40 and b at most 140,
                           // so x stays between 0 and 99.
                           a = std::max(a, xDest - xSrc);
                           b = std::min(b, xDest - xSrc + dib.width);
                           // Rows outside the band are passed over, so a picture can be sent in
                           // several calls that share the same destination and source values.
                           if (row < firstRow || row >= lastRow || row < 0 || a >= b) return;
                           // Lines in memory run in the DIB's own order.
                           const int memoryRow = dib.topDown ? row - firstRow : lastRow - 1 - row;
                           const int x = xSrc + a - xDest;
                           if (straight) {
                               // Same layout on both sides: the row is copied with the unused byte cleared.
                               const auto* from = reinterpret_cast<const std::uint32_t*>(
                                                      memory.bits + static_cast<std::ptrdiff_t>(memoryRow) *
                                                                        memory.strideBytes) +
                                                  x;
                               auto* to = reinterpret_cast<std::uint32_t*>(target->row(y)) + a;
                               for (int i = 0; i < b - a; ++i)
                                   to[i] = from[i] & 0xFFFFFFu;
                               return;
                           }
                           line.resize(static_cast<std::size_t>(b - a));
                           ReadRow(memory, x, memoryRow, b - a, line.data());
                           WriteRow(*target, a, y, b - a, line.data());
                       });
    dc->changed = true;
    // Reports the scan lines accepted after the cut above, even when clipping left few or none of
    // them visible.
    return static_cast<int>(lines);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours) {
    PixelBuffer* p = nullptr;
    if (!DcWithDibSection(hdc, p) || !colours) return 0;
    UINT copied = 0;
    // The index runs from start while copied runs from 0, so colours[0] receives entry start. A
    // start past the end copies nothing and returns 0.
    for (UINT i = start; i < p->palette.size() && copied < count; ++i, ++copied)
        colours[copied] = RGBQUAD{static_cast<BYTE>(p->palette[i]), static_cast<BYTE>(p->palette[i] >> 8),
                                  static_cast<BYTE>(p->palette[i] >> 16), 0};
    return copied;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    PixelBuffer* p = nullptr;
    if (!DcWithDibSection(hdc, p) || !colours) return 0;
    UINT copied = 0;
    for (UINT i = start; i < p->palette.size() && copied < count; ++i, ++copied)
        p->palette[i] = (static_cast<std::uint32_t>(colours[copied].rgbRed) << 16) |
                        (static_cast<std::uint32_t>(colours[copied].rgbGreen) << 8) | colours[copied].rgbBlue;
    // Called once the new entries are in place, so whatever reacts to it finds the finished table.
    PaletteChanged();
    return copied;
}

UINT GetSystemPaletteEntries(HDC /*hdc*/, UINT start, UINT count, PALETTEENTRY* entries) {
    // Built on the first call and kept, so later calls read the same copy.
    static const std::vector<std::uint32_t> palette = SystemPalette();
    if (!entries) return static_cast<UINT>(palette.size());
    UINT copied = 0;
    for (UINT i = start; i < palette.size() && copied < count; ++i, ++copied)
        entries[copied] = PALETTEENTRY{static_cast<BYTE>(palette[i] >> 16),
                                       static_cast<BYTE>(palette[i] >> 8), static_cast<BYTE>(palette[i]), 0};
    return copied;
}
