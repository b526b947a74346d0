// The floating message window: the log's pane while it is loaded, label rows by its height,
// the redraw at once and the new wrapping a second after a resize, the narrowest width, the
// close that hands the log back, the drag from any point, and the keys passed on.
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/screens/main/frm_messages_float.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>

namespace {

// Every character 6 pixels wide.
class FixedWidthMeasurer : public vx::TextMeasurer {
  public:
    // A text's width depends only on its length, so line breaks can be worked out by hand: 120
    // characters measure 720 pixels whatever fonts are installed.
    int MeasureTextWidth(HWND, const std::string& text) override { return static_cast<int>(text.size()) * 6; }
};

// Both overrides append to the inherited call list instead of acting, so a test reads the order
// and the arguments of what the windows asked for.
class KeysAndWindow : public vxtest::RecordingSeams {
  public:
    bool qvcharProcessKey(int keyCode, int shift) override {
        calls.push_back("Key " + std::to_string(keyCode) + " " + std::to_string(shift));
        return true;
    }
    void ShowFloatingMessages() override { calls.push_back("ShowFloatingMessages"); }
};

class MessagesFloat : public vxtest::MainWindowTest {
  protected:
    // The base set-up comes first because it provides the main window, which the log needs as its
    // main pane and the floating window takes at construction.
    void SetUp() override {
        MainWindowTest::SetUp();
        vx::Flags().InGame = true;
        log.SetMainPane(main.get());
        window = std::make_unique<vx::screens::FrmMessagesFloat>(log, *main);
    }
    // A test may already have closed the window, so it is unloaded only while loaded. It is
    // destroyed before the base tears down the main window it was built on.
    void TearDown() override {
        if (window->Loaded()) window->Unload();
        window.reset();
        MainWindowTest::TearDown();
    }
    void Messages(int count, const std::string& text = "line") {
        for (int i = 0; i < count; ++i)
            log.qvcharMessage(text + " " + std::to_string(i), -1);
    }

    FixedWidthMeasurer measurer;
    // Declared after the measurer it refers to, so it is destroyed first and the slot never
    // outlives its service. The keys below follow the same order.
    vx::ScopedService<vx::TextMeasurer> measurerSlot{measurer};
    KeysAndWindow keys;
    vx::ScopedService<vx::screens::MainWindowSeams> keysSlot{keys};
    // The log under test, used in place of the recording log that other tests of this fixture
    // read.
    vx::screens::GameMessageLog log;
    std::unique_ptr<vx::screens::FrmMessagesFloat> window;
};

TEST_F(MessagesFloat, OpeningMakesItTheLogsPaneFromTheOldestLine) {
    // More messages than the nine rows hold, so the page at the oldest line does not reach the
    // newest one.
    Messages(20);
    window->Open();
    EXPECT_EQ(log.ActivePane(), window.get());
    EXPECT_EQ(window->TopMessageIndex(), 0);
    EXPECT_EQ(window->NumMessageLabels(), 9) << "2220 twips of 240-twip rows";
    EXPECT_EQ(window->lblMessage(0).Caption(), log.Entries()[0].Text);
    EXPECT_EQ(window->lblMessage(8).Caption(), log.Entries()[8].Text);
    log.qvcharMessage("newest", -1);
    EXPECT_EQ(window->TopMessageIndex(), 0) << "scrolled away from the newest page, it stays";
}

struct HeightCase {
    std::string name;
    float height;
    int rows;
};
// Only whole rows count: 2220 / 240 is 9.25 and gives 9, 4800 / 240 gives exactly 20. A height of
// 200 is less than one row and still leaves one.
const HeightCase kHeights[] = {{"Design", 2220, 9}, {"LowerThanARow", 200, 1}, {"Tall", 4800, 20}};
class FloatHeights : public MessagesFloat, public testing::WithParamInterface<HeightCase> {};
TEST_P(FloatHeights, FitWholeRows) {
    window->Open();
    window->SetHeight(GetParam().height);
    EXPECT_EQ(window->NumMessageLabels(), GetParam().rows);
    // The control array may hold more labels than are in use: at height 200 the labels made for
    // the taller opening size remain.
    EXPECT_GE(window->lblMessage_.Count(), GetParam().rows);
}
INSTANTIATE_TEST_SUITE_P(Rows, FloatHeights, testing::ValuesIn(kHeights), vxtest::ParamName());

TEST_F(MessagesFloat, ShrinkingKeepsTheLabelsButFillsFewer) {
    Messages(30);
    window->Open();
    window->SetHeight(4800);
    ASSERT_EQ(window->lblMessage_.Count(), 20);
    // 1000 / 240 is 4.17, so four rows are filled while the sixteen others stay loaded for a later
    // growth.
    window->SetHeight(1000);
    EXPECT_EQ(window->NumMessageLabels(), 4);
    EXPECT_EQ(window->lblMessage_.Count(), 20);
    const float firstTop = window->lblMessage(0).Top();
    // Label 5 is beyond the four rows in use, yet it keeps its place in the stack, five label
    // heights below the first.
    EXPECT_FLOAT_EQ(window->lblMessage(5).Top(), firstTop + 5 * window->lblMessage(0).Height());
}

TEST_F(MessagesFloat, AResizeRedrawsAtOnceAndWrapsAgainOneTickLater) {
    window->Open();
    // At 720 pixels the text is too wide for one row, so this single message makes several
    // entries; the entry count therefore measures the wrapping.
    log.qvcharMessage(std::string(120, 'x'), -1);
    const std::size_t narrowLines = log.Entries().size();
    window->SetWidth(9000);
    EXPECT_TRUE(window->timResize.Enabled());
    EXPECT_EQ(log.Entries().size(), narrowLines) << "the old line breaks until the timer";
    const float labelWidth = window->lblMessage(0).Width();
    // The labels leave room for the close picture and a dialog frame on both sides. The system
    // metric is in pixels, hence the conversion to twips.
    EXPECT_FLOAT_EQ(labelWidth,
                    window->Width() - window->imgClose.Width() -
                        2.0f * GetSystemMetrics(SM_CXDLGFRAME) * forms::Screen().TwipsPerPixelX());
    // The tick is fired by hand, so the test does not wait for the interval. The handler wraps the
    // text at the new width and switches its timer off.
    ASSERT_TRUE(forms::input::Tick(window->timResize));
    EXPECT_LT(log.Entries().size(), narrowLines);
    EXPECT_FALSE(window->timResize.Enabled());
    EXPECT_EQ(window->TopMessageIndex(), 0);
}

TEST_F(MessagesFloat, CannotBeMadeNarrowerThanAFewCharacters) {
    window->Open();
    window->SetWidth(100);
    EXPECT_GE(window->Width(), window->MinimumWidth());
    // The line width is what remains after the borders and the close picture, so it has to stay
    // positive for wrapping to have room for a character.
    EXPECT_GT(window->LineWidthPixels(), 0);
    log.qvcharMessage("a message that has to wrap into many short lines", -1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MessagesFloat, ClosingHandsTheLogBackToTheMainWindowFromItsFirstLine) {
    Messages(12);
    window->Open();
    forms::input::Click(window->imgClose);
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(log.ActivePane(), main.get());
    EXPECT_EQ(main->TopMessageIndex(), 0);
    EXPECT_EQ(main->lblMessage(0).Caption(), log.Entries()[0].Text);
}

TEST_F(MessagesFloat, AnUnloadByTheProgramAlsoHandsTheLogBack) {
    window->Open();
    // No click on the close picture here: handing the log back depends on the unload itself.
    window->Unload();
    EXPECT_EQ(log.ActivePane(), main.get());
}

struct DragCase {
    std::string name;
    // A function rather than a reference, because the table is built before any fixture has
    // created its window.
    forms::Visual& (*from)(vx::screens::FrmMessagesFloat&);
    // The buttons held during the move; the press before it is made with the left button in every
    // case.
    int buttons;
    bool moves;
};
forms::Visual& Window(vx::screens::FrmMessagesFloat& f) {
    return f;
}
forms::Visual& Label(vx::screens::FrmMessagesFloat& f) {
    return f.lblMessage(0);
}
const DragCase kDrags[] = {
    {"WindowLeftButton", Window, forms::vbLeftButton, true},
    {"LabelLeftButton", Label, forms::vbLeftButton, true},
    {"RightButton", Window, forms::vbRightButton, false},
};
class FloatDrag : public MessagesFloat, public testing::WithParamInterface<DragCase> {};
TEST_P(FloatDrag, MovesTheWindowByTheMouse) {
    window->Open();
    window->Move(1500, 1500);
    forms::Visual& from = GetParam().from(*window);
    forms::input::MouseDown(from, forms::vbLeftButton, 0, 100, 100);
    // The pointer travels 300 twips right and 150 down from the press point, so a window at 1500,
    // 1500 lands at 1800, 1650, whichever control took the press.
    forms::input::MouseMove(from, GetParam().buttons, 0, 400, 250);
    EXPECT_FLOAT_EQ(window->Left(), GetParam().moves ? 1800 : 1500);
    EXPECT_FLOAT_EQ(window->Top(), GetParam().moves ? 1650 : 1500);
}
INSTANTIATE_TEST_SUITE_P(Drags, FloatDrag, testing::ValuesIn(kDrags), vxtest::ParamName());

TEST_F(MessagesFloat, KeysGoToTheGamesKeyCommands) {
    window->Open();
    keys.calls.clear();
    forms::input::KeyDown(*window, 38, 0);
    forms::input::KeyDown(window->rtvScrollbarMessages, 40, 1);
    // The exact list also fails if a key pressed on the scroll bar were passed on by both the bar
    // and the window.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"Key 38 0", "Key 40 1"})) << "each key once";
}

TEST_F(MessagesFloat, TheScrollBarDrawsThePageAtItsValue) {
    Messages(30);
    window->Open();
    // The maximum is raised first so that 12 lies within the bar's range; setting the value alone
    // then redraws the page.
    window->rtvScrollbarMessages.SetMaxValue(30);
    window->rtvScrollbarMessages.SetValue(12);
    EXPECT_EQ(window->TopMessageIndex(), 12);
    EXPECT_EQ(window->lblMessage(0).Caption(), log.Entries()[12].Text);
}

TEST_F(MessagesFloat, ADoubleClickOnAMainWindowMessageAsksForTheWindow) {
    keys.calls.clear();
    // The floating window is not open here. The main window only asks for it through the seam, and
    // the recorder opens nothing.
    forms::input::DblClick(main->lblMessage(0));
    EXPECT_EQ(keys.calls, std::vector<std::string>{"ShowFloatingMessages"});
}

TEST_F(MessagesFloat, Screenshot) {
    log.qvcharMessage("You enter the maze.", -1);
    log.qvcharMessage("A cold wind blows from the north and the torches flicker.", 0x00FFFF);
    log.qvcharMessage("\"Bela\" is poisoned!", 0x0000FF);
    window->Open();
    // Only the existence of the picture file is checked, not what it shows.
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(*window, "messages_float")));
}

} // namespace
