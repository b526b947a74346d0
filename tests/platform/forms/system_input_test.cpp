// Input the window system delivers of its own, told apart from the forms layer's own input
// calls, with the control it reached; and the screen's picture of a form.
#include "platform/forms/forms.hpp"
#include "platform/winapi/qt_windows.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

using namespace forms;

class InputForm : public Form {
  public:
    InputForm() : Form("frmSystemInput") {
        txt.Move(0, 0, 3000, 300);
        pic.Move(0, 600, 1500, 1500);
        cmdOk.Move(0, 2400, 1200, 400);
    }
    TextBox txt{*this, "txtInput"};
    PictureBox pic{*this, "picView"};
    CommandButton cmdOk{*this, "cmdOk"};
};

class SystemInputTest : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        f.Show();
        DoEvents();
        before = input::WindowSystemInput();
    }
    void TearDown() override {
        f.Unload();
        FormsTest::TearDown();
    }
    static QWidget* WidgetOf(Visual& v) { return winapi::WidgetOf(v.hWnd()); }

    InputForm f;
    input::SystemInput before;
};

struct Case {
    const char* name;
    std::function<void(InputForm&)> act;
    long presses, releases, keys;
    const char* reached; // the control the press or key reached, "" for none
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SystemInputCases : public SystemInputTest, public testing::WithParamInterface<Case> {};

TEST_P(SystemInputCases, CountsOnlyTheWindowSystemsInputWithTheControlItReached) {
    const Case& c = GetParam();
    c.act(f);
    const input::SystemInput& now = input::WindowSystemInput();
    EXPECT_EQ(now.presses - before.presses, c.presses);
    EXPECT_EQ(now.releases - before.releases, c.releases);
    EXPECT_EQ(now.keyPresses - before.keyPresses, c.keys);
    EXPECT_EQ(now.keyReleases - before.keyReleases, c.keys);
    if (c.presses > 0) {
        EXPECT_EQ(now.pressedName, c.reached);
    }
    if (c.keys > 0) {
        EXPECT_EQ(now.keyedName, c.reached);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Input, SystemInputCases,
    testing::Values(
        Case{"ToolkitClick", [](InputForm& f) { input::Click(f.cmdOk); }, 0, 0, 0, ""},
        Case{"ToolkitKey", [](InputForm& f) { input::PressKey(f.txt, 'A'); }, 0, 0, 0, ""},
        Case{"ToolkitTyping", [](InputForm& f) { input::TypeText(f.txt, "Pip"); }, 0, 0, 0, ""},
        Case{"SystemClickOnAButton",
             [](InputForm& f) { QTest::mouseClick(winapi::WidgetOf(f.cmdOk.hWnd()), Qt::LeftButton); }, 1, 1,
             0, "cmdOk"},
        Case{"SystemClickOnAPicture",
             [](InputForm& f) { QTest::mouseClick(winapi::WidgetOf(f.pic.hWnd()), Qt::LeftButton); }, 1, 1, 0,
             "picView"},
        Case{"SystemTwoClicks",
             [](InputForm& f) {
                 QWidget* w = winapi::WidgetOf(f.cmdOk.hWnd());
                 QTest::mouseClick(w, Qt::LeftButton);
                 QTest::mouseClick(w, Qt::LeftButton);
             },
             2, 2, 0, "cmdOk"},
        Case{"SystemKeyToTheFocus",
             [](InputForm& f) {
                 f.txt.SetFocus();
                 QTest::keyClick(winapi::WidgetOf(f.txt.hWnd()), Qt::Key_A);
             },
             0, 0, 1, "txtInput"}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST_F(SystemInputTest, TheScreensPictureOfAFormHasItsSizeAndShowsItsControls) {
    f.pic.SetBackColor(0x0000ff); // red, as the language writes colours
    f.Refresh();
    DoEvents();
    const Picture screen = input::ScreenPicture(f);
    RECT r{};
    GetWindowRect(f.hWnd(), &r);
    ASSERT_EQ(screen.Width(), r.right - r.left);
    ASSERT_EQ(screen.Height(), r.bottom - r.top);
    RECT p{};
    GetWindowRect(f.pic.hWnd(), &p);
    EXPECT_EQ(screen.Pixel((p.left + p.right) / 2 - r.left, (p.top + p.bottom) / 2 - r.top), 0xff0000u);
}

// Two quick clicks on one spot come from the window system as a click and a double click. The double click is
// one only when both clicks were on the same control and it has double clicks; else the second click is a
// click of its own (a button shown under the pointer by the first click takes its click).
struct SecondClick {
    const char* name;
    bool samePlace;    // the first click on the same control
    bool onButton;     // the control is a command button (else a picture box)
    bool hasDouble;    // the control handles double clicks
    const char* heard; // what the second control heard
};

void PrintTo(const SecondClick& c, std::ostream* os) {
    *os << c.name;
}

class SecondClicks : public SystemInputTest, public testing::WithParamInterface<SecondClick> {};

TEST_P(SecondClicks, ADoubleClickIsOneOnlyOnTheControlOfTheFirstClick) {
    const SecondClick& c = GetParam();
    std::string heard;
    for (Visual* v : std::initializer_list<Visual*>{&f.cmdOk, &f.pic}) {
        const std::string name = v->Name();
        v->OnMouseDown = [&heard, name](int, int, float, float) { heard += name + ":down "; };
        v->OnClick = [&heard, name] { heard += name + ":click "; };
        if (c.hasDouble) v->OnDblClick = [&heard, name] { heard += name + ":dbl "; };
    }
    Visual& second = c.onButton ? static_cast<Visual&>(f.cmdOk) : static_cast<Visual&>(f.pic);
    Visual& first =
        c.samePlace ? second : (c.onButton ? static_cast<Visual&>(f.pic) : static_cast<Visual&>(f.cmdOk));
    // As the window system sends them: the second click's press comes as a double click.
    QTest::mouseClick(WidgetOf(first), Qt::LeftButton);
    heard.clear();
    QTest::mouseDClick(WidgetOf(second), Qt::LeftButton);
    QTest::mouseRelease(WidgetOf(second), Qt::LeftButton);
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Input, SecondClicks,
    testing::Values(SecondClick{"OnTheSamePicture", true, false, true, "picView:dbl "},
                    SecondClick{"OnTheSamePictureWithoutDoubleClicks", true, false, false,
                                "picView:down picView:click "},
                    SecondClick{"OnAPictureAfterAButton", false, false, true, "picView:down picView:click "},
                    SecondClick{"OnAButtonAfterAPicture", false, true, true, "cmdOk:down cmdOk:click "},
                    SecondClick{"OnTheSameButton", true, true, true, "cmdOk:down cmdOk:click "}),
    [](const testing::TestParamInfo<SecondClick>& param) { return std::string(param.param.name); });

// A key the form does not take travels on to the form's outer window: seen once, even when its
// handler waited while other keys arrived (a box asked and answered with the keyboard).
TEST_F(SystemInputTest, AKeyIsHeardOnceWhenOtherKeysArriveWhileItsHandlerWaits) {
    int downs = 0;
    f.OnKeyDown = [&](int& keyCode, int) {
        if (keyCode != 27) return;
        if (++downs == 1) input::KeyUp(f.txt, 'B'); // another key meanwhile
    };
    input::PressKey(f, 27);
    EXPECT_EQ(downs, 1);
}

TEST_F(SystemInputTest, APointOfAControlIsWhereItLiesOnTheScreen) {
    EXPECT_TRUE(input::OnScreen(f.cmdOk));
    RECT r{};
    GetWindowRect(f.cmdOk.hWnd(), &r);
    const float perPixel = f.cmdOk.EventUnitsPerPixel();
    long x = 0, y = 0;
    input::SystemScreenPoint(f.cmdOk, 10 * perPixel, 7 * perPixel, x, y);
    EXPECT_EQ(x, r.left + 10);
    EXPECT_EQ(y, r.top + 7);
}

TEST(SystemInputHidden, AHiddenFormIsNotOnTheScreen) {
    InputForm hidden;
    EXPECT_FALSE(input::OnScreen(hidden.cmdOk));
    EXPECT_FALSE(input::HasKeyboard(hidden.cmdOk));
}

} // namespace
