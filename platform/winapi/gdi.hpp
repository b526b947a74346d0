// GDI of the window layer: device contexts over 32-bit surfaces and memory bitmaps, one
// process-wide table of GDI objects (bitmaps, brushes, fonts, regions) shared by the client
// and the renderer, blits with raster operations, stretching, regions and text.
// Colours in surfaces are 0x00RRGGBB; COLORREF values are 0x00BBGGRR as in Win32.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using HPALETTE = std::uint32_t;

// ---- Window surfaces ---------------------------------------------------------------------
// A window lends its backing image to GetDC/BeginPaint through these hooks (the forms layer
// installs them). Every GetDC/BeginPaint of a window calls acquire once and its ReleaseDC/
// EndPaint/DeleteDC calls release once, with changed = true when anything was drawn. Without
// hooks, or when acquire gives no pixels, no window DC is made (and release is not called).
// The pixels stay valid until the matching release.

struct GdiSurface {
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr; // 0x00RRGGBB, top-down
    int stride = 0;                  // pixels per row
};

struct WindowSurfaceHooks {
    GdiSurface (*acquire)(HWND) = nullptr;
    void (*release)(HWND, bool changed) = nullptr;
};

// Installs (or, with empty hooks, removes) the window surface hooks.
void SetWindowSurfaceHooks(const WindowSurfaceHooks& hooks);

// Size the screen DC reports (HORZRES/VERTRES); the forms layer sets the real one.
void SetGdiScreenSize(int width, int height);

// ---- Structures --------------------------------------------------------------------------

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: top-down rows
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The colour table follows the header; callers allocate room for as many entries as they pass.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A header with room for a full 256-entry colour table.
struct BITMAPINFO256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {0, 0, 0};
    std::uint32_t dshSection = 0;
    DWORD dsOffset = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = 0x1F;
    BYTE tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

// ---- Constants ---------------------------------------------------------------------------

// Raster operations (ternary codes; any of the 256 codes works in BitBlt/StretchBlt/PatBlt).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int RASTERCAPS = 38;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;

constexpr int GDI_ERROR = -1;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Device contexts ---------------------------------------------------------------------

// A DC drawing into the window's surface; GetDC(0) gives the screen DC (no pixels of its own).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A memory DC with a 1x1 monochrome bitmap selected, as in Win32.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// The window a DC draws into; 0 for memory and screen DCs.
HWND WindowFromDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// Selects a bitmap, brush, font or region (as clip) and returns the previous object of that
// kind (for a region: the region kind). A bitmap can be selected into one memory DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Refused (FALSE) while the object is selected into a DC; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// Fills a BITMAP (or DIBSECTION for a DIB section when size allows); returns bytes written.
int GetObjectA(HGDIOBJ object, int size, void* out);
HGDIOBJ GetCurrentObject(HDC hdc, UINT kind);

// ---- Bitmaps -----------------------------------------------------------------------------

// A 32-bit bitmap, or a monochrome one when the DC is a memory DC holding a monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// planes 1, bits 1 or 32; `bits` (optional) holds rows padded to 16 bits, as in Win32.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A DIB section of 1, 4, 8, 16 (5-5-5), 24 or 32 bits whose pixels the caller reads and
// writes through *bits; the layout is the header's (bottom-up unless the height is negative).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, std::uint32_t section,
                         DWORD offset);
// Reads rows of a bitmap as a DIB of the header's format. With bits null, fills in the header
// (size, depth, image size) and the colour table. Returns the rows copied.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// Stretches a rectangle of a DIB in memory onto the DC; ySrc counts from the bottom for a
// bottom-up DIB, as in Win32. Returns the rows drawn, or GDI_ERROR.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
// Copies a DIB in memory onto the DC pixel for pixel, scan lines startScan..startScan+lines-1
// of it held in `bits`; ySrc counts from the bottom for a bottom-up DIB, as in Win32. Returns
// the scan lines set, or 0.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours);
// The fixed 256-colour system palette (black at 0, white at 255, the colour cube between).
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

// ---- Blits and pixels --------------------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Negative widths or heights mirror. COLORONCOLOR picks pixels, HALFTONE averages areas,
// BLACKONWHITE/WHITEONBLACK combine dropped pixels with AND/OR.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);

// ---- Brushes -----------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);

// ---- Regions -----------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// The pixels of a bitmap whose colour differs from `transparent` (for a 1-bit mask drawn
// 0 opaque / 1 transparent, pass white). Not a Win32 call; shaped windows and masks use it.
HRGN CreateRgnFromBitmap(HBITMAP bitmap, COLORREF transparent);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
// The DC keeps a copy; a null region removes the clip. Returns the region kind.
int SelectClipRgn(HDC hdc, HRGN region);
// Copies the DC's clip into `region`: 1 when there is one, 0 when none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

// ---- Text --------------------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
// Arial and MS Sans Serif map to Liberation Sans, Courier New to Liberation Mono, Times New
// Roman to Liberation Serif. A negative height is the character height, a positive one the cell.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);
// Texts are Windows-1252 bytes; (x, y) is the top-left of the text cell.
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);
