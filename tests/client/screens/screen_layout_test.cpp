// Every window of the client as a player first sees it, with the shipped interface pictures,
// checked for controls outside their frame, controls lying partly over each other, captions
// wider than their controls and captions a player cannot read; a picture of each under the test-shots folder.
// The same program runs once on a screen of the game's own 800 x 600 and once on a wider one.
#include "client/screens/creation/frm_create_char.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/screen_cases.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/param_name.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using vxtest::ScreenCase;
using vxtest::ScreenLayout;
using vxtest::ScreenSize;

TEST(ScreenLayoutScreen, IsTheOneAskedFor) {
    // The wide run names its screen; a platform that ignored it would check nothing new.
    const char* asked = std::getenv("VEXMOR_LAYOUT_SCREEN");
    forms::DoEvents();
    EXPECT_EQ(ScreenSize(), asked ? asked : "800x600");
}

TEST_P(ScreenLayout, FitsItsFrame) {
    const std::vector<forms::Form*> opened = OpenTheCase();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    std::ostringstream faults;
    for (forms::Form* form : opened) {
        for (const auto& fault : vxtest::LayoutFaults(*form, w, h)) {
            faults << "\n  " << fault;
        }
        for (const auto& fault : vxtest::ReadabilityFaults(*form))
            faults << "\n  " << fault;
        // A window inside the main window as the screen shows it: a grab of it leaves out what
        // its form drew (a city place's scene), so its picture would show no backdrop.
        const std::string shot = "layout-" + ScreenSize() + "-" + GetParam().name + "-" + form->Name();
        if (form->MdiParent() != nullptr)
            forms::input::SaveScreenPicture(*form, shot);
        else
            forms::input::SaveScreenshot(*form, shot);
    }
    EXPECT_EQ(faults.str(), "") << GetParam().name;
    if (!GetParam().filesMissing) {
        EXPECT_TRUE(reports.empty()) << reports.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout, testing::ValuesIn(vxtest::Screens()), vxtest::ParamName());

// The main window's frame on either screen: a caption set after a system loads keeps the fixed
// frame, and a maximise gives the game's whole client area back.
TEST_F(ScreenLayout, TheMainWindowKeepsItsFixedFrameAndClientArea) {
    vx::Flags().SystemLoaded = true;
    main->SizeMainForm();
    main->SetFormCaption();
    auto fixedFrame = [this] {
        const LONG style = GetWindowLongA(main->hWnd(), GWL_STYLE);
        return (style & static_cast<LONG>(WS_THICKFRAME)) == 0 &&
               (style & static_cast<LONG>(WS_DLGFRAME)) != 0;
    };
    EXPECT_TRUE(fixedFrame()) << "after the caption";
    main->SetWindowState(forms::vbMaximized);
    main->SizeMainForm();
    forms::DoEvents();
    EXPECT_TRUE(fixedFrame()) << "after the maximise";
    EXPECT_EQ(std::lround(main->ScaleWidth() / main->UnitsPerPixel()), 800);
    EXPECT_EQ(std::lround(main->ScaleHeight() / main->UnitsPerPixel()), 600);
}

// The main menu and its submenus, each on a backdrop headed with its own name. Its two lines
// keep clear of the backdrop's frame (the bronze band and the gold line take the outer 13
// pixels) and the version line clear of the heading (down to 52 pixels).
class MenuBackdrops : public ScreenLayout {};

TEST_F(MenuBackdrops, NameEachMenuAndKeepItsLinesInsideTheFrame) {
    struct Case {
        const char* name;
        int mode;
        const char* backdrop;
    };
    const Case cases[] = {{"main", 0, "UI:135"},
                          {"connected", 1, "UI:135"},
                          {"options", 2, "UI:137"},
                          {"characters", 3, "UI:138"},
                          {"help", 4, "UI:139"}};
    auto& menu = Shown<vx::screens::FrmMenu>();
    const float upp = menu.UnitsPerPixel();
    auto pixels = [upp](float units) { return static_cast<int>(std::lround(units / upp)); };
    constexpr int kFrame = 13, kHeadingBottom = 52;
    const int width = pixels(menu.ScaleWidth()), height = pixels(menu.ScaleHeight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(menu.modSwitchToMenu(c.mode));
        forms::DoEvents();
        EXPECT_EQ(menu.GetPicture().Source().Describe(), c.backdrop);
        for (forms::Label* label : {&menu.lblSystemInfo, &menu.lblInformation}) {
            const int left = pixels(label->Left()), top = pixels(label->Top());
            const int right = left + pixels(label->Width()), bottom = top + pixels(label->Height());
            EXPECT_GE(left, kFrame) << label->Name();
            EXPECT_GE(top, kFrame) << label->Name();
            EXPECT_LE(right, width - kFrame) << label->Name();
            EXPECT_LE(bottom, height - kFrame) << label->Name();
        }
        EXPECT_GE(pixels(menu.lblSystemInfo.Top()), kHeadingBottom);
        forms::input::SaveScreenPicture(menu, "layout-" + ScreenSize() + "-menu-" + c.name);
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Each panel of the creation wizard.
class WizardLayout : public ScreenLayout {};

TEST_F(WizardLayout, EveryPanelFitsItsFrame) {
    auto& wizard = Shown<vx::screens::FrmCreateChar>();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    for (int panel = 0; panel < vx::screens::FrmCreateChar::kPanels; ++panel) {
        wizard.ShowPanel(panel);
        forms::DoEvents();
        std::ostringstream faults;
        for (const auto& fault : vxtest::LayoutFaults(wizard, w, h))
            faults << "\n  " << fault;
        for (const auto& fault : vxtest::ReadabilityFaults(wizard))
            faults << "\n  " << fault;
        EXPECT_EQ(faults.str(), "") << "panel " << panel;
        forms::input::SaveScreenshot(wizard, "layout-" + ScreenSize() + "-wizard-" + std::to_string(panel));
    }
}

} // namespace
