// Regions: combinations, shapes, masks and the clip of a DC, checked on pixels.
#include "tests/platform/winapi/gdi_canvas.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::Canvas;
using vxtest::MonoCanvas;

// Builds regions from rectangles, an ellipse and a mask, and checks them point by point with
// PtInRegion or by drawing through a DC clipped to them. Right and bottom edges lie outside a
// region, so (0,0)-(4,4) holds coordinates 0 to 3. CombineRgn writes into a region that must
// already exist, which is why results start as empty rectangles. The clip tests draw over a whole
// Canvas and read back which pixels changed.
struct CombineCase {
    std::string name;
    int mode;
    int kind;
    RECT box;
    std::vector<POINT> inside;
    std::vector<POINT> outside;
};

class CombineRgnTest : public testing::TestWithParam<CombineCase> {};

// Two overlapping squares: a = (0,0)-(4,4), b = (2,2)-(6,6).
TEST_P(CombineRgnTest, CombinesTwoOverlappingSquares) {
    const CombineCase& c = GetParam();
    const HRGN a = CreateRectRgn(0, 0, 4, 4);
    const HRGN b = CreateRectRgn(2, 2, 6, 6);
    const HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    RECT box{};
    // GetRgnBox must report the same kind as CombineRgn did, which shows that the result was
    // stored and not just returned.
    EXPECT_EQ(GetRgnBox(out, &box), c.kind);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    for (const POINT& p : c.inside)
        EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
    for (const POINT& p : c.outside)
        EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
    for (HRGN r : {a, b, out})
        EXPECT_TRUE(DeleteObject(r));
}

// And leaves (2,2)-(4,4), so point (4,4) is already outside. Xor keeps the full 6 by 6 box
// although its middle is missing. Diff leaves an L shape whose box is still all of a, and Copy
// ignores b.
INSTANTIATE_TEST_SUITE_P(
    Modes, CombineRgnTest,
    testing::ValuesIn(std::vector<CombineCase>{
        {"And", RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}, {5, 5}}},
        {"Or", RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {3, 3}, {5, 5}}, {{5, 0}, {0, 5}, {6, 6}}},
        {"Xor", RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}, {3, 1}}, {{2, 2}, {3, 3}, {5, 0}}},
        {"Diff", RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {{0, 0}, {3, 1}, {1, 3}}, {{2, 2}, {3, 3}, {5, 5}}},
        {"Copy", RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}, {{0, 0}, {3, 3}}, {{4, 4}, {5, 5}}},
    }),
    vxtest::ParamName());

TEST(Regions, DisjointAndEmptyResults) {
    const HRGN a = CreateRectRgn(0, 0, 2, 2);
    const HRGN b = CreateRectRgn(5, 5, 7, 7);
    const HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // An unknown mode and, next, an unknown source handle both give ERROR, which differs from an
    // empty result.
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    EXPECT_EQ(CombineRgn(out, a, 999999, RGN_OR), ERROR);
    // Union then removing one part again gives the other part back.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    // Out is source and destination at once, so the result must not overwrite the source while it
    // is still being read. What is left must count as one plain rectangle again.
    EXPECT_EQ(CombineRgn(out, out, b, RGN_DIFF), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    // Moving (0,0)-(2,2) by 5 each way gives (5,5)-(7,7), which is b.
    EXPECT_EQ(OffsetRgn(out, 5, 5), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, b));
    for (HRGN r : {a, b, out})
        DeleteObject(r);
}

TEST(Regions, EllipseIsSymmetricAndInsideItsBox) {
    const HRGN e = CreateEllipticRgn(0, 0, 10, 8);
    RECT box{};
    EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 10);
    EXPECT_LE(box.bottom, 8);
    EXPECT_TRUE(PtInRegion(e, 5, 4));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_FALSE(PtInRegion(e, 9, 7));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // In a box 10 wide the columns run from 0 to 9, so x mirrors to 9 - x; the 8 rows
            // mirror to 7 - y in the same way.
            EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 9 - x, y)) << x << "," << y;
            EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, x, 7 - y)) << x << "," << y;
        }
    DeleteObject(e);
}

TEST(Regions, RegionFromAMaskHoldsTheOpaquePixels) {
    MonoCanvas mask({"1001", "0110", "1111"});
    // The colour passed is the one to leave out. White pixels, the 1s of the mask, are dropped, so
    // the expected rows are the mask inverted and its last row holds nothing.
    const HRGN r = CreateRgnFromBitmap(mask.bitmap(), RGB(255, 255, 255));
    ASSERT_NE(r, 0u);
    const char* expected[] = {"0110", "1001", "0000"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PtInRegion(r, x, y) != 0, expected[y][x] == '1') << x << "," << y;
    DeleteObject(r);
    // Without a bitmap there is no region to return.
    EXPECT_EQ(CreateRgnFromBitmap(0, 0), 0u);
}

TEST(ClipRegion, DrawingStaysInsideTheSelectedRegion) {
    Canvas white(12, 10, 0xFFFFFF);
    Canvas dst(12, 10, 0);
    const HRGN outer = CreateRectRgn(1, 1, 11, 9);
    const HRGN hole = CreateRectRgn(4, 3, 8, 6);
    const HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // A frame: the outer rectangle with a 4 by 3 hole in it.
    ASSERT_EQ(CombineRgn(clip, outer, hole, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(dst.dc(), clip), COMPLEXREGION);
    // The DC keeps its own copy.
    EXPECT_TRUE(DeleteObject(clip));

    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 12, 10, white.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // Worked out from the two source rectangles, as the combined region has been deleted
            // by now.
            const bool in = PtInRegion(outer, x, y) && !PtInRegion(hole, x, y);
            EXPECT_EQ(dst.at(x, y), in ? 0xFFFFFFu : 0u) << x << "," << y;
        }

    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // 1 means that a clip is set and has been copied into the given region; 0, further down, means
    // that the DC has none.
    EXPECT_EQ(GetClipRgn(dst.dc(), copy), 1);
    EXPECT_FALSE(PtInRegion(copy, 5, 4));
    EXPECT_TRUE(PtInRegion(copy, 1, 1));

    // A null region removes the clip, so the fill below reaches (5, 4), which was in the hole.
    EXPECT_EQ(SelectClipRgn(dst.dc(), 0), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(dst.dc(), copy), 0);
    ASSERT_TRUE(PatBlt(dst.dc(), 0, 0, 12, 10, WHITENESS));
    EXPECT_EQ(dst.at(5, 4), 0xFFFFFFu);
    for (HRGN r : {outer, hole, copy})
        DeleteObject(r);
}

TEST(ClipRegion, IntersectClipRectNarrowsAndFillRgnPaintsTheRegion) {
    Canvas dst(6, 1, 0);
    EXPECT_EQ(IntersectClipRect(dst.dc(), 1, 0, 5, 1), SIMPLEREGION);
    // Columns 1 to 4 cut with 2 to 8 leave 2 to 4. The fill covers all six columns, but just those
    // three turn to 9.
    EXPECT_EQ(IntersectClipRect(dst.dc(), 2, 0, 9, 1), SIMPLEREGION);
    const HRGN all = CreateRectRgn(0, 0, 6, 1);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 9));
    EXPECT_TRUE(FillRgn(dst.dc(), all, brush));
    EXPECT_EQ(dst.row(0), (std::vector<std::uint32_t>{0, 0, 9, 9, 9, 0}));
    DeleteObject(all);
    DeleteObject(brush);
}

} // namespace
