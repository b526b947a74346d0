// The default text renderer: Qt's font engine on the Liberation font families.
#include "platform/vbrt/text_codec.hpp"
#include "platform/winapi/gdi_text.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gdi {

namespace {

// Decides whether Resolve may reuse its font, so a field added to FontRequest must be compared
// here too, or a request differing only in that field would get the previous font.
bool SameFont(const FontRequest& a, const FontRequest& b) {
    return a.height == b.height && a.width == b.width && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.face == b.face;
}

// Each public method starts with Resolve and measures with the font it returns, which keeps
// metrics, extents and masks of one request consistent. Only the last font is cached, so
// alternating between two requests rebuilds it each time.
class QtTextRenderer final : public TextRenderer {
  public:
    bool Metrics(const FontRequest& request, TEXTMETRICA& m) override {
        const QFont* font = Resolve(request);
        if (!font) return false;
        const QFontMetrics fm(*font);
        // Clears the fields that are not set below, so the caller's old contents do not show
        // through.
        m = TEXTMETRICA{};
        m.tmAscent = fm.ascent();
        m.tmDescent = fm.descent();
        m.tmHeight = m.tmAscent + m.tmDescent;
        // The part of the cell beyond the character height: ascent 15 and descent 4 at 16 pixels
        // give 19 - 16 = 3.
        m.tmInternalLeading = std::max(0, m.tmHeight - font->pixelSize());
        m.tmExternalLeading = std::max(0, fm.leading());
        m.tmAveCharWidth = fm.averageCharWidth();
        m.tmMaxCharWidth = fm.maxWidth();
        m.tmWeight = request.weight;
        m.tmItalic = request.italic ? 1 : 0;
        m.tmUnderlined = request.underline ? 1 : 0;
        m.tmStruckOut = request.strikeOut ? 1 : 0;
        // As in Win32, the low bit set means a variable pitch; 4 marks an outline font.
        const bool fixed = QFontInfo(*font).fixedPitch();
        // Pitch comes from the font Qt really matched, while the name test uses the requested
        // family. "Sans" is excluded because a name such as "Sans Serif" contains "Serif" as well.
        const BYTE family =
            fixed ? 0x30
                  : (font->family().contains("Serif") && !font->family().contains("Sans") ? 0x10 : 0x20);
        // A fixed font gives 0 | 4 | 0x30 = 0x34, Liberation Sans gives 1 | 4 | 0x20 = 0x25.
        m.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 4 | family);
        return true;
    }

    bool Extent(const FontRequest& request, std::string_view text, SIZE& size) override {
        const QFont* font = Resolve(request);
        if (!font) return false;
        const QFontMetrics fm(*font);
        size.cx = fm.horizontalAdvance(ToQString(text));
        // The height depends on the font alone, so an empty text still has a full cell height with
        // width 0.
        size.cy = fm.ascent() + fm.descent();
        return true;
    }

    bool Render(const FontRequest& request, std::string_view text, GlyphMask& mask) override {
        const QFont* font = Resolve(request);
        if (!font) return false;
        const QFontMetrics fm(*font);
        const QString string = ToQString(text);
        // Room on both sides for italic overhang and glyphs that reach past their advance.
        const int pad = fm.ascent() / 2 + 2;
        // Tells the caller that mask column `pad` is the text origin. With ascent 15 the pad is 15
        // / 2 + 2 = 9, and a text advancing 40 pixels gets a mask 58 wide.
        mask.left = -pad;
        mask.top = 0;
        mask.width = fm.horizontalAdvance(string) + 2 * pad;
        mask.height = fm.ascent() + fm.descent();
        mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
        // An empty text is a success with an all-zero mask, so TextOutA goes on normally. A height
        // of 0 must stop here too, as no image can be made of it.
        if (string.isEmpty() || mask.height <= 0) return true;
        QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read; drawing is complete
            // only then.
            QPainter painter(&image);
            painter.setFont(*font);
            // White on a transparent image makes each pixel's alpha the glyph coverage, whatever
            // colour the text gets later.
            painter.setPen(Qt::white);
            // Qt takes the baseline, not the top edge, so y is the ascent; this puts the top of
            // the cell in row 0.
            painter.drawText(QPointF(pad, fm.ascent()), string);
        }
        for (int y = 0; y < mask.height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < mask.width; ++x)
                mask.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) +
                              static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
        return true;
    }

  private:
    static QString ToQString(std::string_view text) {
        const std::u16string units = vb::Cp1252ToUtf16(text);
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }

    // The Qt font for a request; null without a running QGuiApplication (no font engine then).
    const QFont* Resolve(const FontRequest& request) {
        // The cast also fails for a plain QCoreApplication. The test precedes the cache so that a
        // font kept from earlier is not handed out once the application is gone.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
        if (cached_ && SameFont(*cached_, request)) return &font_;
        QFont font(QString::fromStdString(MappedFontFamily(request.face)));
        font.setStyleStrategy(QFont::PreferAntialias);
        // Both scales run from 100 to 900, so the clamped number can be used directly as Qt's
        // weight.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 100, 900)));
        font.setItalic(request.italic);
        font.setUnderline(request.underline);
        font.setStrikeOut(request.strikeOut);
        int pixels = 12;
        if (request.height < 0) {
            pixels = -request.height;
        } else if (request.height > 0) {
            // A positive height is the whole cell: scale the character height to fit it.
            font.setPixelSize(request.height);
            // Measures a trial font at the full height to learn how large its cell is. For height
            // 20 with a trial cell of 23, the character height becomes 20 * 20 / 23 = 17.4,
            // rounded to 17.
            const QFontMetrics fm(font);
            const int cell = std::max(1, fm.ascent() + fm.descent());
            pixels = std::max(1, static_cast<int>(std::lround(static_cast<double>(request.height) *
                                                              request.height / cell)));
        }
        // Qt accepts only pixel sizes above 0.
        font.setPixelSize(std::max(1, pixels));
        // Must follow the final pixel size, since the natural width depends on it. Stretch is a
        // percentage: width 6 against a natural 8 gives 75.
        if (request.width > 0) {
            const int natural = QFontMetrics(font).averageCharWidth();
            if (natural > 0) font.setStretch(std::clamp(request.width * 100 / natural, 1, 4000));
        }
        // Overwrites the font in place, so a pointer from an earlier Resolve now shows this font;
        // the methods above therefore resolve once and use the result at once.
        font_ = font;
        cached_ = request;
        return &font_;
    }

    std::optional<FontRequest> cached_;
    QFont font_;
};

} // namespace

TextRenderer& DefaultTextRenderer() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static QtTextRenderer renderer;
    return renderer;
}

} // namespace gdi
