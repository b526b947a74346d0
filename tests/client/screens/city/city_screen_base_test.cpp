// The city screens' common base through the forms layer: picture buttons, the composed
// background, Escape, keys passed on, fitting into the main window and the focus back to the
// city.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/screens/city/city_screen_base.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vxtest::CityPacksTest;

// A place screen made of the base: two picture buttons and nothing else.
class PlaceScreen : public vx::screens::CityScreenBase {
  public:
    // Both buttons are added before the array is handed to BindPictureButtons, and the press and
    // release tests rely on that binding.
    PlaceScreen() : CityScreenBase("frmPlaceScreen") {
        Move(0, 0, 4000, 3000);
        buttons.Add(0).Move(0, 2000, 900, 900);
        buttons.Add(1).Move(1000, 2000, 900, 900);
        BindPictureButtons(buttons);
        // The key code comes by reference, so ScreenKeyDown can change it for the caller. The
        // lambda holds this, so the screen must stay at one address while it is in use.
        OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDown(keyCode, shift); };
    }
    // The array takes the form as its owner and is built after the base class but before the
    // constructor body that fills it.
    forms::ControlArray<forms::Image> buttons{*this, "imgButton"};
};

// Gives each test its own PlaceScreen, already loaded and shown, inside the packs and main window
// of the base fixture.
class CityScreenBaseTest : public CityPacksTest {
  protected:
    void SetUp() override {
        CityPacksTest::SetUp();
        screen = std::make_unique<PlaceScreen>();
        screen->Load();
        screen->Show();
    }
    void TearDown() override {
        // The form is unloaded while its object still exists, and both steps come before the base
        // fixture is taken down.
        screen->Unload();
        screen.reset();
        CityPacksTest::TearDown();
    }
    std::unique_ptr<PlaceScreen> screen;
};

// The button's Tag carries its picture number: 140 at rest, 140 + 1 = 141 while pressed, and 140
// again on release. An interface picture is filled with its own number, so one pixel tells which
// one is shown.
TEST_F(CityScreenBaseTest, APressedButtonShowsTheNextPictureAndTheReleaseItsOwn) {
    PlaceScreen::ShowPictureButton(screen->buttons(0), 140, "Enter the Guild");
    EXPECT_EQ(screen->buttons(0).Tag(), "140");
    EXPECT_EQ(screen->buttons(0).ToolTipText(), "Enter the Guild");
    EXPECT_TRUE(screen->buttons(0).Visible());
    EXPECT_EQ(Shown(screen->buttons(0)), 140u);
    forms::input::MouseDown(screen->buttons(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(screen->buttons(0)), 141u);
    forms::input::MouseUp(screen->buttons(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(screen->buttons(0)), 140u);
}

TEST_F(CityScreenBaseTest, AButtonWithoutANumberKeepsItsPictureWhenPressed) {
    PlaceScreen::ShowPictureButton(screen->buttons(1), 142, "");
    // ShowPictureButton left a number in the Tag. Replacing it with a word leaves nothing to add
    // one to, so the press must keep 142 and not show 143.
    screen->buttons(1).SetTag("bank");
    forms::input::MouseDown(screen->buttons(1), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(screen->buttons(1)), 142u);
}

TEST_F(CityScreenBaseTest, AClearedButtonIsHiddenWithoutAPicture) {
    // The button is shown first, so the checks below prove that clearing hid it and took its
    // picture away.
    PlaceScreen::ShowPictureButton(screen->buttons(1), 142, "");
    PlaceScreen::ClearPictureButton(screen->buttons(1));
    EXPECT_FALSE(screen->buttons(1).Visible());
    EXPECT_TRUE(screen->buttons(1).GetPicture().IsNothing());
}

TEST_F(CityScreenBaseTest, TheBackgroundIsTheCityPictureUnderTheFramesOpaquePixels) {
    screen->ComposeBackground(200);
    const forms::Picture shown = screen->GetImage();
    // The pixel checks need a picture, so the test stops here without one.
    ASSERT_FALSE(shown.IsNothing());
    // The frame's top-left pixel is black (transparent), its next one opaque.
    EXPECT_EQ(shown.Pixel(0, 0) & 0xFFFFFF, kCityColour);
    EXPECT_EQ(shown.Pixel(1, 0) & 0xFFFFFF, kFrameColour);
}

TEST_F(CityScreenBaseTest, WithoutTheCityPictureTheFormKeepsItsBackground) {
    screen->ComposeBackground(200);
    // The first call gives the form a background to keep. WritePacks adds city pictures 200 to 203
    // by default, so 299 finds none.
    screen->ComposeBackground(299);
    EXPECT_EQ(screen->GetImage().Pixel(1, 0) & 0xFFFFFF, kFrameColour);
}

TEST_F(CityScreenBaseTest, EscapeHidesTheScreenAndTheCityTakesTheFocus) {
    // The city and the other form are locals, so both are unloaded at the end of the test, before
    // they go out of scope.
    vx::screens::FrmCityMain city;
    city.Load();
    city.Show();
    // A window made active after the city: left to the window system, the focus would go back
    // there, so only the screen's own hand-over brings it to the city.
    forms::Form other("frmOther");
    other.Load();
    other.Show();
    other.SetFocus();
    screen->Show();
    screen->SetFocus();
    // Without this starting point, the later check on the active form would not show that Escape
    // moved the focus.
    ASSERT_EQ(forms::Screen().ActiveForm(), screen.get());
    forms::input::KeyDown(*screen, 27);
    EXPECT_FALSE(screen->Visible());
    EXPECT_EQ(forms::Screen().ActiveForm(), &city);
    // Escape is used up by the screen itself and does not reach the play commands.
    EXPECT_TRUE(keySeams.keys.empty());
    other.Unload();
    city.Unload();
}

TEST_F(CityScreenBaseTest, EscapeWithoutACityOnlyHides) {
    // No city form is opened here, so hiding must work with nothing to hand the focus to.
    forms::input::KeyDown(*screen, 27);
    EXPECT_FALSE(screen->Visible());
}

// One key press and the name of its case; keyCode and shift are passed to KeyDown unchanged.
struct PassedKey {
    const char* name;
    int keyCode;
    int shift;
};

class KeysPassedOn : public CityScreenBaseTest, public testing::WithParamInterface<PassedKey> {};

TEST_P(KeysPassedOn, AnyOtherKeyGoesToThePlayCommands) {
    forms::input::KeyDown(*screen, GetParam().keyCode, GetParam().shift);
    ASSERT_EQ(keySeams.keys.size(), 1u);
    // The recorder writes the code and the shift state with a space between: 'I' gives "73 0", a
    // shifted 'S' gives "83 1" and 0x70 gives "112 0".
    EXPECT_EQ(keySeams.keys[0], std::to_string(GetParam().keyCode) + " " + std::to_string(GetParam().shift));
    EXPECT_TRUE(screen->Visible());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysPassedOn,
                         testing::Values(PassedKey{"Letter", 'I', 0}, PassedKey{"ShiftedLetter", 'S', 1},
                                         PassedKey{"FunctionKey", 0x70, 0}, PassedKey{"Enter", 13, 0},
                                         PassedKey{"Space", 32, 0}),
                         vxtest::ParamName());

TEST_F(CityScreenBaseTest, FittingFillsTheFreeAreaOfTheMainWindow) {
    // Starting away from the corner and smaller than the free area makes both the move to 0, 0 and
    // the growth visible.
    screen->Move(500, 500, 4000, 3000);
    screen->FitIntoMainWindow();
    EXPECT_FLOAT_EQ(screen->Left(), 0);
    EXPECT_FLOAT_EQ(screen->Top(), 0);
    EXPECT_GT(screen->Width(), 4000);
    // The free area is smaller than the main window, so the fitted screen stays below the window's
    // outer size.
    EXPECT_LT(screen->Width(), main->Width());
    EXPECT_LT(screen->Height(), main->Height());
}

TEST_F(CityScreenBaseTest, FittingCentredKeepsASmallScreensSizeInTheFreeArea) {
    screen->Move(0, 0, 1500, 1200);
    // With true the size is kept and only the position changes: 1500 by 1200 leaves room on both
    // axes, so Left and Top end above 0.
    screen->FitIntoMainWindow(true);
    EXPECT_FLOAT_EQ(screen->Width(), 1500);
    EXPECT_FLOAT_EQ(screen->Height(), 1200);
    EXPECT_GT(screen->Left(), 0);
    EXPECT_GT(screen->Top(), 0);
}

} // namespace
