// The foundation's helpers on real forms: list wrapping into a list box and the list-text
// control, placing dialogs and screens in the main window, the focus helpers, the wiring of
// the foundation's services and the help opener.
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/language_filter.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/rules_services.hpp"
#include "client/systems/system_install.hpp"
#include "platform/forms/forms.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/service_fakes.hpp"

#include <cmath>

namespace {

// One form carries both kinds of list, so the same wrapping can be tried on each.
class ListForm : public forms::Form {
  public:
    ListForm() : forms::Form("frmMultiPlayer") { Move(0, 0, 6000, 4000); }
    forms::ListBox lstRoster{*this, "lstRoster"};
    forms::RTVListText lstMessages{*this, "lstMessages"};
};

// Every character counts as 10 pixels here, so the line breaks do not depend on the fonts of the
// machine.
class FormsHelpers : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        previousMeasurer = vx::InstallService<vx::TextMeasurer>(&measurer);
    }
    // The earlier measurer goes back into the slot while this fixture's own one still exists.
    void TearDown() override {
        vx::InstallService<vx::TextMeasurer>(previousMeasurer);
        FoundationTest::TearDown();
    }
    vxtest::FixedTextMeasurer measurer{10};
    vx::TextMeasurer* previousMeasurer = nullptr;
};

TEST_F(FormsHelpers, AListBoxGetsTheWrappedLinesWithTheirItemDataAndTheLastSelected) {
    ListForm form;
    form.Load();
    // Room for 12 characters of 10 pixels beside the scroll bar and the margin.
    const float widthPixels = 12 * 10 + 4 + static_cast<float>(GetSystemMetrics(SM_CXVSCROLL));
    form.lstRoster.Move(0, 0, widthPixels * forms::TwipsPerPixel, 1500);
    std::string text = "Ralf the brave fighter";
    vx::qvAddStringToList(form.hWnd(), form.lstRoster, text, false, false, std::int16_t{7});
    ASSERT_EQ(form.lstRoster.ListCount(), 3);
    // "Ralf the" has 8 characters, and adding " brave" would make 14, over the 12 that fit.
    // Continuation lines start with " -- ", which uses up 4 of the 12, so "brave" and "fighter"
    // cannot share a line either.
    EXPECT_EQ(form.lstRoster.List(0), "Ralf the");
    EXPECT_EQ(form.lstRoster.List(1), " -- brave");
    EXPECT_EQ(form.lstRoster.List(2), " -- fighter");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.lstRoster.ItemData(i), 7);
    EXPECT_EQ(form.lstRoster.ListIndex(), 2);
    // The call changes its text argument, which ends up holding the last wrapped line.
    EXPECT_EQ(text, " -- fighter");
    form.Unload();
}

TEST_F(FormsHelpers, TheListTextControlTakesLinesAtTheTopInReadingOrder) {
    ListForm form;
    form.Load();
    const float widthPixels = 10 * 10 + 4 + static_cast<float>(GetSystemMetrics(SM_CXVSCROLL));
    form.lstMessages.Move(0, 0, widthPixels * forms::TwipsPerPixel, 1500);
    std::string older = "older";
    vx::qvAddStringToList(form.hWnd(), form.lstMessages, older, false, false);
    std::string text = "one two three";
    vx::qvAddStringToList(form.hWnd(), form.lstMessages, text, true, true);
    ASSERT_EQ(form.lstMessages.ListCount(), 3);
    // With room for 10 characters, "one two" fits and "three" moves to a continuation line. Both
    // pieces land above "older" without being reversed, and the selection goes to the first of
    // them.
    EXPECT_EQ(form.lstMessages.List(0), "one two");
    EXPECT_EQ(form.lstMessages.List(1), " -- three");
    EXPECT_EQ(form.lstMessages.List(2), "older");
    EXPECT_EQ(form.lstMessages.ListIndex(), 0);
    form.Unload();
}

TEST_F(FormsHelpers, TheDeviceMeasurerUsesTheWindowsDeviceContext) {
    vx::DeviceTextMeasurer device;
    vx::InstallService<vx::TextMeasurer>(&device);
    ListForm form;
    form.Load();
    // Pixel widths depend on the font, so only their order is compared.
    EXPECT_GT(vx::MeasureTextWidth(form.hWnd(), "WWWW"), vx::MeasureTextWidth(form.hWnd(), "iiii"));
    EXPECT_EQ(vx::MeasureTextWidth(form.hWnd(), ""), 0);
    form.Unload();
}

// ---- placement ------------------------------------------------------------------------------

TEST_F(FormsHelpers, ADialogThatIsNoChildOfTheMainWindowIsCentredOnTheScreen) {
    forms::Form dialog("frmOptions");
    dialog.SetBorderStyle(forms::vbBSNone);
    dialog.Load();
    dialog.Move(0, 0, 3000, 1500);
    vx::PositionDialogForm(dialog);
    // Half the dialog's 3000 by 1500 twips is taken from the middle of the screen. The tolerance
    // of 15 twips is one pixel, for rounding.
    EXPECT_NEAR(dialog.Left(), forms::Screen().Width() / 2 - 1500, 15);
    EXPECT_NEAR(dialog.Top(), forms::Screen().Height() / 2 - 750, 15);
    dialog.Unload();
}

// No main window exists in this test. The failure comes back as false with one report, and no
// exception reaches the caller.
TEST_F(FormsHelpers, QVSizeFormToMDIWithoutAMainWindowIsReported) {
    forms::Form screen("frmCityStore");
    screen.Load();
    EXPECT_FALSE(vx::QVSizeFormToMDI(screen, true));
    EXPECT_EQ(reports,
              std::vector<std::string>{"Error 'Object variable or With block variable not set' occurred in "
                                       "(VEXMOR)QVMainModule:QVSizeFormToMDI!"});
    screen.Unload();
}

TEST_F(FormsHelpers, AScreenWithoutCentreCoversTheMainWindowsClientArea) {
    forms::MdiForm main("frmMain");
    main.SetBorderStyle(forms::vbBSNone);
    main.Load();
    main.Move(0, 0, 9000, 6000);
    forms::Form screen("frmCityMain");
    screen.SetMDIChild(true);
    screen.SetBorderStyle(forms::vbBSNone);
    screen.Load();
    EXPECT_TRUE(vx::QVSizeFormToMDI(screen));
    RECT client{};
    // The expected size is read from the window itself, since the client area need not equal the
    // 9000 by 6000 given to Move. A client rectangle starts at 0, so right and bottom are its
    // width and height.
    GetClientRect(main.hWnd(), &client);
    EXPECT_NEAR(screen.Width(), static_cast<float>(client.right) * forms::TwipsPerPixel, 15);
    EXPECT_NEAR(screen.Height(), static_cast<float>(client.bottom) * forms::TwipsPerPixel, 15);
    // The child screen is unloaded before the main window that holds it.
    screen.Unload();
    main.Unload();
}

// ---- focus ----------------------------------------------------------------------------------

TEST_F(FormsHelpers, FocusGoesToTheActiveDungeonElseToTheLoadedCity) {
    vxtest::RecordingDungeon dungeon;
    struct City : vx::CityHooks {
        forms::Form* form = nullptr;
        forms::Form* Form() override { return form; }
    } city;
    vx::InstallService<vx::DungeonHooks>(&dungeon);
    vx::InstallService<vx::CityHooks>(&city);
    forms::Form dungeonForm("frmDungeonMain"), cityForm("frmCityMain"), other("frmOther");
    dungeon.form = &dungeonForm;
    city.form = &cityForm;
    dungeonForm.Show();
    cityForm.Show();
    other.Show();
    // The dungeon's form is shown but the dungeon is not activated, so the city gets the focus.
    vx::FocusActiveScreen();
    EXPECT_EQ(forms::Screen().ActiveForm(), &cityForm);
    // Moving the focus away first makes sure that the next check sees the effect of the call.
    other.SetFocus();
    dungeon.activated = true;
    vx::FocusActiveScreen();
    EXPECT_EQ(forms::Screen().ActiveForm(), &dungeonForm);
    dungeon.activated = false;
    // With the dungeon inactive and the city unloaded there is no screen to choose, and the focus
    // stays where it was.
    cityForm.Unload();
    other.SetFocus();
    vx::FocusActiveScreen();
    EXPECT_EQ(forms::Screen().ActiveForm(), &other);
    dungeonForm.Unload();
    other.Unload();
}

TEST_F(FormsHelpers, TheCurrentScreenAndTheKeyQueue) {
    forms::Form city("frmCityMain");
    vx::SetCurrentForm(&city);
    EXPECT_EQ(vx::ScreenFocus().CurrentScreenForm, &city);
    vx::ScreenFocus().KeyQueueCount = -3;
    // Even a negative count is brought back to 0.
    vx::SendGameKeys();
    EXPECT_EQ(vx::ScreenFocus().KeyQueueCount, 0);
}

// ---- wiring -----------------------------------------------------------------------------------

TEST_F(FormsHelpers, TheDataLayerAndTheRulesAskTheFoundationForBoxesAndTheFilter) {
    vxtest::RecordingMessageLog log;
    vx::ScopedService<vx::MessageLogHooks> installedLog(log);
    // The answers are used up in order: the first box returns 7 and the second 6.
    boxes.answers = {"7", "6"};
    EXPECT_EQ(vx::qvMessageBox("Restore?", 4, "Restore Files"), 7);
    EXPECT_EQ(vx::AskMessageBox("Leave?", 4, ""), 6);
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].title, "Restore Files");
    vx::MessageLog().qvcharMessage("saved", -1);
    vx::LogMessage("hit", 3);
    EXPECT_EQ(log.lines, (std::vector<vxtest::RecordingMessageLog::Line>{{"saved", -1}, {"hit", 3}}));
    vx::Settings().NoLanguage = true;
    // The word is taken from the filter's own table, so the test does not repeat its content. With
    // NoLanguage on, the whole word is replaced.
    const std::string word = vx::FilteredWords()[1].word;
    EXPECT_EQ(vx::modCheckLanguage(word), "@#!*");
    vx::Flags().Connected = true;
    EXPECT_TRUE(vx::Flags().Connected);
    // The installer refuses a packed file that is not there.
    EXPECT_EQ(vx::PackedSystemInstaller().InstallSystem("x.VXI"), -1);
}

TEST_F(FormsHelpers, AHelpPageWithoutTheGamesWebWindowOpensOutsideAndLeavesTheMarker) {
    // The key must exist before OpenHelpFile can store the IHELP marker.
    CreateClientKey();
    struct FrontEnd : vx::FrontEndHooks {
        std::vector<std::string> asked;
        // The empty path says that no page was found, which makes OpenHelpFile ask for the web
        // page first and then for the local one.
        std::string GetHelpLessonPath(int topic, bool web) override {
            asked.push_back(std::to_string(topic) + (web ? " web" : " local"));
            return {};
        }
    } frontEnd;
    vx::InstallService<vx::FrontEndHooks>(&frontEnd);
    vx::OpenHelpFile(4);
    EXPECT_EQ(frontEnd.asked, (std::vector<std::string>{"4 web", "4 local"}));
    EXPECT_EQ(vx::ReadSetting("IHELP"), "Yes");
    EXPECT_TRUE(reports.empty());
}

} // namespace
