// The GDI object and DC tables, window DCs through the surface hooks, object selection and
// the plain bitmap and brush constructors.
#include "platform/winapi/gdi_state.hpp"

#include <cstring>
#include <unordered_map>

namespace gdi {

namespace {

// Process-wide tables. Handles are never reused, so a stale handle is refused instead of
// reaching another object; objects and DCs share one counter so their handles never collide.
struct GdiTables {
    // Node-based maps keep pointers to their elements valid while others are added, so results of
    // FindObject and FindDc survive new entries but not the erasing of their own.
    std::unordered_map<std::uint32_t, GdiObject> objects;
    std::unordered_map<std::uint32_t, DeviceContext> dcs;
    // Starting above zero leaves 0 free as the failure value that the constructors return.
    std::uint32_t nextHandle = 0x1000;
    WindowSurfaceHooks hooks;
    int screenWidth = 1024;
    int screenHeight = 768;
    // Filled by GetStockObject on first use; 0 marks a slot not made yet.
    HGDIOBJ stock[20] = {};
    HBITMAP defaultBitmap = 0;
};

GdiTables& Tables() {
    static GdiTables tables;
    return tables;
}

std::uint32_t NextHandle() {
    return Tables().nextHandle++;
}

// The stock flag is what makes DeleteObject leave the brush in place, so the handle cached in the
// stock table stays good.
HGDIOBJ StockBrush(COLORREF colour, bool null) {
    GdiObject o;
    o.kind = ObjectKind::Brush;
    o.stock = true;
    o.brush.colour = colour;
    o.brush.null = null;
    return AddObject(std::move(o));
}

// One 1 by 1 bitmap of 1 bit is shared by all new memory DCs. It is marked stock because ownership
// by a single DC, as tracked in selectedInto, cannot apply to it.
HBITMAP DefaultBitmap() {
    GdiTables& t = Tables();
    if (!t.defaultBitmap) {
        GdiObject o;
        o.kind = ObjectKind::Bitmap;
        o.stock = true;
        Allocate(o.bitmap.pixels, 1, 1, 1, true);
        t.defaultBitmap = AddObject(std::move(o));
    }
    return t.defaultBitmap;
}

HDC AddDc(DeviceContext dc) {
    // The default brush and font are set here for every kind of DC, overwriting anything the
    // caller put in those two fields.
    dc.brush = GetStockObject(WHITE_BRUSH);
    dc.font = GetStockObject(SYSTEM_FONT);
    const std::uint32_t handle = NextHandle();
    Tables().dcs.emplace(handle, std::move(dc));
    return handle;
}

HDC MakeWindowDc(HWND hwnd) {
    const WindowSurfaceHooks& hooks = Tables().hooks;
    if (!hwnd || !hooks.acquire) return 0;
    // The surface must have pixels, positive sizes and a stride at least as wide as a row before a
    // DC is built on it.
    const GdiSurface surface = hooks.acquire(hwnd);
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || surface.stride < surface.width)
        return 0;
    DeviceContext dc;
    dc.kind = DcKind::Window;
    dc.hwnd = hwnd;
    dc.windowPixels.width = surface.width;
    dc.windowPixels.height = surface.height;
    dc.windowPixels.bpp = 32;
    // The surface stride counts 32-bit pixels while strideBytes counts bytes: 640 becomes 2560.
    dc.windowPixels.strideBytes = surface.stride * 4;
    dc.windowPixels.topDown = true;
    // The DC draws straight into the surface memory and owns none of it, so the pixels must stay
    // in place until the DC is released.
    dc.windowPixels.bits = reinterpret_cast<std::uint8_t*>(surface.pixels);
    return AddDc(std::move(dc));
}

// Brushes and fonts may be in several DCs at once and keep no back reference, so the only way to
// know is to walk all the DCs. DeleteObject uses this for everything except bitmaps, which record
// their DC.
bool ObjectSelectedAnywhere(HGDIOBJ handle) {
    for (const auto& [h, dc] : Tables().dcs)
        if (dc.bitmap == handle || dc.brush == handle || dc.font == handle) return true;
    return false;
}

void ForgetDc(HDC handle) {
    GdiTables& t = Tables();
    auto it = t.dcs.find(handle);
    if (it == t.dcs.end()) return;
    // The bitmap has to be freed from the DC before the DC goes. Otherwise selectedInto would keep
    // a dead handle, and the bitmap could be neither deleted nor selected into another DC.
    if (GdiObject* bmp = FindObject(it->second.bitmap, ObjectKind::Bitmap);
        bmp && bmp->bitmap.selectedInto == handle)
        bmp->bitmap.selectedInto = 0;
    t.dcs.erase(it);
}

} // namespace

std::size_t LiveObjectCount() {
    // Stock objects and the default bitmap count too once they have been created, so the number
    // can rise without a caller making an object.
    return Tables().objects.size();
}
std::size_t LiveDcCount() {
    return Tables().dcs.size();
}

GdiObject* FindObject(HGDIOBJ handle) {
    auto& objects = Tables().objects;
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : &it->second;
}

GdiObject* FindObject(HGDIOBJ handle, ObjectKind kind) {
    GdiObject* o = FindObject(handle);
    // An object of another kind is treated like an unknown handle, so callers may use the matching
    // member without checking kind again.
    return o && o->kind == kind ? o : nullptr;
}

HGDIOBJ AddObject(GdiObject object) {
    const std::uint32_t handle = NextHandle();
    // Takes the object by value and moves it in, so pointers into the caller's object must not be
    // used afterwards; look the object up by the handle returned.
    GdiObject& stored = Tables().objects.emplace(handle, std::move(object)).first->second;
    // The vector may have moved with the object; bits of owned pixels follow it.
    if (stored.kind == ObjectKind::Bitmap && !stored.bitmap.pixels.own.empty())
        stored.bitmap.pixels.bits = stored.bitmap.pixels.own.data();
    return handle;
}

DeviceContext* FindDc(HDC handle) {
    auto& dcs = Tables().dcs;
    auto it = dcs.find(handle);
    return it == dcs.end() ? nullptr : &it->second;
}

// Gives the pixels that drawing on a DC lands on. A screen DC has none, and a memory DC has none
// if its bitmap is not found, so callers must test for null.
PixelBuffer* Target(DeviceContext& dc) {
    switch (dc.kind) {
    case DcKind::Window:
        return &dc.windowPixels;
    case DcKind::Memory: {
        GdiObject* o = FindObject(dc.bitmap, ObjectKind::Bitmap);
        return o ? &o->bitmap.pixels : nullptr;
    }
    case DcKind::Screen:
        return nullptr;
    }
    return nullptr;
}

} // namespace gdi

using namespace gdi;

void SetWindowSurfaceHooks(const WindowSurfaceHooks& hooks) {
    // Both hooks are replaced together. A window DC that is already open keeps its pixels, but its
    // release goes to the new hook.
    Tables().hooks = hooks;
}

void SetGdiScreenSize(int width, int height) {
    // Both sizes must be positive or neither is taken, so width and height always change as a
    // pair.
    if (width > 0 && height > 0) {
        Tables().screenWidth = width;
        Tables().screenHeight = height;
    }
}

HDC GetDC(HWND hwnd) {
    // The null window gives a screen DC, which has no surface and never goes through the hooks.
    if (hwnd == 0) {
        DeviceContext dc;
        dc.kind = DcKind::Screen;
        return AddDc(std::move(dc));
    }
    return MakeWindowDc(hwnd);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    // Memory DCs must go through DeleteDC, and a DC is released only for the window it was made
    // for.
    if (!dc || dc->kind == DcKind::Memory || dc->hwnd != hwnd) return 0;
    // Both values are copied out because ForgetDc erases the entry that dc points to.
    const bool changed = dc->changed;
    const DcKind kind = dc->kind;
    ForgetDc(hdc);
    // The hook runs after the DC has left the table and is told whether anything was marked as
    // drawn, so the owner of the surface can tell whether it needs showing.
    if (kind == DcKind::Window && Tables().hooks.release) Tables().hooks.release(hwnd, changed);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return 0;
    const HDC hdc = MakeWindowDc(hwnd);
    *paint = PAINTSTRUCT{};
    if (!hdc) return 0;
    // The DC was added just above, so the lookup cannot fail here.
    const PixelBuffer& pixels = FindDc(hdc)->windowPixels;
    paint->hdc = hdc;
    // The whole surface is reported as needing paint; no smaller update area is tracked.
    paint->rcPaint = RECT{0, 0, pixels.width, pixels.height};
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    // The DC is released like one from GetDC, so the release hook runs here as well.
    return ReleaseDC(hwnd, paint->hdc) ? TRUE : FALSE;
}

HDC CreateCompatibleDC(HDC hdc) {
    // A null DC is fine, but a nonzero handle must be live. Beyond that check the given DC has no
    // influence on the new one.
    if (hdc && !FindDc(hdc)) return 0;
    DeviceContext dc;
    dc.kind = DcKind::Memory;
    dc.bitmap = DefaultBitmap();
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    // Window and screen DCs are handed over with their own hwnd, which satisfies the match in
    // ReleaseDC and makes sure the surface is given back through the hook.
    if (dc->kind != DcKind::Memory) return ReleaseDC(dc->hwnd, hdc) ? TRUE : FALSE;
    ForgetDc(hdc);
    return TRUE;
}

HWND WindowFromDC(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    return dc && dc->kind == DcKind::Window ? dc->hwnd : 0;
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    switch (index) {
    case BITSPIXEL: {
        const PixelBuffer* target = Target(*dc);
        // The answer follows the selected bitmap, so a new memory DC reports 1 from the default
        // bitmap, while a screen DC without pixels reports 32.
        return target ? target->bpp : 32;
    }
    case PLANES:
        return 1;
    case HORZRES:
        return Tables().screenWidth;
    case VERTRES:
        return Tables().screenHeight;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default:
        return 0;
    }
}

HGDIOBJ GetStockObject(int index) {
    GdiTables& t = Tables();
    if (index < 0 || index >= static_cast<int>(std::size(t.stock))) return 0;
    // Each object is made on first request and its handle cached, so asking again returns the same
    // handle. Indexes with no case below return 0 and leave their slot empty.
    if (!t.stock[index]) {
        switch (index) {
        case WHITE_BRUSH:
            t.stock[index] = StockBrush(RGB(255, 255, 255), false);
            break;
        case LTGRAY_BRUSH:
            t.stock[index] = StockBrush(RGB(192, 192, 192), false);
            break;
        case GRAY_BRUSH:
            t.stock[index] = StockBrush(RGB(128, 128, 128), false);
            break;
        case DKGRAY_BRUSH:
            t.stock[index] = StockBrush(RGB(64, 64, 64), false);
            break;
        case BLACK_BRUSH:
            t.stock[index] = StockBrush(RGB(0, 0, 0), false);
            break;
        case NULL_BRUSH:
            t.stock[index] = StockBrush(0, true);
            break;
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT: {
            GdiObject o;
            o.kind = ObjectKind::Font;
            o.stock = true;
            o.font.height = index == SYSTEM_FONT ? 16 : -11;
            o.font.weight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
            o.font.face = "MS Sans Serif";
            t.stock[index] = AddObject(std::move(o));
            break;
        }
        default:
            return 0;
        }
    }
    return t.stock[index];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = FindDc(hdc);
    GdiObject* o = FindObject(object);
    if (!dc || !o) return 0;
    switch (o->kind) {
    case ObjectKind::Bitmap: {
        if (dc->kind != DcKind::Memory) return 0;
        // Selecting the current bitmap again changes nothing and returns it as the previous one.
        if (dc->bitmap == object) return object;
        // A bitmap belongs to at most one memory DC at a time, so it must be deselected elsewhere
        // first. Stock bitmaps are exempt because they are shared.
        if (!o->stock && o->bitmap.selectedInto && o->bitmap.selectedInto != hdc) return 0;
        const HBITMAP previous = dc->bitmap;
        // The old bitmap is let go before the new one is claimed, so the caller can delete it or
        // select it elsewhere straight away.
        if (GdiObject* old = FindObject(previous, ObjectKind::Bitmap); old && !old->stock)
            old->bitmap.selectedInto = 0;
        if (!o->stock) o->bitmap.selectedInto = hdc;
        dc->bitmap = object;
        return previous;
    }
    case ObjectKind::Brush: {
        const HBRUSH previous = dc->brush;
        dc->brush = object;
        return previous;
    }
    case ObjectKind::Font: {
        const HFONT previous = dc->font;
        dc->font = object;
        return previous;
    }
    case ObjectKind::Region:
        // A region yields the result code of SelectClipRgn in place of a handle, so this value
        // must not be selected back to restore the earlier clip.
        return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind) {
    const DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    switch (kind) {
    case OBJ_BITMAP:
        return dc->bitmap;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_FONT:
        return dc->font;
    default:
        return 0;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = FindObject(object);
    if (!o) return FALSE;
    // Reported as success although nothing is erased, so code that deletes whatever it holds can
    // treat stock handles like its own.
    if (o->stock) return TRUE;
    // An object still selected is kept and FALSE returned, since a DC would otherwise hold a
    // handle that no longer resolves. Callers must select something else first.
    if (o->kind == ObjectKind::Bitmap ? o->bitmap.selectedInto != 0 : ObjectSelectedAnywhere(object))
        return FALSE;
    Tables().objects.erase(object);
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
    // Only bitmaps are described; a brush, font or region gives 0, the same as an unknown handle.
    GdiObject* o = FindObject(object, ObjectKind::Bitmap);
    if (!o) return 0;
    const Bitmap& b = o->bitmap;
    const bool dib = b.dibSection;
    // A null buffer asks for the size needed, which is larger for a DIB section than for a plain
    // bitmap.
    if (!out) return dib ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    DIBSECTION ds;
    ds.dsBm.bmWidth = b.pixels.width;
    ds.dsBm.bmHeight = b.pixels.height;
    ds.dsBm.bmBitsPixel = static_cast<WORD>(b.pixels.bpp);
    // Plain bitmaps report rows rounded up to 16 bits, whatever stride is used inside. A width of
    // 3 at 24 bits is 72 bits, which gives 10 bytes.
    ds.dsBm.bmWidthBytes = dib ? b.pixels.strideBytes : ((b.pixels.width * b.pixels.bpp + 15) / 16) * 2;
    // Only DIB sections reveal their pixel address; for plain bitmaps the field is null.
    ds.dsBm.bmBits = dib ? b.pixels.bits : nullptr;
    // A DIB section queried with room for just a BITMAP falls through to the short form below, so
    // callers should check the size returned.
    if (dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
        ds.dsBmih.biWidth = b.pixels.width;
        // A negative height marks top-down rows, the same convention DescribeDib reads.
        ds.dsBmih.biHeight = b.pixels.topDown ? -b.pixels.height : b.pixels.height;
        ds.dsBmih.biBitCount = static_cast<WORD>(b.pixels.bpp);
        ds.dsBmih.biSizeImage =
            static_cast<DWORD>(b.pixels.strideBytes) * static_cast<DWORD>(b.pixels.height);
        ds.dsBmih.biClrUsed = static_cast<DWORD>(b.pixels.palette.size());
        std::memcpy(out, &ds, sizeof ds);
        return static_cast<int>(sizeof(DIBSECTION));
    }
    std::memcpy(out, &ds.dsBm, sizeof(BITMAP));
    return static_cast<int>(sizeof(BITMAP));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = hdc ? FindDc(hdc) : nullptr;
    if ((hdc && !dc) || width < 0 || height < 0) return 0;
    bool mono = false;
    // A memory DC passes on whether its selected bitmap is mono. One that still holds the default
    // bitmap therefore yields a 1-bit bitmap; to get colour, pass a window or screen DC, or null.
    if (dc && dc->kind == DcKind::Memory)
        if (const PixelBuffer* target = Target(*dc)) mono = target->mono();
    // An empty size still gives a usable handle, to a 1 by 1 mono bitmap.
    if (width == 0 || height == 0) {
        width = height = 1;
        mono = true;
    }
    GdiObject o;
    o.kind = ObjectKind::Bitmap;
    if (!Allocate(o.bitmap.pixels, width, height, mono ? 1 : 32, true)) return 0;
    return AddObject(std::move(o));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || width < 0 || height < 0) return 0;
    const int bpp = static_cast<int>(bitsPerPixel);
    // 4 bits per pixel is refused here, although DIB sections accept it.
    if (bpp != 1 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    GdiObject o;
    o.kind = ObjectKind::Bitmap;
    if (width == 0 || height == 0) {
        if (!Allocate(o.bitmap.pixels, 1, 1, 1, true)) return 0;
        return AddObject(std::move(o));
    }
    PixelBuffer& p = o.bitmap.pixels;
    if (!Allocate(p, width, height, bpp, true)) return 0;
    if (bits) {
        // Device-dependent rows are padded to 16 bits, not 32.
        const int sourceStride = ((width * bpp + 15) / 16) * 2;
        const auto* source = static_cast<const std::uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(p.row(y), source + static_cast<std::ptrdiff_t>(y) * sourceStride,
                        static_cast<std::size_t>(sourceStride));
    }
    return AddObject(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiObject o;
    o.kind = ObjectKind::Brush;
    // Only the three colour bytes are kept; flags in the top byte are dropped.
    o.brush.colour = colour & 0xFFFFFF;
    return AddObject(std::move(o));
}

HFONT CreateFontA(int height, int width, int /*escapement*/, int /*orientation*/, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD /*charSet*/, DWORD /*outPrecision*/,
                  DWORD /*clipPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/,
                  const char* faceName) {
    GdiObject o;
    o.kind = ObjectKind::Font;
    o.font.height = height;
    // The sign of the width is discarded, and a weight of zero or less becomes normal. The unnamed
    // parameters have no effect on the font.
    o.font.width = width < 0 ? -width : width;
    o.font.weight = weight <= 0 ? FW_NORMAL : weight;
    o.font.italic = italic != 0;
    o.font.underline = underline != 0;
    o.font.strikeOut = strikeOut != 0;
    // A null name is stored as an empty one, so code using the font never meets a null pointer.
    o.font.face = faceName ? faceName : "";
    return AddObject(std::move(o));
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->textColour;
    // With the top byte cleared, a colour stored here can never equal CLR_INVALID, which keeps a
    // later return value distinct from failure. SetBkColor relies on the same mask.
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    return dc ? dc->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    return dc ? dc->bkColour : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDc(hdc);
    // Unknown modes are refused without touching the DC. Both valid modes are nonzero, so 0
    // clearly means failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int GetBkMode(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    return dc ? dc->bkMode : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDc(hdc);
    // The check relies on the modes being consecutive numbers from BLACKONWHITE to HALFTONE;
    // values outside leave the current mode alone.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    return dc ? dc->stretchMode : 0;
}
