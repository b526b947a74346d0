// Text of the GDI layer behind one replaceable renderer: fonts as created by CreateFontA, their
// metrics, text extents and glyph coverage. The default renderer uses Qt's font engine and needs
// a running QGuiApplication; tests can install their own.
#pragma once

#include "platform/winapi/gdi.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct FontRequest {
    int height = 0; // < 0: character height in pixels; > 0: cell height; 0: default
    int width = 0;  // average character width; 0: natural
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
};

// 8-bit coverage of drawn text; (left, top) is its position relative to the text cell's top-left.
struct GlyphMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class TextRenderer {
  public:
    virtual ~TextRenderer() = default;
    virtual bool Metrics(const FontRequest& font, TEXTMETRICA& metrics) = 0;
    // Texts are Windows-1252 bytes.
    virtual bool Extent(const FontRequest& font, std::string_view text, SIZE& size) = 0;
    virtual bool Render(const FontRequest& font, std::string_view text, GlyphMask& mask) = 0;
};

// Installs a renderer (not owned); null restores the default.
void SetTextRenderer(TextRenderer* renderer);
TextRenderer& CurrentTextRenderer();
TextRenderer& DefaultTextRenderer();

// The installed family used for a face name: the metric-compatible Liberation families stand
// in for Arial, MS Sans Serif, Courier New and Times New Roman.
std::string MappedFontFamily(std::string_view face);

} // namespace gdi
