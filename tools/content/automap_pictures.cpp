/*
 * Draws the automap's background and icon strip pixel by pixel and packs each into a PNG. Small
 * functions turn a position inside an icon into a colour, DrawIcon places the results on a Sheet,
 * and PngFile turns the finished pixels into bytes. WriteAutomapPictures asks for both pictures
 * and puts them on disk. Nothing is remembered between calls: the grain comes from hashing the
 * position with fixed seeds, so the pixels do not change from run to run.
 */
#include "tools/content/automap_pictures.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/content/seeded_hash.hpp"
#include "tools/content/source_tables.hpp"
#include "tools/generator/model_files.hpp"

namespace vx::content {
namespace {

using generator::Rgba;

// The most significant byte goes out first, because PNG stores its integers big-endian: 240
// becomes 00 00 00 F0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an offset, since the inserts below may reallocate the vector and leave a pointer
    // dangling.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the four type bytes and the data but not the length, hence the start at
    // typeAt and the size plus 4.
    PutU32(out,
           static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// A little grain so a tile does not look flat; the same for the same place.
std::uint8_t Shade(std::uint8_t c, int x, int y, std::uint32_t seed, int spread) {
    // The remainder stays below spread and half of spread is taken off, so a spread of 30 raises a
    // channel by at most 14. Callers pass one seed for red, green and blue, which shifts the three
    // together and keeps the hue close.
    const int v = c + static_cast<int>(Mix(seed ^ static_cast<std::uint32_t>(x * 131 + y * 7919)) % spread) -
                  spread / 2;
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

struct Sheet {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Sheet(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
    void Set(int x, int y, std::uint32_t v) {
        // Without the x test, a point at x equal to width would land at the start of the next row.
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y * width + x)] = v;
    }
};

// Icon n's pixels through `draw(x, y)` for x, y in 0..14.
template <class Draw> void DrawIcon(Sheet& sheet, int n, Draw draw) {
    // Icon 35 is column 3 of row 2, so its top left corner is at 45, 30.
    const int left = kAutomapIconSide * (n % 16), top = kAutomapIconSide * (n / 16);
    for (int y = 0; y < kAutomapIconSide; ++y)
        for (int x = 0; x < kAutomapIconSide; ++x)
            sheet.Set(left + x, top + y, draw(x, y));
}

// The party's arrow, pointing up before it is turned.
std::uint32_t Cursor(int side, int x, int y) {
    // u and v are the place in the upward arrow, with the tip at v = 0. For side 1 the column x =
    // 14 gives v = 0, so the tip lands on the right edge.
    int u = x, v = y;
    if (side == 1) u = y, v = 14 - x; // +x: pointing right
    if (side == 2) v = 14 - y;        // -z: pointing down
    if (side == 3) u = y, v = x;      // -x: pointing left
    const int off = std::abs(u - 7);
    const bool head = v >= 1 && v <= 7 && off <= v - 1;
    const bool shaft = v > 7 && v <= 13 && off <= 1;
    if (head || shaft) return Rgba(250, 220, 60);
    // Tested after the yellow fill, so the dark colour shows only where the rim reaches past it,
    // as an outline.
    const bool rim = v >= 0 && v <= 8 && off <= v && !(v > 7 && off > 2);
    if (rim || (v > 7 && v <= 14 && off <= 2)) return Rgba(60, 30, 0);
    return Rgba(0, 0, 0, 0);
}

// Object signs: stairs, pillar, box, chest, door, fountain, altar, statue, well, torch,
// portal, marker.
std::uint32_t ObjectSign(int kind, int x, int y) {
    const int dx = x - 7, dy = y - 7;
    const double d = std::hypot(dx, dy);
    bool ink = false;
    // The same remainder picks the shape here and the colour in kColours, so cases and colours
    // must be reordered together.
    switch (kind % 12) {
    case 0:
        // Rows 3, 6, 9 and 12 are drawn from x = 2, 4, 6 and 8, all ending at 12, which makes the
        // steps.
        ink = (y >= 3 && y <= 12) && ((y - 3) % 3 == 0) && x >= 2 + (y - 3) / 3 * 2 && x <= 12;
        break;
    case 1:
        ink = d <= 4.5;
        break;
    case 2:
        ink = x >= 3 && x <= 11 && y >= 5 && y <= 11;
        break;
    case 3:
        ink = (x >= 2 && x <= 12 && y >= 6 && y <= 12) || (x >= 3 && x <= 11 && y == 4);
        break;
    case 4:
        ink = x >= 4 && x <= 10 && y >= 2 && y <= 13 && !(x > 5 && x < 9 && y > 3);
        break;
    case 5:
        ink = std::abs(d - 4.5) < 1.2 || d < 1.5;
        break;
    case 6:
        ink = (y >= 6 && y <= 8 && x >= 2 && x <= 12) || (x >= 6 && x <= 8 && y >= 2 && y <= 12);
        break;
    case 7:
        ink = d <= 2.5 || (x >= 6 && x <= 8 && y >= 7 && y <= 13);
        break;
    case 8:
        ink = std::abs(d - 5) < 1.0;
        break;
    case 9:
        ink = (x >= 6 && x <= 8 && y >= 6 && y <= 13) || (d < 3 && y < 7);
        break;
    case 10:
        ink = std::abs(d - 5.5) < 1.0 || std::abs(d - 2.5) < 1.0;
        break;
    default:
        ink = std::abs(dx) == std::abs(dy) && d < 6;
        break;
    }
    if (!ink) return Rgba(0, 0, 0, 0);
    static constexpr std::uint32_t kColours[] = {Rgba(230, 230, 230), Rgba(200, 200, 210), Rgba(200, 150, 80),
                                                 Rgba(230, 190, 60),  Rgba(170, 110, 50),  Rgba(90, 170, 240),
                                                 Rgba(240, 240, 200), Rgba(210, 210, 210), Rgba(80, 140, 220),
                                                 Rgba(250, 150, 40),  Rgba(200, 90, 240),  Rgba(250, 60, 60)};
    return kColours[kind % 12];
}

// Wall bands: a colour per wall look (stone, door, secret door, water's edge, lava's edge,
// black stone, iron, wood).
std::uint32_t WallBand(int look, int x, int y) {
    static constexpr std::uint8_t kLooks[8][3] = {{210, 200, 180}, {170, 110, 50}, {150, 150, 150},
                                                  {80, 140, 220},  {240, 110, 30}, {90, 90, 100},
                                                  {170, 180, 200}, {150, 100, 60}};
    const auto* c = kLooks[look % 8];
    if (look % 8 == 2 && (x + y) % 3 == 0) return Rgba(60, 60, 60); // a secret door shows dotted
    return Rgba(Shade(c[0], x, y, static_cast<std::uint32_t>(look), 30),
                Shade(c[1], x, y, static_cast<std::uint32_t>(look), 30),
                Shade(c[2], x, y, static_cast<std::uint32_t>(look), 30));
}

// Floors: stone slabs, water, lava, black stone, grass, sand, wood, each in a few shades.
std::uint32_t Floor(int n, int x, int y) {
    static constexpr std::uint8_t kFloors[8][3] = {{120, 115, 105}, {40, 80, 150},  {200, 80, 20},
                                                   {60, 60, 70},    {70, 110, 50},  {190, 170, 110},
                                                   {130, 90, 50},   {100, 100, 120}};
    const auto* c = kFloors[n % 8];
    // n % 8 picks the material and n / 8 the darkness, in four steps from 1.0 down to 0.82. Floors
    // 32 to 47 return to the first two steps and differ from 0 to 15 only in the grain's seed.
    const double shade = 1.0 - 0.06 * ((n / 8) % 4);
    const bool joint = n % 8 == 0 && (x == 0 || y == 0 || x == 7);
    auto ch = [&](std::uint8_t v) {
        return Shade(static_cast<std::uint8_t>(v * shade * (joint ? 0.7 : 1.0)), x, y,
                     static_cast<std::uint32_t>(n), 24);
    };
    return Rgba(ch(c[0]), ch(c[1]), ch(c[2]));
}

} // namespace

std::vector<std::uint8_t> PngFile(int width, int height, const std::vector<std::uint32_t>& rgba) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter byte, so a row of 240 pixels takes 961 bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = rgba[static_cast<std::size_t>(y * width + x)];
            for (int k = 0; k < 4; ++k)
                raw.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        }
    }
    // compressBound gives the worst case. compress2 then overwrites packedSize with the real
    // length, which the resize below uses to drop the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw ContentError("a PNG picture could not be packed");
    packed.resize(packedSize);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filter 0, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> AutomapBackground() {
    Sheet sheet(240, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) {
            // Tile 0: dark parchment of the unknown; tile 1: the explored floor's paler ground.
            const bool explored = x >= 120;
            const std::uint8_t r = explored ? 96 : 34, g = explored ? 88 : 30, b = explored ? 74 : 28;
            sheet.Set(x, y, Rgba(Shade(r, x, y, 11, 14), Shade(g, x, y, 11, 14), Shade(b, x, y, 11, 14)));
        }
    return PngFile(sheet.width, sheet.height, sheet.pixels);
}

std::vector<std::uint8_t> AutomapIcons() {
    const int rows = (kAutomapIconCount + 15) / 16;
    Sheet sheet(16 * kAutomapIconSide, rows * kAutomapIconSide);
    for (int n = 0; n < kAutomapIconCount; ++n) {
        // The ranges follow the icon numbering in the header. Both icons of a wall pair get one
        // look: 16 and 17 give 0, 30 and 31 give 7. Icon 64 is drawn as floor 0, so it matches
        // icon 32 down to the grain.
        if (n < 4)
            DrawIcon(sheet, n, [&](int x, int y) { return Cursor(n, x, y); });
        else if (n < 16)
            DrawIcon(sheet, n, [&](int x, int y) { return ObjectSign(n - 4, x, y); });
        else if (n < 32)
            DrawIcon(sheet, n, [&](int x, int y) { return WallBand((n - 16) / 2, x, y); });
        else
            DrawIcon(sheet, n, [&](int x, int y) { return Floor(n == 64 ? 0 : n - 32, x, y); });
    }
    return PngFile(sheet.width, sheet.height, sheet.pixels);
}

void WriteAutomapPictures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Both pictures are complete before the first file is opened, so a packing error leaves
    // existing files untouched.
    for (const auto& [name, bytes] :
         {std::pair{kAutomapBackground, AutomapBackground()}, std::pair{kAutomapIcons, AutomapIcons()}}) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that could not be opened fails this test too, since the write does not clear
        // its error state.
        if (!out) throw ContentError("writing " + (folder / name).string() + " failed");
    }
}

} // namespace vx::content
