// Device contexts: window DCs through the surface hooks, memory DCs, object selection and
// lifetime, device capabilities.
#include "platform/winapi/gdi_state.hpp"
#include "tests/platform/winapi/gdi_canvas.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;

// One fake window (handle 77) lending a 4x3 surface with a wider stride.
struct FakeWindow {
    // The state is static because the hooks are static functions that get no object to work on.
    static inline std::vector<std::uint32_t> pixels;
    static inline int releases = 0;
    static inline bool lastChanged = false;
    // False makes Acquire answer as for a window that has no surface.
    static inline bool lend = true;

    static GdiSurface Acquire(HWND hwnd) {
        if (hwnd != 77 || !lend) return {};
        // Rows are 6 pixels apart but only 4 are visible, so pixel (x, y) is at y * 6 + x and
        // columns 4 and 5 must stay untouched.
        return GdiSurface{4, 3, pixels.data(), 6};
    }
    static void Release(HWND, bool changed) {
        ++releases;
        lastChanged = changed;
    }
};

class WindowDcTest : public testing::Test {
  protected:
    // The static state outlives each test, so it is reset here; the grey fill makes any written
    // pixel stand out.
    void SetUp() override {
        FakeWindow::pixels.assign(6 * 3, 0xEEEEEE);
        FakeWindow::releases = 0;
        FakeWindow::lastChanged = false;
        FakeWindow::lend = true;
        SetWindowSurfaceHooks({&FakeWindow::Acquire, &FakeWindow::Release});
    }
    // Removing the hooks keeps later tests from being lent this surface.
    void TearDown() override { SetWindowSurfaceHooks({}); }
};

TEST_F(WindowDcTest, DrawsIntoTheLentSurfaceAndReportsTheChange) {
    const HDC dc = GetDC(77);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(WindowFromDC(dc), 77u);
    // The rectangle is larger than the 4x3 surface and has to be clipped to it; unclipped, it
    // would write into the spare columns and past the buffer.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 10, 10, BLACKNESS));
    // The refused release must leave the DC alive and not reach the hook, which is why the count
    // below is 1 and not 2.
    EXPECT_EQ(ReleaseDC(78, dc), 0) << "another window's DC";
    EXPECT_EQ(ReleaseDC(77, dc), 1);
    EXPECT_EQ(FakeWindow::releases, 1);
    EXPECT_TRUE(FakeWindow::lastChanged);
    // Only the 4 visible pixels of each row changed; the stride's spare pixels did not.
    EXPECT_EQ(FakeWindow::pixels[3], 0u);
    EXPECT_EQ(FakeWindow::pixels[4], 0xEEEEEEu);
    // Index 15 is pixel (3, 2), the last visible one.
    EXPECT_EQ(FakeWindow::pixels[6 * 2 + 3], 0u);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS)) << "a released DC is gone";
}

TEST_F(WindowDcTest, PaintingCoversTheWholeSurface) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(77, &ps);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(ps.hdc, dc);
    // The paint rectangle follows the visible width of 4, not the stride of 6.
    EXPECT_EQ(ps.rcPaint.right, 4);
    EXPECT_EQ(ps.rcPaint.bottom, 3);
    EXPECT_TRUE(EndPaint(77, &ps));
    EXPECT_EQ(FakeWindow::releases, 1);
    EXPECT_FALSE(FakeWindow::lastChanged) << "nothing was drawn";
}

TEST_F(WindowDcTest, AWindowWithoutSurfaceOrHooksGivesNoDc) {
    EXPECT_EQ(GetDC(78), 0u);
    FakeWindow::lend = false;
    EXPECT_EQ(GetDC(77), 0u);
    EXPECT_EQ(FakeWindow::releases, 0) << "nothing was lent, so nothing is released";
    SetWindowSurfaceHooks({});
    // Lending is switched on again, so that only the missing hooks can be the reason for the
    // failure.
    FakeWindow::lend = true;
    EXPECT_EQ(GetDC(77), 0u);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(77, &ps), 0u);
}

TEST_F(WindowDcTest, BlitsFromAWindowIntoMemory) {
    FakeWindow::pixels[1] = 0x123456;
    const HDC window = GetDC(77);
    Canvas copy(2, 1, 0);
    ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 2, 1, window, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.at(1, 0), 0x123456u);
    ReleaseDC(77, window);
    // Reading from a window is no change, so its surface is given back as unchanged.
    EXPECT_FALSE(FakeWindow::lastChanged);
}

TEST(MemoryDc, StartsMonochromeSoCompatibleBitmapsOfItAreMonochrome) {
    const HDC mem = CreateCompatibleDC(0);
    // A compatible bitmap takes the format of the bitmap selected in the DC, and a new memory DC
    // holds a monochrome one. Colour needs the screen DC, as below.
    const HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(mono, sizeof bm, &bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    const HDC screen = GetDC(0);
    const HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
    ASSERT_TRUE(GetObjectA(colour, sizeof bm, &bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Such a bitmap exposes no pixel memory, unlike a DIB section.
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 1);
    EXPECT_TRUE(GetDeviceCaps(mem, RASTERCAPS) & RC_STRETCHDIB);
    // The DC already exists at this point, so the capabilities must follow the current screen size
    // and not one stored at its creation.
    SetGdiScreenSize(800, 600);
    EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(mem, VERTRES), 600);
    EXPECT_EQ(WindowFromDC(mem), 0u);
    EXPECT_FALSE(PatBlt(screen, 0, 0, 1, 1, BLACKNESS)) << "the screen DC has no pixels of its own";
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    DeleteDC(mem);
    DeleteObject(mono);
    DeleteObject(colour);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDcAndNotDeletedWhileSelected) {
    DeleteDC(CreateCompatibleDC(0)); // makes the stock objects a DC starts with
    // Counted only after the stock objects exist; otherwise their creation would look like a leak
    // at the end.
    const std::size_t before = gdi::LiveObjectCount();
    const std::size_t dcsBefore = gdi::LiveDcCount();
    const HBITMAP bitmap = CreateCompatibleBitmap(0, 4, 4);
    const HDC a = CreateCompatibleDC(0);
    const HDC b = CreateCompatibleDC(0);
    const HGDIOBJ oldA = SelectObject(a, bitmap);
    EXPECT_NE(oldA, 0u);
    EXPECT_EQ(SelectObject(b, bitmap), 0u) << "already selected into another DC";
    EXPECT_FALSE(DeleteObject(bitmap));
    // Selecting the old bitmap returns the test's own and frees it, so the other DC can take it
    // next.
    EXPECT_EQ(SelectObject(a, oldA), bitmap);
    EXPECT_NE(SelectObject(b, bitmap), 0u);
    EXPECT_TRUE(DeleteDC(b)) << "deleting the DC frees the selection";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a stale handle is refused";
    // The bitmap is gone, so selecting it fails as well.
    EXPECT_EQ(SelectObject(a, bitmap), 0u);
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
    // Equal counts show that each object and DC made here was freed, and that the refused calls
    // freed nothing extra.
    EXPECT_EQ(gdi::LiveObjectCount(), before);
    EXPECT_EQ(gdi::LiveDcCount(), dcsBefore);
}

TEST(GdiObjects, BrushesAndFontsSwapAndStockObjectsStay) {
    const HDC mem = CreateCompatibleDC(0);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const HGDIOBJ oldBrush = SelectObject(mem, brush);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(mem, OBJ_BRUSH), brush);
    EXPECT_FALSE(DeleteObject(brush)) << "still selected";
    // A negative height asks for the height of the characters instead of the whole cell.
    const HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const HGDIOBJ oldFont = SelectObject(mem, font);
    EXPECT_EQ(SelectObject(mem, oldFont), font);
    EXPECT_EQ(SelectObject(mem, oldBrush), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    // Deleting a stock object reports success but has no effect, as the next line still gets the
    // brush.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(BLACK_BRUSH), 0u);
    EXPECT_EQ(GetStockObject(999), 0u);
    DeleteDC(mem);
}

TEST(GdiObjects, ColoursAndModesReturnTheirPreviousValues) {
    const HDC mem = CreateCompatibleDC(0);
    // The setters return the value they replace, so the first call on a new DC shows its default:
    // black text, white background, opaque mode.
    EXPECT_EQ(SetTextColor(mem, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(mem), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(mem, RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(mem), RGB(4, 5, 6));
    EXPECT_EQ(SetBkMode(mem, TRANSPARENT), OPAQUE);
    // An unknown mode returns 0 and changes nothing, so the mode read back is still TRANSPARENT.
    EXPECT_EQ(SetBkMode(mem, 7), 0);
    EXPECT_EQ(GetBkMode(mem), TRANSPARENT);
    EXPECT_EQ(SetStretchBltMode(mem, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(mem), HALFTONE);
    // Without a DC there is no previous colour to return, and CLR_INVALID marks the failure.
    EXPECT_EQ(SetTextColor(0, 0), CLR_INVALID);
    DeleteDC(mem);
}

} // namespace
