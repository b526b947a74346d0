// Test canvases: a memory DC with a DIB section selected, pixels readable as 0x00RRGGBB.
#pragma once

#include "platform/winapi/gdi.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vxtest {

// The braces zero the fields not set here. The height is passed on with its sign, and a negative
// one asks for a top-down bitmap.
inline BITMAPINFO256 DibInfo(int width, int height, int bpp) {
    BITMAPINFO256 info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Owns a bitmap and the DC it is selected into. Drawing through dc() and access through at() work
// on the same memory, so a test can prepare and check pixels without further GDI calls.
class Canvas {
  public:
    // A 32-bit top-down canvas filled with `fill` (0x00RRGGBB).
    Canvas(int width, int height, std::uint32_t fill = 0) : width_(width), height_(height) {
        // The negated height puts row 0 first in memory, and 32-bit rows need no padding, so pixel
        // (x, y) sits at y * width + x.
        BITMAPINFO256 info = DibInfo(width, -height, 32);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(0, info.get(), DIB_RGB_COLORS, &bits, 0, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(0);
        old_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i)
            pixels_[i] = fill;
    }
    ~Canvas() {
        // The bitmap is swapped out before it is deleted, as a selected bitmap cannot be deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // A copy would release the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // The index is not checked: x and y must lie inside the canvas.
    std::uint32_t& at(int x, int y) { return pixels_[y * width_ + x]; }
    std::uint32_t at(int x, int y) const { return pixels_[y * width_ + x]; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Returns a copy, so later drawing does not change a row already taken.
    std::vector<std::uint32_t> row(int y) const { return {pixels_ + y * width_, pixels_ + (y + 1) * width_}; }

  private:
    int width_, height_;
    HBITMAP bitmap_ = 0;
    HDC dc_ = 0;
    HGDIOBJ old_ = 0;
    // The memory belongs to the bitmap and lasts until that is deleted.
    std::uint32_t* pixels_ = nullptr;
};

// A memory DC holding a monochrome bitmap made from rows of '0'/'1' characters.
class MonoCanvas {
  public:
    // Needs at least one row; the first sets the width, and the others must be at least as long.
    explicit MonoCanvas(const std::vector<const char*>& rows) {
        const int width = static_cast<int>(std::strlen(rows[0]));
        const int height = static_cast<int>(rows.size());
        // CreateBitmap expects rows padded to 16 bits: a width of 4 takes 2 bytes, a width of 17
        // takes 4.
        const int stride = ((width + 15) / 16) * 2;
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * height), 0);
        // The leftmost pixel is the highest bit of its byte, so "1001" is stored as 0x90.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rows[static_cast<std::size_t>(y)][x] == '1')
                    bits[static_cast<std::size_t>(y * stride + x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
        bitmap_ = CreateBitmap(width, height, 1, 1, bits.data());
        dc_ = CreateCompatibleDC(0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MonoCanvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    MonoCanvas(const MonoCanvas&) = delete;
    MonoCanvas& operator=(const MonoCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // '1' for a white (set) pixel, '0' for black.
    char at(int x, int y) const { return GetPixel(dc_, x, y) == RGB(255, 255, 255) ? '1' : '0'; }

  private:
    HBITMAP bitmap_ = 0;
    HDC dc_ = 0;
    HGDIOBJ old_ = 0;
};

} // namespace vxtest
