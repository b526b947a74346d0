// Pixel formats of the GDI layer: DIB row layouts, colour tables and raster operations.
#include "platform/winapi/gdi_state.hpp"

#include <array>
#include <climits>
#include <cstring>

namespace gdi {

namespace {

// Caps one pixel buffer at 1 GiB so a damaged header cannot ask for absurd memory.
constexpr std::int64_t kMaxBufferBytes = std::int64_t{1} << 30;

// Part of the key that decides whether NearestCache is still valid. It starts at 1 while the
// cache's own copy starts at 0, so the first look-up resets the cache before its zero-filled keys
// can be taken for stored black.
std::uint64_t g_paletteGeneration = 1;

// Nearest-colour look-ups into one colour table, cached between calls.
class NearestCache {
  public:
    // Returns the index of the table entry nearest to colour. The cache serves one table at a
    // time, recognised by data pointer, size and generation; a change in any of them empties it,
    // so alternating between two tables loses the cached results on each switch. Entries edited in
    // place keep pointer and size, which is why PaletteChanged has to be called after such an
    // edit.
    int find(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
        if (palette.data() != palette_ || palette.size() != size_ || generation_ != g_paletteGeneration) {
            palette_ = palette.data();
            size_ = palette.size();
            generation_ = g_paletteGeneration;
            // Marks each slot as empty. Callers pass colours masked to 24 bits, so no real key can
            // equal this value.
            keys_.fill(0xFFFFFFFF);
        }
        // Multiplicative hash: the product wraps at 32 bits and its top 12 bits pick one of the
        // 4096 slots, so colour 1 lands in slot 2531. The final mask relies on the slot count
        // being a power of two. Colours that share a slot simply overwrite each other.
        const std::size_t slot = ((colour * 2654435761u) >> 20) & (keys_.size() - 1);
        if (keys_[slot] == colour) return values_[slot];
        const int index = search(palette, colour);
        keys_[slot] = colour;
        // One byte per index is enough for tables of up to 256 entries.
        values_[slot] = static_cast<std::uint8_t>(index);
        return index;
    }

  private:
    // Scans the whole table for the smallest squared RGB distance and stops early on an exact
    // match. On a tie the lower index wins, because only a strictly smaller distance replaces the
    // best. An empty table gives 0.
    static int search(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
        int best = 0;
        long bestDistance = LONG_MAX;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const std::uint32_t p = palette[i];
            if (p == colour) return static_cast<int>(i);
            const long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((colour >> 16) & 0xFF);
            const long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((colour >> 8) & 0xFF);
            const long db = static_cast<long>(p & 0xFF) - static_cast<long>(colour & 0xFF);
            const long distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        return best;
    }

    const std::uint32_t* palette_ = nullptr;
    std::size_t size_ = 0;
    std::uint64_t generation_ = 0;
    std::array<std::uint32_t, 4096> keys_{};
    std::array<std::uint8_t, 4096> values_{};
};

NearestCache g_nearest;

// Pixel values beyond the end of the colour table read as black instead of indexing past it.
std::uint32_t PaletteColour(const PixelBuffer& b, unsigned index) {
    return index < b.palette.size() ? b.palette[index] : 0;
}

} // namespace

void PaletteChanged() {
    ++g_paletteGeneration;
}

int DibStride(int width, int bpp) {
    // The width cap keeps the result well inside an int: 2^24 pixels of 32 bits make 67108864
    // bytes.
    if (width <= 0 || width > (1 << 24)) return 0;
    const std::int64_t bitsPerRow = static_cast<std::int64_t>(width) * bpp;
    // Rounds the bits up to whole 32-bit words, then converts to bytes. A 24-bit row of 3 pixels
    // has 72 bits, which takes 3 words, or 12 bytes.
    return static_cast<int>(((bitsPerRow + 31) / 32) * 4);
}

bool Allocate(PixelBuffer& buffer, int width, int height, int bpp, bool topDown) {
    const int stride = DibStride(width, bpp);
    // All checks come before the first assignment, so a failed call leaves the buffer as it was.
    // The product is taken in 64 bits because stride times height can exceed an int.
    if (stride == 0 || height <= 0 || static_cast<std::int64_t>(stride) * height > kMaxBufferBytes)
        return false;
    buffer.width = width;
    buffer.height = height;
    buffer.bpp = bpp;
    buffer.strideBytes = stride;
    buffer.topDown = topDown;
    buffer.own.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    // Must follow the assign, which may move the storage.
    buffer.bits = buffer.own.data();
    if (bpp == 1)
        buffer.palette = MonoPalette();
    else if (bpp <= 8)
        buffer.palette = SystemPalette();
    else
        buffer.palette.clear();
    return true;
}

// A plain struct copy would duplicate the bits pointer and still refer to the source's pixels, so
// the fields are copied one by one and bits is set anew.
PixelBuffer CopyOf(const PixelBuffer& buffer) {
    PixelBuffer copy;
    copy.width = buffer.width;
    copy.height = buffer.height;
    copy.bpp = buffer.bpp;
    copy.strideBytes = buffer.strideBytes;
    copy.topDown = buffer.topDown;
    copy.palette = buffer.palette;
    // Reads through bits rather than own, since own does not hold the pixels when the memory is
    // lent. Rows are taken in memory order, which stays correct because topDown is copied too.
    copy.own.assign(buffer.bits,
                    buffer.bits + static_cast<std::ptrdiff_t>(buffer.strideBytes) * buffer.height);
    copy.bits = copy.own.data();
    return copy;
}

std::vector<std::uint32_t> MonoPalette() {
    return {0x000000, 0xFFFFFF};
}

std::vector<std::uint32_t> SystemPalette() {
    // Black first and white last, a 6x6x6 colour cube and a grey ramp between.
    std::vector<std::uint32_t> p;
    p.reserve(256);
    p.push_back(0x000000);
    static constexpr int kLevels[6] = {0, 51, 102, 153, 204, 255};
    for (int r : kLevels)
        for (int g : kLevels)
            for (int b : kLevels) {
                const std::uint32_t c = (static_cast<std::uint32_t>(r) << 16) |
                                        (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
                // Black and white are corners of the cube but already have fixed places at the two
                // ends, so skipping them leaves 214 colours here and 215 entries in total.
                if (c != 0x000000 && c != 0xFFFFFF) p.push_back(c);
            }
    while (p.size() < 255) {
        // Forty greys fill indices 215 to 254. The first is 1 * 255 / 42 = 6 and the last 40 * 255
        // / 42 = 242, so the ramp repeats neither black nor white.
        const auto v = static_cast<std::uint32_t>((p.size() - 214) * 255 / 42);
        p.push_back((v << 16) | (v << 8) | v);
    }
    p.push_back(0xFFFFFF);
    return p;
}

void ReadRow(const PixelBuffer& b, int x, int y, int count, std::uint32_t* out) {
    const std::uint8_t* row = b.row(y);
    switch (b.bpp) {
    case 32:
        for (int i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x + i) * 4, 4);
            // Drops the top byte so that colours compare equal whatever it holds.
            out[i] = v & 0xFFFFFF;
        }
        break;
    case 24:
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x + i) * 3;
            // Bytes are stored blue, green, red.
            out[i] =
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
        break;
    case 16:
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x + i) * 2;
            const unsigned v = p[0] | (p[1] << 8);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
            // Widens 5 bits to 8 by repeating the top bits in the low ones, so 31 becomes 255
            // rather than 248, and 16 becomes 132. Bit 15 of the pixel is ignored.
            out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((bl << 3) | (bl >> 2));
        }
        break;
    case 8:
        for (int i = 0; i < count; ++i)
            out[i] = PaletteColour(b, row[x + i]);
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            // The even pixel of each pair sits in the high four bits.
            const unsigned v = (px & 1) ? (row[px >> 1] & 0x0F) : (row[px >> 1] >> 4);
            out[i] = PaletteColour(b, v);
        }
        break;
    case 1:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            // The leftmost pixel is the top bit: pixel 10 is in byte 1, shifted down by 5.
            out[i] = PaletteColour(b, (row[px >> 3] >> (7 - (px & 7))) & 1);
        }
        break;
    default:
        // An unsupported depth reads as black, so out is always filled; WriteRow ignores such a
        // depth.
        std::memset(out, 0, static_cast<std::size_t>(count) * 4);
    }
}

void WriteRow(PixelBuffer& b, int x, int y, int count, const std::uint32_t* in) {
    std::uint8_t* row = b.row(y);
    switch (b.bpp) {
    case 32:
        for (int i = 0; i < count; ++i) {
            const std::uint32_t v = in[i] & 0xFFFFFF;
            std::memcpy(row + static_cast<std::ptrdiff_t>(x + i) * 4, &v, 4);
        }
        break;
    case 24:
        for (int i = 0; i < count; ++i) {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x + i) * 3;
            p[0] = static_cast<std::uint8_t>(in[i]);
            p[1] = static_cast<std::uint8_t>(in[i] >> 8);
            p[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        break;
    case 16:
        for (int i = 0; i < count; ++i) {
            const std::uint32_t c = in[i];
            // Keeps the top 5 bits of each channel. The loss is stable: 128 is stored as 16, reads
            // back as 132, and 132 is stored as 16 again.
            const unsigned v = (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31);
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x + i) * 2;
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    case 8:
        for (int i = 0; i < count; ++i)
            row[x + i] = static_cast<std::uint8_t>(g_nearest.find(b.palette, in[i] & 0xFFFFFF));
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            const auto v = static_cast<std::uint8_t>(g_nearest.find(b.palette, in[i] & 0xFFFFFF) & 0x0F);
            std::uint8_t& byte = row[px >> 1];
            // Two pixels share the byte, so the neighbour's four bits are kept.
            byte = (px & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | v)
                            : static_cast<std::uint8_t>((byte & 0x0F) | (v << 4));
        }
        break;
    case 1:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            const int bit = g_nearest.find(b.palette, in[i] & 0xFFFFFF) & 1;
            std::uint8_t& byte = row[px >> 3];
            const auto mask = static_cast<std::uint8_t>(0x80 >> (px & 7));
            byte = bit ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
        }
        break;
    default:
        break;
    }
}

// Combines pattern, source and destination bit by bit. The listed codes are shortcuts that give
// the same result as the loop below for 24-bit colours.
std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (code) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x33:
        return ~s & 0xFFFFFF;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    case 0xAA:
        return d;
    default:
        break;
    }
    // Any other code: the union of the minterms its bits select (bit index = P*4 + S*2 + D).
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i))) continue;
        // For code 0x5A, bits 1, 3, 4 and 6 are set: the first two select D without P, the last
        // two P without D, and their union is P ^ D.
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The inverted terms set the top byte, which must not leak into a colour.
    return result & 0xFFFFFF;
}

void SourceView::read(int x, int y, int count, std::uint32_t* out) const {
    if (monoToColour) {
        const std::uint8_t* row = pixels->row(y);
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            // The raw bit chooses the colour here; the source's own colour table is not consulted.
            out[i] = ((row[px >> 3] >> (7 - (px & 7))) & 1) ? oneColour : zeroColour;
        }
        return;
    }
    ReadRow(*pixels, x, y, count, out);
    if (colourToMono)
        for (int i = 0; i < count; ++i)
            out[i] = out[i] == sourceBk ? 0xFFFFFF : 0x000000;
}

// Picks the conversion from the two depths; when both are mono or both are colour, pixels are read
// unchanged. The view stores a pointer to source, which must outlive it, but copies the DC
// colours, so later changes to them do not show. Without a source DC, a colour source for a mono
// target is also read unchanged and left to WriteRow's nearest match.
SourceView MakeSourceView(const PixelBuffer& source, const DeviceContext* sourceDc, const PixelBuffer& target,
                          const DeviceContext& targetDc) {
    SourceView view;
    view.pixels = &source;
    if (source.mono() && !target.mono()) {
        view.monoToColour = true;
        view.zeroColour = ColourFromRef(targetDc.textColour);
        view.oneColour = ColourFromRef(targetDc.bkColour);
    } else if (!source.mono() && target.mono() && sourceDc) {
        view.colourToMono = true;
        // Compare with the background colour as the source format can hold it.
        PixelBuffer probe;
        if (Allocate(probe, 1, 1, source.bpp, true)) {
            probe.palette = source.palette;
            const std::uint32_t bk = ColourFromRef(sourceDc->bkColour);
            // Writing and reading one pixel applies the source format's rounding. In 16 bits,
            // 0x808080 comes back as 0x848484, so a background pixel would never equal the
            // unrounded colour.
            WriteRow(probe, 0, 0, 1, &bk);
            ReadRow(probe, 0, 0, 1, &view.sourceBk);
        }
    }
    return view;
}

} // namespace gdi
