/*
 * Turns surfaces into GDI objects and moves pixels between device contexts and memory. A picture
 * becomes a bitmap by wrapping the rows of a new DIB section as a surface and letting ScaleInto
 * write into them; masks, screen shots and darkened areas work on such rows directly. DibHeader
 * and DibStride give one row layout to all of these: top row first, rows padded to 4 bytes. Two
 * scope guards put device contexts back. The exported functions run inside GuardExport on top of
 * the vxv functions, and drawing a texture needs a lookup installed beforehand.
 */
#include "view/imaging/gdi_output.hpp"

#include "platform/winapi/windows.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/library_frame.hpp"
#include "view/imaging/picture_loading.hpp"
#include "view/resources/path_utils.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vxv {
namespace {

// Returns the one stored pointer by reference, so that the setter and VXVRenderTexture share it
// without a global. It is null until a lookup is set.
TexturePictureLookup& TextureLookup() {
    static TexturePictureLookup lookup = nullptr;
    return lookup;
}

// The screen's DC for a call that was given none.
class DeviceContext {
  public:
    // owned_ is true only when GetDC was called here, so a DC passed in by the caller is never
    // released by the destructor.
    explicit DeviceContext(HDC given) : hdc_(given ? given : GetDC(0)), owned_(given == 0) {}
    ~DeviceContext() {
        if (owned_ && hdc_) ReleaseDC(0, hdc_);
    }
    // A copy would release the same DC a second time.
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    HDC get() const { return hdc_; }

  private:
    HDC hdc_;
    bool owned_;
};

// A memory DC with a bitmap selected, put back and deleted at the end.
class MemoryDC {
  public:
    MemoryDC(HDC like, HBITMAP bitmap) : hdc_(CreateCompatibleDC(like)) {
        // SelectObject returns what was selected before, which the destructor needs. If no DC
        // could be made, previous_ stays 0 and get() returns null.
        if (hdc_) previous_ = SelectObject(hdc_, bitmap);
    }
    ~MemoryDC() {
        if (!hdc_) return;
        // The old object goes back before the DC is deleted, because a bitmap still selected into
        // a DC cannot be deleted by its owner.
        SelectObject(hdc_, previous_);
        DeleteDC(hdc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return hdc_; }

  private:
    HDC hdc_;
    HGDIOBJ previous_ = 0;
};

// Rounds the bits up to whole bytes and those up to a multiple of 4, as DIB rows demand. 5 pixels
// of 24 bits are 15 bytes and give 16; 33 pixels of 1 bit are 5 bytes and give 8. The 64-bit
// parameters keep the product from overflowing.
std::uint32_t DibStride(std::int64_t width, std::int64_t bits) {
    return static_cast<std::uint32_t>(((width * bits + 7) / 8 + 3) & ~std::int64_t{3});
}

// Callers pass a positive height, which is negated here so that memory row 0 is the top one. The
// colour table is left for the caller to fill at 8 bits or less.
BITMAPINFO256 DibHeader(std::int32_t width, std::int32_t height, std::int32_t bits) {
    BITMAPINFO256 info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// In a palette surface the raw value is an index and the alpha is the fourth byte of its entry, so
// index 5 reads byte 23. Otherwise the alpha channel of the raw pixel is brought to 8 bits. `f`
// must be the parsed form of the surface's own code.
std::uint8_t AlphaOf(const ImageSurface& s, const PixelFormat& f, std::int32_t x, std::int32_t y) {
    const std::uint32_t raw = s.GetPixelRaw(x, y);
    if ((s.format & FormatPalette) && s.palette) return s.palette[4 * (raw & 0xff) + 3];
    return static_cast<std::uint8_t>(ConvertChannel(f.Alpha(), raw, kChannel8));
}

// With an item size of 1, fwrite counts bytes, so a short write shows up as a difference.
bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
    return std::fwrite(data, 1, size, file) == size;
}

// Low byte first, as BMP headers store numbers, whatever the byte order of the machine.
void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first again: 54 becomes 36 00 00 00 in hexadecimal.
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// Passing null goes back to the initial state, where VXVRenderTexture returns 0 for any index but
// 0.
void SetTexturePictureLookup(TexturePictureLookup lookup) {
    TextureLookup() = lookup;
}

// The table must have room for 256 entries, as all of them are written. Without a palette they
// stay black.
void PrepareGdiPalette(const ImageSurface& surface, RGBQUAD* table) {
    std::fill_n(table, 256, RGBQUAD{});
    if (!surface.palette) return;
    // The fourth byte is alpha only where the code says so; a BMP's palette keeps a
    // reserved 0 there, which must not darken the picture.
    const bool alpha = (surface.format & FormatAlpha) != 0;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* e = surface.palette + 4 * i;
        // With alpha 128 a blue of 200 becomes 200 * 128 / 255 = 100. Without an alpha flag the
        // factor is 255 and the bytes come out unchanged.
        const std::uint32_t a = alpha ? e[3] : 255;
        table[i].rgbBlue = static_cast<BYTE>(e[0] * a / 255);
        table[i].rgbGreen = static_cast<BYTE>(e[1] * a / 255);
        table[i].rgbRed = static_cast<BYTE>(e[2] * a / 255);
        table[i].rgbReserved = 0;
    }
}

// Without a DC the screen's is used for the call. The memory that `bits` receives belongs to the
// bitmap and goes away with it.
HBITMAP CreateDibSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, HDC hdc,
                         void** bits) {
    const DeviceContext dc(hdc);
    std::int32_t depth = bitsPerPixel;
    // GDI knows 16 as the only depth between 8 and 24, and reads it as 5-5-5 under BI_RGB. A
    // request for 15 bits therefore also gives 16.
    if (bitsPerPixel > 8 && bitsPerPixel < 24) depth = 16;
    BITMAPINFO256 info = DibHeader(width, height, depth);
    if (depth <= 8) {
        PALETTEENTRY system[256];
        GetSystemPaletteEntries(dc.get(), 0, 256, system);
        for (std::size_t i = 0; i < 256; ++i)
            info.bmiColors[i] = {system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
        // Set after the copy of the system palette, which would otherwise overwrite these two
        // entries.
        info.bmiColors[0] = {0, 0, 0, 0};
        info.bmiColors[255] = {255, 255, 255, 0};
    }
    return CreateDIBSection(dc.get(), info.get(), DIB_RGB_COLORS, bits, 0, 0);
}

HBITMAP CreateDibSectionLike(std::int32_t width, std::int32_t height, HBITMAP existing, HDC hdc,
                             void** bits) {
    BITMAP bm;
    // GetObjectA returns 0 for a handle that is no GDI object, and the call ends before `bm` is
    // read.
    if (!GetObjectA(existing, sizeof bm, &bm)) return 0;
    // One bad dimension replaces both: 0 by 50 asked of a 64 by 32 bitmap gives 64 by 32. The
    // height is made positive because DibHeader negates it.
    if (width <= 0 || height <= 0) {
        width = bm.bmWidth;
        height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
    if (bm.bmBitsPixel > 8) return CreateDibSection(width, height, bm.bmBitsPixel, hdc, bits);
    const DeviceContext dc(hdc);
    BITMAPINFO256 info = DibHeader(width, height, bm.bmBitsPixel);
    info.bmiHeader.biPlanes = bm.bmPlanes;
    {
        // A colour table can only be read through a DC that has the section selected. The block
        // lets go of `existing` before the new section is made.
        const MemoryDC memory(dc.get(), existing);
        GetDIBColorTable(memory.get(), 0, 256, info.bmiColors);
    }
    return CreateDIBSection(dc.get(), info.get(), DIB_RGB_COLORS, bits, 0, 0);
}

// The caller owns the returned bitmap. An empty surface gives null without a message, a failed
// section gives null after a box.
HBITMAP CreateBitmapFromSurface(const ImageSurface& surface, HDC hdc) {
    if (!surface.pixels || surface.width == 0 || surface.height == 0) return 0;
    const bool palette = (surface.format & FormatPalette) != 0;
    // The code and the bit count below must describe the same pixels, since GDI reads the rows by
    // `bits` and the surface code writes them by `code`. A 4-byte surface becomes 24 bits and
    // loses its alpha.
    const std::uint32_t code = palette                      ? kFormatPalette8
                               : surface.bytesPerPixel >= 3 ? kFormatBgr24
                                                            : kFormatBgr555;
    const std::int32_t bits = palette ? 8 : surface.bytesPerPixel >= 3 ? 24 : 16;
    const auto width = static_cast<std::int32_t>(surface.width),
               height = static_cast<std::int32_t>(surface.height);
    const DeviceContext dc(hdc);
    BITMAPINFO256 info = DibHeader(width, height, bits);
    info.bmiHeader.biSizeImage = static_cast<DWORD>(std::int64_t{bits} * width * height / 8);
    if (palette) PrepareGdiPalette(surface, info.bmiColors);
    void* rows = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc.get(), info.get(), DIB_RGB_COLORS, &rows, 0, 0);
    if (!bitmap || !rows) {
        SysterAdozeBox("CreateDIBSection failed:", static_cast<int>(GetLastError()));
        return 0;
    }
    ImageSurface section;
    // The wrapped surface does not own the rows, so its destructor leaves them to the bitmap. The
    // pitch has to be the padded DIB stride, or each row would start a little off from where GDI
    // looks for it.
    section.Wrap(static_cast<std::uint8_t*>(rows), surface.width, surface.height,
                 static_cast<std::int32_t>(DibStride(width, bits)), code);
    if (palette) section.SetPalette(surface.palette, surface.palette ? 256 : 0);
    // The sizes are equal, so nothing is resampled: compatible rows are copied and others
    // converted in place in the section's memory.
    surface.ScaleInto(section);
    return bitmap;
}

// Null stands for an opaque picture, an empty one, one without alpha and a failed section alike,
// so the result alone does not tell which it was.
HBITMAP CreateMaskFromSurface(const ImageSurface& surface, HDC hdc) {
    const bool palette = (surface.format & FormatPalette) && surface.palette;
    if (!palette && !(surface.format & FormatAlpha)) return 0;
    if (!surface.pixels || surface.width == 0 || surface.height == 0) return 0;
    // Palette entries carry alpha only where the code says so (see PrepareGdiPalette).
    if (palette && !(surface.format & FormatAlpha)) return 0;
    const auto width = static_cast<std::int32_t>(surface.width),
               height = static_cast<std::int32_t>(surface.height);
    const DeviceContext dc(hdc);
    BITMAPINFO256 info = DibHeader(width, height, 1);
    info.bmiColors[0] = {0, 0, 0, 0};
    info.bmiColors[1] = {255, 255, 255, 0};
    void* rows = nullptr;
    const HBITMAP mask = CreateDIBSection(dc.get(), info.get(), DIB_RGB_COLORS, &rows, 0, 0);
    if (!mask || !rows) {
        SysterAdozeBox("CreateDIBSection failed:", static_cast<int>(GetLastError()));
        return 0;
    }
    PixelFormat format;
    PixelFormat::FromCode(surface.format, &format);
    const std::uint32_t stride = DibStride(width, 1);
    bool anyTransparent = false;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row =
            static_cast<std::uint8_t*>(rows) + std::size_t{stride} * static_cast<std::uint32_t>(y);
        // Starts with every pixel opaque and the padding cleared, so the loop only has to set
        // bits.
        std::memset(row, 0, stride);
        for (std::int32_t x = 0; x < width; ++x) {
            // Alpha 15 still counts as transparent and 16 as opaque, the same limit
            // PremultiplyAlpha applies to palette entries.
            if (AlphaOf(surface, format, x, y) > 15) continue;
            // The leftmost pixel of a byte is its highest bit: x = 10 falls in byte 1 with bit
            // 0x80 >> 2 = 0x20.
            row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            anyTransparent = true;
        }
    }
    // An all-zero mask would hide nothing, so it is deleted here and the caller gets null.
    if (!anyTransparent) {
        DeleteObject(mask);
        return 0;
    }
    return mask;
}

bool RenderTextureToDC(const ImageSurface& surface, HDC hdc) {
    if (!(GetDeviceCaps(hdc, RASTERCAPS) & RC_STRETCHDIB)) return false;
    if (!surface.pixels) return false;
    const bool palette = (surface.format & FormatPalette) != 0;
    ImageSurface copy;
    // StretchDIBits expects rows padded to 4 bytes with the top one first. A freshly created
    // surface is laid out that way, while the source may wrap a buffer of any pitch. Palette
    // pictures keep their indices and all others become 24-bit.
    if (palette ? !surface.CopyTo(copy) : !surface.ConvertInto(copy, kFormatBgr24)) return false;
    const auto width = static_cast<std::int32_t>(copy.width), height = static_cast<std::int32_t>(copy.height);
    BITMAPINFO256 info = DibHeader(width, height, palette ? 8 : 24);
    if (palette) PrepareGdiPalette(copy, info.bmiColors);
    const HWND window = WindowFromDC(hdc);
    // A DC without a window, such as a memory DC, has no client area to fill.
    if (!window) return false;
    RECT client;
    GetClientRect(window, &client);
    // HALFTONE averages source pixels when the picture shrinks. The DC is the caller's, so its old
    // mode is put back after the drawing.
    const int previous = SetStretchBltMode(hdc, HALFTONE);
    const int drawn =
        StretchDIBits(hdc, client.left, client.top, client.right - client.left, client.bottom - client.top, 0,
                      0, width, height, copy.Row(0), info.get(), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, previous);
    if (drawn == GDI_ERROR) return ErrorBox("StretchDIBits failed!");
    return true;
}

bool WriteScreenShotBmp(HDC hdc, const char* fileName) {
    if (!hdc || !fileName) return false;
    std::int32_t width, height;
    if (const HWND window = WindowFromDC(hdc)) {
        RECT client;
        GetClientRect(window, &client);
        width = client.right - client.left;
        height = client.bottom - client.top;
    } else {
        width = GetDeviceCaps(hdc, HORZRES);
        height = GetDeviceCaps(hdc, VERTRES);
    }
    void* rows = nullptr;
    const HBITMAP section = CreateDibSection(width, height, 24, hdc, &rows);
    if (!section || !rows) return false;
    {
        // The block ends the memory DC before the section is deleted further down, which would
        // fail while it is still selected.
        const MemoryDC memory(hdc, section);
        BitBlt(memory.get(), 0, 0, width, height, hdc, 0, 0, SRCCOPY);
    }
    const std::uint32_t stride = DibStride(width, 24);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> header;
    // 14 bytes of file header and 40 of info header. At 24 bits no colour table follows, so the
    // pixels start at 54. A 100 by 50 picture has a stride of 300, 15000 bytes of pixels and a
    // file size of 15054.
    header.reserve(54);
    header.push_back('B');
    header.push_back('M');
    PutU32(header, 54 + imageSize);
    PutU16(header, 0);
    PutU16(header, 0);
    PutU32(header, 54);
    PutU32(header, 40);
    PutU32(header, static_cast<std::uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, which is why the rows are
    // written in reverse below.
    PutU32(header, static_cast<std::uint32_t>(height));
    PutU16(header, 1);
    PutU16(header, 24);
    // In order: no compression, the pixel size, two resolutions and two colour counts.
    for (std::uint32_t v : {0u, imageSize, 0u, 0u, 0u, 0u})
        PutU32(header, v);

    const std::string path = ResolveExistingPath(fileName);
    bool written = false;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        written = WriteAll(file, header.data(), header.size());
        // Bottom row first; the section is top-down, and its rows are padded with zeros.
        for (std::int32_t y = height - 1; written && y >= 0; --y)
            written = WriteAll(file,
                               static_cast<const std::uint8_t*>(rows) +
                                   std::size_t{stride} * static_cast<std::uint32_t>(y),
                               stride);
        // fclose stands on the left so that it also runs after a failed write. It can fail by
        // itself when the last buffered bytes do not fit on the disk.
        written = std::fclose(file) == 0 && written;
        // Comes after the close, as Windows does not delete a file that is still open here.
        if (!written) std::remove(path.c_str());
    }
    DeleteObject(section);
    return written;
}

// Only the name is returned, without the folder, and no file is created. Gaps in the numbering are
// not filled.
std::string NextScreenShotName(const std::string& folder) {
    std::string pattern = folder;
    PathAddBackslash(pattern);
    pattern += "mss*.bmp";
    std::vector<std::string> names;
    PathFindFiles(pattern, names, false);
    int next = 0;
    for (const std::string& name : names) {
        const std::string title = PathGetTitle(name);
        // Skips the 3 letters and reads the digits: mss00007 gives 7 and so the next name is
        // mss00008.bmp. A title without digits counts as 0, which still moves the next number to
        // 1.
        const int number = title.size() > 3 ? std::atoi(title.c_str() + 3) : 0;
        next = std::max(next, number + 1);
    }
    return FormatString("mss%05d.bmp", next);
}

} // namespace vxv

using namespace vxv;

extern "C" {

// A null DC fails even for index 0, because it is tested first.
int VXVRenderTexture(HDC hdc, int textureIndex) {
    return GuardExport([&] {
        if (!hdc) return 0;
        if (textureIndex == 0) return 1;
        std::string name;
        const TexturePictureLookup lookup = TextureLookup();
        const TexturePicture found = lookup ? lookup(textureIndex, name) : TexturePicture::Missing;
        if (found == TexturePicture::Missing) return 0;
        if (found == TexturePicture::NoPicture) return 1;
        ImageSurface picture;
        // Both other answers have returned by now, so the lookup has reported a named picture.
        if (!LoadPictureByName(name, picture, Resources().textureFolders)) return 0;
        return RenderTextureToDC(picture, hdc) ? 1 : 0;
    });
}

HBITMAP VXVLoadBitmap(const char* name) {
    // The handle travels through GuardExport as an int and is cast back outside. The stated return
    // type gives the lambda one type for all its returns.
    return static_cast<HBITMAP>(GuardExport([&]() -> int {
        if (!name) return 0;
        ImageSurface picture;
        if (!LoadPictureByName(name, picture, Resources().bitmapFolders))
            return ErrorBox(FormatString("Cannot load bitmap %s!", name));
        const HBITMAP bitmap = CreateBitmapFromSurface(picture, 0);
        if (!bitmap) return ErrorBox(FormatString("Cannot create bitmap handle %s!", name));
        return static_cast<int>(bitmap);
    }));
}

int VXVFreeBitmap(HBITMAP bitmap) {
    return GuardExport([&] {
        BITMAP bm;
        // DeleteObject would also delete pens, brushes and other objects, so the handle is first
        // asked for its bitmap data.
        if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return 0;
        return DeleteObject(bitmap) ? 1 : 0;
    });
}

// Three exact amounts are served, all of which a float holds exactly, so comparing with == works.
// Another amount, or a flag other than 0, returns 0 with nothing drawn.
int VXVBlendArea(HDC hdc, int left, int top, int right, int bottom, int flag, float amount) {
    return GuardExport([&] {
        const int width = right - left, height = bottom - top;
        if (flag != 0) return 0;
        if (amount == 0.0f) return 1;
        if (amount == 1.0f) {
            PatBlt(hdc, left, top, width, height, BLACKNESS);
            return 1;
        }
        if (amount != 0.5f) return 0;
        void* rows = nullptr;
        const HBITMAP section = CreateDibSection(width, height, 24, hdc, &rows);
        if (!section || !rows) return 0;
        bool done = false;
        {
            const MemoryDC memory(hdc, section);
            if (memory.get() && BitBlt(memory.get(), 0, 0, width, height, hdc, left, top, SRCCOPY)) {
                const std::uint32_t stride = DibStride(width, 24);
                for (int y = 0; y < height; ++y) {
                    std::uint8_t* row = static_cast<std::uint8_t*>(rows) +
                                        std::size_t{stride} * static_cast<std::uint32_t>(y);
                    // The shift halves each colour byte, 201 to 100 for example. Counting width *
                    // 3 bytes leaves out the row padding.
                    for (int i = 0; i < width * 3; ++i)
                        row[i] = static_cast<std::uint8_t>(row[i] >> 1);
                }
                done = BitBlt(hdc, left, top, width, height, memory.get(), 0, 0, SRCCOPY) != FALSE;
            }
        }
        DeleteObject(section);
        return done ? 1 : 0;
    });
}

} // extern "C"
