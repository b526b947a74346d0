/*
 * Turns seeds into grain and colours, and text into blended pixels, for the painters that draw on
 * a Canvas. Noise depends only on its arguments, so equal seeds repeat a picture's grain exactly.
 * Text and Fitted both measure through Fonts, so a size chosen by one holds when the other draws
 * it.
 */
#include "tools/content/picture_canvas.hpp"

#include <algorithm>

#include "platform/winapi/desktop_session.hpp"
#include "tools/content/seeded_hash.hpp"

namespace vx::content::paint {

// Hashes the four lattice corners around the pixel and blends them with eased weights, so
// neighbouring cells meet without a crease. Needs `cell` above zero and coordinates from zero up,
// since division and remainder truncate toward zero.
double Noise(std::uint32_t seed, int x, int y, int cell) {
    const int cx = x / cell, cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
    auto at = [&](int i, int j) {
        // Unsigned so the lattice hash wraps instead of overflowing.
        const auto u = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
        return static_cast<double>(Mix(seed ^ u) & 0xFFFF) / 65535.0;
    };
    auto ease = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = ease(fx), sy = ease(fy);
    const double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
}

double Grain(std::uint32_t seed, int x, int y) {
    return 0.6 * Noise(seed, x, y, 32) + 0.4 * Noise(seed + 7, x, y, 8);
}

Rgb HashColour(std::uint32_t seed, double low, double high) {
    auto c = [&](int shift) {
        return low + (high - low) * static_cast<double>((seed >> shift) & 255) / 255.0;
    };
    return {c(0), c(8), c(16)};
}

gdi::TextRenderer& Fonts() {
    // The comma expression makes the screen query run once, before the renderer is first handed
    // out.
    static const bool ready = (winapi::PrimaryScreenFacts(), true);
    (void)ready;
    return gdi::DefaultTextRenderer();
}

gdi::FontRequest Font(int pixels, bool bold, const char* face) {
    gdi::FontRequest font;
    font.height = -pixels;
    font.weight = bold ? 700 : 400;
    font.face = face;
    return font;
}

gdi::FontRequest Fitted(const std::string& text, int largest, int width, bool bold, const char* face) {
    // Sizes down to 8 are measured; 7 is returned unmeasured, so a very long text can still exceed
    // `width`.
    for (int size = largest; size > 7; --size) {
        SIZE extent{};
        if (Fonts().Extent(Font(size, bold, face), text, extent) && extent.cx <= width)
            return Font(size, bold, face);
    }
    return Font(7, bold, face);
}

void Text(Canvas& canvas, const std::string& text, const gdi::FontRequest& font, int cx, int cy, Rgb colour,
          bool shadow) {
    if (text.empty()) return;
    gdi::GlyphMask mask;
    SIZE extent{};
    if (!Fonts().Extent(font, text, extent) || !Fonts().Render(font, text, mask)) return;
    const int x0 = cx - extent.cx / 2 + mask.left, y0 = cy - extent.cy / 2 + mask.top;
    auto paint = [&](int dx, int dy, Rgb c) {
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const std::uint8_t a = mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
                canvas.Blend(x0 + x + dx, y0 + y + dy, c, a / 255.0);
            }
    };
    // The shadow goes first, one pixel down and right, so the letters cover it where they overlap.
    if (shadow) paint(1, 1, {10, 8, 6});
    paint(0, 0, colour);
}

} // namespace vx::content::paint
