// Text with the real font engine (Qt, offscreen): metrics, extents and drawn ink.
#include "tests/platform/winapi/gdi_canvas.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;

// Measures and draws text through Qt fonts and checks relations that hold for the chosen faces,
// not exact glyph shapes. Qt needs a QGuiApplication before it can use fonts, so the suite creates
// one before its first test. Each test then selects fonts into the DC of a small Canvas, asks for
// extents or metrics, and puts the old font back before deleting its own.
class RealFontTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt reads this when the application object is built, so it must be set first; a platform
        // chosen by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt keeps references to argc and argv for as long as the application lives, so they are
        // static.
        static int argc = 1;
        static char name[] = "winapi_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
    }
    static inline QGuiApplication* app_ = nullptr;

    // The check does not stop the test if the call fails; s starts out as zeros.
    SIZE Extent(HDC dc, const char* text) {
        SIZE s{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s));
        return s;
    }
};

TEST_F(RealFontTest, CourierIsMonospacedAndArialIsNot) {
    Canvas c(4, 4);
    const HFONT mono = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    const HGDIOBJ old = SelectObject(c.dc(), mono);
    EXPECT_EQ(Extent(c.dc(), "iiii").cx, Extent(c.dc(), "MMMM").cx);
    EXPECT_GT(Extent(c.dc(), "MMMM").cx, 0);
    const HFONT sans = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(c.dc(), sans);
    EXPECT_LT(Extent(c.dc(), "iiii").cx, Extent(c.dc(), "MMMM").cx);
    EXPECT_EQ(Extent(c.dc(), "").cx, 0);
    // Old is still the DC's first font, so restoring it frees both created fonts for deletion.
    SelectObject(c.dc(), old);
    DeleteObject(mono);
    DeleteObject(sans);
}

TEST_F(RealFontTest, MetricsFollowTheRequestedHeight) {
    Canvas c(4, 4);
    // A negative height asks for the character height without internal leading; a positive one,
    // used further down, asks for the whole cell.
    const HFONT character = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const HGDIOBJ old = SelectObject(c.dc(), character);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(Extent(c.dc(), "Ag").cy, tm.tmHeight);
    // Despite its usual name, TMPF_FIXED_PITCH, this bit is set when the pitch is variable.
    EXPECT_TRUE(tm.tmPitchAndFamily & 1) << "variable pitch";

    const HFONT cell = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(c.dc(), cell);
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1) << "a positive height is the cell";
    SelectObject(c.dc(), old);
    DeleteObject(character);
    DeleteObject(cell);
}

TEST_F(RealFontTest, TextOutDrawsInkInsideItsExtent) {
    Canvas c(80, 30, 0xFFFFFF);
    const HFONT font = CreateFontA(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    const HGDIOBJ old = SelectObject(c.dc(), font);
    // With no background painted, each pixel that is not white must be ink.
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), RGB(0, 0, 0));
    const SIZE extent = Extent(c.dc(), "Hello");
    ASSERT_TRUE(TextOutA(c.dc(), 5, 5, "Hello", 5));
    int ink = 0, outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            if (c.at(x, y) == 0xFFFFFF) continue;
            // The right and bottom edges are exclusive: the box starts at 5 and ends before 5 plus
            // the extent.
            const bool in = x >= 5 && x < 5 + extent.cx && y >= 5 && y < 5 + extent.cy;
            (in ? ink : outside)++;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(outside, 0);
    SelectObject(c.dc(), old);
    DeleteObject(font);
}

} // namespace
