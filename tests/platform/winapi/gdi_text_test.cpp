// TextOutA and the text queries over a replaceable renderer: every character is 4 pixels wide
// and 6 high, drawn as a solid 2-pixel bar and a half-covered third column.
#include "platform/winapi/gdi_text.hpp"
#include "tests/platform/winapi/gdi_canvas.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;

// Replaces the font engine with fixed, known output, so that placement, blending and clipping can
// be checked to the exact pixel. The fixture installs the renderer before each test and withdraws
// it afterwards; the text calls on a DC then reach it with the font selected there, which it
// records. The two tests outside the fixture run without it and cover the default renderer's
// failure and the mapping of face names.
class BarRenderer final : public gdi::TextRenderer {
  public:
    // Overwritten by each call, so it holds the font of the latest query or drawing.
    gdi::FontRequest last;

    bool Metrics(const gdi::FontRequest& font, TEXTMETRICA& m) override {
        last = font;
        m = TEXTMETRICA{};
        m.tmHeight = 6;
        m.tmAscent = 5;
        m.tmDescent = 1;
        m.tmAveCharWidth = 4;
        return true;
    }
    bool Extent(const gdi::FontRequest& font, std::string_view text, SIZE& size) override {
        last = font;
        size = SIZE{static_cast<LONG>(text.size() * 4), 6};
        return true;
    }
    // The mask has one coverage byte per pixel, 0 for none and 255 for full, in rows from the top
    // without padding. Its size must agree with Extent, or ink and background cell would not line
    // up.
    bool Render(const gdi::FontRequest& font, std::string_view text, gdi::GlyphMask& mask) override {
        last = font;
        mask.left = 0;
        mask.top = 0;
        mask.width = static_cast<int>(text.size() * 4);
        mask.height = 6;
        mask.coverage.assign(static_cast<std::size_t>(mask.width * mask.height), 0);
        for (int y = 0; y < 6; ++y)
            for (std::size_t c = 0; c < text.size(); ++c) {
                std::uint8_t* row = &mask.coverage[static_cast<std::size_t>(y * mask.width) + c * 4];
                row[0] = row[1] = 255;
                row[2] = 128;
            }
        return true;
    }
};

class TextOutTest : public testing::Test {
  protected:
    void SetUp() override { gdi::SetTextRenderer(&renderer); }
    // The renderer is a member of the fixture, so the pointer must be withdrawn before the fixture
    // is destroyed.
    void TearDown() override { gdi::SetTextRenderer(nullptr); }
    BarRenderer renderer;
};

TEST_F(TextOutTest, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    Canvas c(10, 8, 0x000000);
    SetTextColor(c.dc(), RGB(255, 255, 255));
    SetBkColor(c.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(c.dc(), 1, 1, "ab", 2));
    EXPECT_EQ(c.at(1, 1), 0xFFFFFFu); // ink
    // Pixel 3 is the third column of a character that starts at 1. Coverage 128 of 255 lifts red
    // and green from 0 to 0x80, while blue is 255 in both colours.
    EXPECT_EQ(c.at(3, 1), 0x8080FFu); // half ink over the background blue
    EXPECT_EQ(c.at(4, 1), 0x0000FFu); // background
    // The second character starts at 1 + 4 = 5, and y = 6 is the last of its six lines.
    EXPECT_EQ(c.at(5, 6), 0xFFFFFFu); // second character
    EXPECT_EQ(c.at(9, 1), 0x000000u); // right of the cell
    EXPECT_EQ(c.at(1, 7), 0x000000u); // below the cell
}

TEST_F(TextOutTest, TransparentTextLeavesTheBackgroundAndHonoursTheClip) {
    Canvas c(10, 8, 0x101010);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), RGB(255, 0, 0));
    IntersectClipRect(c.dc(), 0, 0, 4, 8);
    ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "ab", 2));
    EXPECT_EQ(c.at(0, 0), 0xFF0000u);
    // The fourth column has no coverage, so the canvas colour shows through.
    EXPECT_EQ(c.at(3, 0), 0x101010u);
    // The second character's bar would start here; the clip ends before x = 4.
    EXPECT_EQ(c.at(4, 0), 0x101010u) << "clipped";
}

TEST_F(TextOutTest, QueriesPassTheSelectedFont) {
    Canvas c(2, 2);
    // The 1 after the weight asks for italic.
    const HFONT font = CreateFontA(-14, 0, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    const HGDIOBJ old = SelectObject(c.dc(), font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "abc", 3, &size));
    // Three characters of 4 pixels each.
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 6);
    EXPECT_EQ(renderer.last.height, -14);
    EXPECT_EQ(renderer.last.weight, FW_BOLD);
    EXPECT_TRUE(renderer.last.italic);
    EXPECT_EQ(renderer.last.face, "Courier New");
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 6);
    // A negative length and, next, a null text with a length are refused.
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "abc", -1, &size));
    EXPECT_FALSE(TextOutA(c.dc(), 0, 0, nullptr, 3));
    SelectObject(c.dc(), old);
    DeleteObject(font);
}

// Relies on this program never creating a QGuiApplication. The calls must then report failure
// instead of reaching into Qt's fonts.
TEST(TextRenderer, DefaultRendererWithoutAGuiApplicationFailsCleanly) {
    Canvas c(2, 2);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "abc", 3, &size));
    EXPECT_FALSE(TextOutA(c.dc(), 0, 0, "abc", 3));
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextMetricsA(c.dc(), &tm));
}

TEST(TextRenderer, WindowsFaceNamesMapToTheLiberationFamilies) {
    EXPECT_EQ(gdi::MappedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(gdi::MappedFontFamily("MS Sans Serif"), "Liberation Sans");
    // Case does not matter in the lookup, and an unknown name, as in the last check, comes back
    // unchanged.
    EXPECT_EQ(gdi::MappedFontFamily("courier new"), "Liberation Mono");
    EXPECT_EQ(gdi::MappedFontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(gdi::MappedFontFamily(""), "Liberation Sans");
    EXPECT_EQ(gdi::MappedFontFamily("Some Face"), "Some Face");
}

} // namespace
