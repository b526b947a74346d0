// What the library puts into device contexts without the graph driver: DIB
// sections, GDI bitmaps and transparency masks made from surfaces, a picture
// stretched into a window, the darkening of a screen area and the screen-shot
// files. Bitmaps are handles of the platform layer's bitmap table, shared with the
// client, which owns what it is handed and frees it (DeleteObject or VXVFreeBitmap).
#pragma once

#include "platform/winapi/gdi.hpp"
#include "view/imaging/image_surface.hpp"

#include <cstdint>
#include <string>

namespace vxv {

// A top-down DIB section: 8 bits or less with the system palette (black first,
// white last), 9 to 23 bits as 16-bit 5-5-5, 24 and above as asked. `bits` (when
// given) receives the rows.
HBITMAP CreateDibSection(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, HDC hdc,
                         void** bits = nullptr);
// Like an existing bitmap (its depth; at 8 bits or less its colour table); a size
// that is not positive takes the bitmap's own.
HBITMAP CreateDibSectionLike(std::int32_t width, std::int32_t height, HBITMAP existing, HDC hdc,
                             void** bits = nullptr);
// 8 bits with the surface's palette, 24 bits for 3 or more bytes a pixel, else 16.
HBITMAP CreateBitmapFromSurface(const ImageSurface& surface, HDC hdc);
// A 1-bit mask, 0 where the surface is opaque (alpha above 15) and 1 where it is
// transparent; null when the surface has no alpha or is opaque everywhere.
HBITMAP CreateMaskFromSurface(const ImageSurface& surface, HDC hdc);
// Stretches the picture over the whole client area of the DC's window.
bool RenderTextureToDC(const ImageSurface& surface, HDC hdc);
// The DC's window client area (the screen size for a DC without a window) as a
// 24-bit bottom-up BMP file. False when the picture cannot be taken or the file
// cannot be written (a partly written file is removed).
bool WriteScreenShotBmp(HDC hdc, const char* fileName);
// The next free "mss%05d.bmp" name in a folder ("" for the current one): one past
// the largest number found, 0 when there is none.
std::string NextScreenShotName(const std::string& folder = "");

// The palette of a palette surface as a DIB colour table: where the code carries
// alpha, entries below 255 are darkened by it; the fourth byte is 0.
void PrepareGdiPalette(const ImageSurface& surface, RGBQUAD* table);

// What VXVRenderTexture needs of the texture table: whether a texture is installed
// at the index and the name of its picture. The texture registry installs it;
// until then every index but 0 is missing.
enum class TexturePicture { Missing, NoPicture, Named };
using TexturePictureLookup = TexturePicture (*)(std::int32_t index, std::string& name);
void SetTexturePictureLookup(TexturePictureLookup lookup);

} // namespace vxv

extern "C" {

// Draws the picture of an installed texture over the DC's window; 1 also for
// index 0 (nothing drawn) and for a texture without a picture.
int VXVRenderTexture(HDC hdc, int textureIndex);
// A picture of the bitmap folders as a bitmap of the platform table, or 0.
HBITMAP VXVLoadBitmap(const char* name);
// Frees a bitmap handed out by the library; 1 when it was one.
int VXVFreeBitmap(HBITMAP bitmap);
// Darkens an area: amount 0 (nothing), 0.5 (halved) or 1 (black); flag must be 0.
int VXVBlendArea(HDC hdc, int left, int top, int right, int bottom, int flag, float amount);

} // extern "C"
