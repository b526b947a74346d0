// The arithmetic of dialog and screen placement, and the table of screen sizes.
#include "client/foundation/form_layout.hpp"

#include <gtest/gtest.h>

namespace {

// Only the screen width differs between the tests.
vx::WindowMetrics Screen(int width) {
    vx::WindowMetrics m;
    m.screenWidth = width;
    return m; // 15 twips a pixel, 3-pixel dialog frame, 19-pixel caption
}

TEST(FreeAreaPlacement, ACentredScreenGoesToTheMiddleOfTheFreeAreaMinusTheWindowChrome) {
    // Client 1014 x 700 pixels, character pane 3285 twips wide, data pane 3090 high.
    const auto p = vx::FreeAreaPlacement(Screen(1024), 1014, 700, 3285, 3090, 5000, 3000, true);
    // 15210 and 10500 are the client's pixels times 15. The 90 is two 3-pixel frames, and the 375
    // adds the 19-pixel caption to them.
    EXPECT_FLOAT_EQ(p.left, 3417.5f); // (15210 - 3285 - 90) / 2 - 2500
    EXPECT_FLOAT_EQ(p.top, 2017.5f);  // (10500 - 3090 - 375) / 2 - 1500
    // An empty width means that the form keeps its size.
    EXPECT_FALSE(p.width);
}

// Without the 90 twips of frame, left becomes 3462.5 instead of 3417.5.
TEST(FreeAreaPlacement, OnAnEightHundredPixelScreenNoChromeIsSubtracted) {
    const auto p = vx::FreeAreaPlacement(Screen(800), 1014, 700, 3285, 3090, 5000, 3000, true);
    EXPECT_FLOAT_EQ(p.left, (15210.0f - 3285) / 2 - 2500);
    EXPECT_FLOAT_EQ(p.top, (10500.0f - 3090) / 2 - 1500);
}

TEST(FreeAreaPlacement, AScreenExactlyAsWideAsTheFreeAreaCoversItInstead) {
    // At 11835 twips the form just fills the free width, which is enough to switch from centring
    // to covering. The width returned is 11925, as the frame is subtracted for the comparison
    // only.
    const float freeWidth = 15210 - 3285 - 90;
    const auto p = vx::FreeAreaPlacement(Screen(1024), 1014, 700, 3285, 3090, freeWidth, 3000, true);
    EXPECT_FLOAT_EQ(p.left, 0);
    EXPECT_FLOAT_EQ(p.top, 0);
    // Both optionals must hold a value before they are dereferenced.
    ASSERT_TRUE(p.width && p.height);
    EXPECT_FLOAT_EQ(*p.width, 15210 - 3285);
    EXPECT_FLOAT_EQ(*p.height, 10500 - 3090);
}

TEST(FreeAreaPlacement, WithoutCentreAndBothPanesHiddenTheScreenCoversTheClientArea) {
    const auto p = vx::FreeAreaPlacement(Screen(1024), 800, 600, 0, 0, 100, 100, false);
    EXPECT_FLOAT_EQ(p.left, 0);
    EXPECT_FLOAT_EQ(*p.width, 12000);
    EXPECT_FLOAT_EQ(*p.height, 9000);
}

TEST(ChildDialogPlacement, BesideTheCharacterPaneTheDialogCentresOverTheChildArea) {
    const auto p = vx::ChildDialogPlacement(Screen(1024), 12000, 9000, 3285.0f, 3090, 4740, 3540);
    // This gives (12000 - 3285 - 135) / 2 - 2370 = 1920, where 2370 is half the dialog's width.
    EXPECT_FLOAT_EQ(p.left, (12000.0f - 3285 - 15 * 3 * 3) / 2 - 2370);
    EXPECT_FLOAT_EQ(p.top, (9000.0f - 3090 - 15 * (19 + 9) + 15) / 2 - 1770);
}

TEST(ChildDialogPlacement, WithTheCharacterPaneHiddenItCentresOverTheWholeWindow) {
    // Without a character pane the data pane's 3090 is ignored too, so top is 2730.
    const auto p = vx::ChildDialogPlacement(Screen(1024), 12000, 9000, std::nullopt, 3090, 4740, 3540);
    EXPECT_FLOAT_EQ(p.left, 6000 - 2370);
    EXPECT_FLOAT_EQ(p.top, 4500 - 1770);
}

TEST(ScreenLayout, InitFillsTheDesignSizesAndLeavesTheOthersEmpty) {
    // The table is shared by the whole program, so it is emptied first.
    vx::ResetScreenLayout();
    vx::InitScreenLayout();
    const auto& t = vx::ScreenLayout();
    EXPECT_EQ(t[0].DesignWidth, 12000);
    EXPECT_EQ(t[0].DesignHeight, 9000);
    EXPECT_EQ(t[5].DesignWidth, 520 * 15);
    EXPECT_EQ(t[5].DesignHeight, 360 * 15);
    EXPECT_EQ(t[13].DesignWidth, 9780);
    EXPECT_EQ(t[15].DesignHeight, 361 * 15);
    EXPECT_EQ(t[16].DesignWidth, 513 * 15);
    EXPECT_EQ(t[18].DesignWidth, 458);
    EXPECT_EQ(t[19].DesignHeight, 3390);
    for (int empty : {1, 2, 4, 6, 8, 9})
        EXPECT_EQ(t[static_cast<std::size_t>(empty)].DesignWidth, 0) << empty;
    for (const auto& entry : t)
        EXPECT_EQ(entry.WindowHandle, 0);
}

} // namespace
