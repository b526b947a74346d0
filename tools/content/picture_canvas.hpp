// The content tool's drawing surface and lettering, shared by its picture families (interface
// pictures, place scenes): colours, a canvas of 0x00RRGGBB pixels, grain and text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winapi/gdi_text.hpp"

namespace vx::content::paint {

struct Rgb {
    double r, g, b;
};

inline Rgb Mixed(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scaled(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Smooth value noise, 0 .. 1, over a lattice of `cell` pixels.
double Noise(std::uint32_t seed, int x, int y, int cell);
double Grain(std::uint32_t seed, int x, int y);
// A colour whose channels lie between `low` and `high`, picked by the seed's bytes.
Rgb HashColour(std::uint32_t seed, double low, double high);

class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
        pixels_[Index(x, y)] = channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    }
    Rgb Get(int x, int y) const {
        const std::uint32_t v = pixels_[Index(x, y)];
        return {static_cast<double>(v >> 16 & 255), static_cast<double>(v >> 8 & 255),
                static_cast<double>(v & 255)};
    }
    void Blend(int x, int y, Rgb c, double alpha) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
        Set(x, y, Mixed(Get(x, y), c, std::min(alpha, 1.0)));
    }
    void Fill(int left, int top, int right, int bottom, Rgb c) {
        for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width_); ++x)
                Set(x, y, c);
    }
    // A stone-like face: the colour shaded by grain, darker toward the bottom.
    void Stone(int left, int top, int right, int bottom, Rgb c, std::uint32_t seed, double depth = 0.25) {
        for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
                const double fall = 1.0 - depth * (y - top) / std::max(1, bottom - top);
                Set(x, y, Scaled(c, fall * (0.8 + 0.35 * Grain(seed, x, y))));
            }
    }
    // Raised (or sunken) edges `size` pixels wide: light on the top and left.
    void Bevel(int left, int top, int right, int bottom, int size, bool raised, double strength = 0.45) {
        for (int k = 0; k < size; ++k) {
            const double amount = strength * (1.0 - static_cast<double>(k) / size);
            const Rgb light{255, 240, 200}, dark{0, 0, 0};
            const Rgb first = raised ? light : dark, second = raised ? dark : light;
            for (int x = left + k; x < right - k; ++x) {
                Blend(x, top + k, first, amount);
                Blend(x, bottom - 1 - k, second, amount);
            }
            for (int y = top + k + 1; y < bottom - k - 1; ++y) {
                Blend(left + k, y, first, amount);
                Blend(right - 1 - k, y, second, amount);
            }
        }
    }
    void Frame(int left, int top, int right, int bottom, int size, Rgb c) {
        Fill(left, top, right, top + size, c);
        Fill(left, bottom - size, right, bottom, c);
        Fill(left, top, left + size, bottom, c);
        Fill(right - size, top, right, bottom, c);
    }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

inline constexpr Rgb kGold{222, 182, 92};
inline constexpr Rgb kBronze{150, 104, 54};
inline constexpr Rgb kSlate{58, 62, 78};
inline constexpr Rgb kInk{32, 22, 12};

// The text engine needs the toolkit's application; the content build runs it offscreen.
gdi::TextRenderer& Fonts();
gdi::FontRequest Font(int pixels, bool bold, const char* face = "Liberation Sans");
// The largest font from `largest` pixels down that fits `width`.
gdi::FontRequest Fitted(const std::string& text, int largest, int width, bool bold,
                        const char* face = "Liberation Sans");
// Draws `text` centred on (cx, cy), with a one-pixel shadow when `shadow`.
void Text(Canvas& canvas, const std::string& text, const gdi::FontRequest& font, int cx, int cy, Rgb colour,
          bool shadow = true);

} // namespace vx::content::paint
