// TextOutA, GetTextExtentPoint32A and GetTextMetricsA over the replaceable text renderer.
#include "platform/winapi/gdi_state.hpp"

#include <cctype>

namespace gdi {

namespace {

// Shared by the three text calls below through CurrentTextRenderer. Null stands for the default
// renderer, so that one is not created until text is first used without a replacement. The pointer
// is not owned: whoever installs a renderer keeps it alive until another one, or null, is set.
TextRenderer* g_renderer = nullptr;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7F would give where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Null covers both an unknown DC and a DC whose font handle names no font object, so callers test
// one pointer. The result points into the object itself and must not be kept beyond the call.
const FontRequest* DcFont(HDC hdc) {
    const DeviceContext* dc = FindDc(hdc);
    if (!dc) return nullptr;
    const GdiObject* o = FindObject(dc->font, ObjectKind::Font);
    return o ? &o->font : nullptr;
}

// Mixes each of the three low bytes separately and leaves the top byte 0. Coverage must lie in
// 0..255: 0 gives the old colour and 255 the text colour.
std::uint32_t Blend(std::uint32_t d, std::uint32_t t, unsigned coverage) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned dc = (d >> shift) & 0xFF, tc = (t >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value instead of down. With d = 100, t = 200 and
        // coverage 64: (19100 + 12800 + 127) / 255 = 125.
        const unsigned v = (dc * (255 - coverage) + tc * coverage + 127) / 255;
        out |= v << shift;
    }
    return out;
}

} // namespace

void SetTextRenderer(TextRenderer* renderer) {
    g_renderer = renderer;
}

TextRenderer& CurrentTextRenderer() {
    return g_renderer ? *g_renderer : DefaultTextRenderer();
}

// Known names match in any case, so "ARIAL" gives Liberation Sans, as does an empty name. Other
// names come back in their own spelling for the font engine to match.
std::string MappedFontFamily(std::string_view face) {
    const std::string name = Lower(face);
    if (name.empty() || name == "arial" || name == "ms sans serif" || name == "microsoft sans serif" ||
        name == "ms shell dlg" || name == "system")
        return "Liberation Sans";
    if (name == "courier new" || name == "courier") return "Liberation Mono";
    if (name == "times new roman" || name == "times") return "Liberation Serif";
    return std::string(face);
}

} // namespace gdi

using namespace gdi;

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
    const FontRequest* font = DcFont(hdc);
    if (!font || !metrics) return FALSE;
    return CurrentTextRenderer().Metrics(*font, *metrics) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size) {
    const FontRequest* font = DcFont(hdc);
    // A null text is accepted only with length 0; it is then replaced by "" so that the view never
    // starts at null.
    if (!font || !size || length < 0 || (!text && length > 0)) return FALSE;
    return CurrentTextRenderer().Extent(
               *font, std::string_view(text ? text : "", static_cast<std::size_t>(length)), *size)
               ? TRUE
               : FALSE;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length) {
    DeviceContext* dc = FindDc(hdc);
    PixelBuffer* target = dc ? Target(*dc) : nullptr;
    const FontRequest* font = DcFont(hdc);
    if (!target || !font || length < 0 || (!text && length > 0)) return FALSE;
    const std::string_view bytes(text ? text : "", static_cast<std::size_t>(length));
    TextRenderer& renderer = CurrentTextRenderer();
    SIZE extent;
    GlyphMask mask;
    // Both steps run before any pixel is written, so a renderer failure leaves the bitmap
    // untouched.
    if (!renderer.Extent(*font, bytes, extent) || !renderer.Render(*font, bytes, mask)) return FALSE;
    const Region* clip = dc->clip ? &*dc->clip : nullptr;
    std::vector<std::uint32_t> row;
    // The background has to go first, since the glyphs are blended onto it. It fills the text cell
    // given by Extent, not the wider mask, so overhanging glyph edges fall on the old picture.
    if (dc->bkMode == OPAQUE) {
        const std::uint32_t bk = ColourFromRef(dc->bkColour);
        ForEachVisibleSpan(clip, *target, RECT{x, y, x + extent.cx, y + extent.cy},
                           [&](int py, int a, int b) {
                               row.assign(static_cast<std::size_t>(b - a), bk);
                               WriteRow(*target, a, py, b - a, row.data());
                           });
    }
    const std::uint32_t ink = ColourFromRef(dc->textColour);
    // The mask's offset is relative to the cell, and a negative left moves the area out to the
    // left: x = 10 with mask.left = -9 starts at column 1.
    const RECT area{x + mask.left, y + mask.top, x + mask.left + mask.width, y + mask.top + mask.height};
    ForEachVisibleSpan(clip, *target, area, [&](int py, int a, int b) {
        row.resize(static_cast<std::size_t>(b - a));
        // The old pixels are needed because partly covered ones are blended with them and
        // uncovered ones are written back unchanged.
        ReadRow(*target, a, py, b - a, row.data());
        // A span may start inside the mask when its left part is clipped, so the offset is counted
        // from the area's corner. With area.left = 1 and a = 5, reading starts at mask column 4.
        const std::uint8_t* cover =
            &mask.coverage[static_cast<std::size_t>(py - area.top) * static_cast<std::size_t>(mask.width) +
                           static_cast<std::size_t>(a - area.left)];
        for (int i = 0; i < b - a; ++i) {
            const unsigned c = cover[i];
            // A monochrome target cannot hold mixed colours, so coverage of at least half becomes
            // full ink and anything less keeps the old pixel.
            if (target->mono())
                row[static_cast<std::size_t>(i)] = c >= 128 ? ink : row[static_cast<std::size_t>(i)];
            else if (c)
                row[static_cast<std::size_t>(i)] = Blend(row[static_cast<std::size_t>(i)], ink, c);
        }
        WriteRow(*target, a, py, b - a, row.data());
    });
    dc->changed = true;
    return TRUE;
}
