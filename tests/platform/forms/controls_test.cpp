// Every control kind on one small form, driven headless: the properties, methods and events
// the screens use, with the language's rules (Click from code, clamped scroll values).
#include "platform/forms/forms.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi_text.hpp"
#include "platform/winapi/qt_windows.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace forms;
using Log = std::vector<std::string>;

// The product w * h is worked out in int and then widened, so both sizes must be non-negative and
// small. With one value for the whole buffer, the order of the pixels does not matter.
Picture Solid(int w, int h, std::uint32_t rgb, PictureSource src = {}) {
    return Picture::FromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), rgb),
                               std::move(src));
}

using vxtest::ExpectVbError;

// The members are built in the order they are declared, after the Form base and before the
// constructor's body runs, so the body can already place them. Each registers with the parent
// given as its first argument, and they are destroyed in reverse order, while the Form base still
// exists.
class AllControls : public Form {
  public:
    AllControls() : Form("frmAll") {
        SetBorderStyle(vbBSNone);
        Move(0, 0, 9000, 9000);
        lst.Move(0, 0, 2000, 1500);
        // Positions are in twips, 15 to a pixel: 1500 twips make this box 100 by 100 pixels, so
        // the pixel (50, 50) that a test reads lies well inside it.
        pic.Move(3000, 0, 1500, 1500);
        pic.SetBorderStyle(0);
        fra.Move(5000, 0, 3000, 2000);
        // Counted from the frame, not the form: 150 and 300 twips are the 10 and 20 pixels that
        // AControlInAFrameIsPlacedInTheFrame measures.
        lblInFrame.Move(150, 300, 1000, 300);
    }
    Label lbl{*this, "lblTitle"};
    TextBox txt{*this, "txtInput"};
    CommandButton cmd{*this, "cmdOk"};
    CheckBox chk{*this, "chkOption"};
    ListBox lst{*this, "lstUsers"};
    ComboBox cbo{*this, "cboServer"};
    PictureBox pic{*this, "picMaze"};
    Frame fra{*this, "fraOptions"};
    // Its parent is fra, so fra must stay declared above it; otherwise the label would be given a
    // frame that is not constructed yet.
    Label lblInFrame{fra, "lblInside"};
    Timer tim{*this, "timUpdate"};
    SSPanel pan{*this, "panCommand"};
    SSCheck ssChk{*this, "chkCheck"};
    RTVListText rtvList{*this, "RTVListTextList"};
    RTVScrollbar rtvBar{*this, "RTVScrollbarMessages"};
    VexmorAnim anim{*this, "qvaScroll"};
    ListView lsv{*this, "lsvConnected"};
    ImageList iml{*this, "imlMain"};
    // The toolbar is handed the address of iml in a test. Declared after iml, it is destroyed
    // first, so the list outlives it.
    Toolbar tbr{*this, "tbrMain"};
    WebBrowser web{*this, "webVEXMOR"};
};

// GoogleTest builds a new fixture for each test, so the form starts in its default state and the
// log starts empty. Handlers push into log, and the test compares the whole sequence, which
// catches missing, extra and misordered events alike.
class Controls : public vxtest::FormsTest {
  protected:
    // The form is constructed with the fixture, before this runs. It is shown after the base class
    // has set up, so the test bodies start with a loaded form.
    void SetUp() override {
        FormsTest::SetUp();
        f.Show();
    }
    AllControls f;
    Log log;
};

// ---- text measuring ------------------------------------------------------------------------------------

// A text renderer with fixed metrics: 7 pixels a character, 13 a line.
class FixedText : public gdi::TextRenderer {
  public:
    // Sets the height and leaves the other fields of m as the caller passed them.
    bool Metrics(const gdi::FontRequest&, TEXTMETRICA& m) override {
        m.tmHeight = 13;
        return true;
    }
    bool Extent(const gdi::FontRequest&, std::string_view text, SIZE& size) override {
        // Counts bytes and knows nothing of line breaks, so the caller has to split a text into
        // lines first: "abc\r\nabcdef" passed whole would measure 11 characters, not 6.
        size.cx = static_cast<LONG>(text.size() * 7);
        size.cy = 13;
        return true;
    }
    // Reports that nothing was drawn; this renderer serves measuring alone.
    bool Render(const gdi::FontRequest&, std::string_view, gdi::GlyphMask&) override { return false; }
};

// A button's picture is dimmed while it is disabled, as a caption is greyed: a disabled
// button must not look pressable. Enabling it again shows the picture as it is.
TEST_F(Controls, ADisabledPictureIsDrawnDimmed) {
    Image img{f, "imgButton"};
    img.SetStretch(true);
    // 300 twips are 20 pixels, the size of the picture, so pixel (10, 10) falls in its middle for
    // both controls.
    img.Move(0, 6000, 300, 300);
    img.SetPicture(Solid(20, 20, 0xC08040));
    f.pan.Move(3000, 6000, 300, 300);
    f.pan.SetPicture(Solid(20, 20, 0xC08040));
    // The two controls have different types and are handled through the Control base. The trace
    // adds the control's name to a failure, which the shared lines would not tell.
    for (Control* control : std::initializer_list<Control*>{&img, &f.pan}) {
        SCOPED_TRACE(control->Name());
        control->SetEnabled(false);
        DoEvents();
        const std::uint32_t dim = input::Snapshot(*control).Pixel(10, 10);
        // Dimming halves each channel: 0xC0, 0x80 and 0x40 become 0x60, 0x40 and 0x20, with 2
        // allowed for rounding. The shift binds tighter than the &, so no brackets are needed.
        EXPECT_NEAR(static_cast<int>(dim >> 16 & 255), 0x60, 2);
        EXPECT_NEAR(static_cast<int>(dim >> 8 & 255), 0x40, 2);
        EXPECT_NEAR(static_cast<int>(dim & 255), 0x20, 2);
        control->SetEnabled(true);
        DoEvents();
        // Compared without tolerance: the picture must come back exactly, not brightened from the
        // dimmed copy.
        EXPECT_EQ(input::Snapshot(*control).Pixel(10, 10), 0xC08040u);
    }
}

TEST_F(Controls, TextIsMeasuredByTheOneReplaceableFunction) {
    FixedText fixed;
    gdi::SetTextRenderer(&fixed);
    f.lbl.SetAutoSize(true);
    f.lbl.SetCaption("Loading...");
    // Ten characters at 7 pixels are 70 pixels, or 1050 twips; one line of 13 pixels is 195 twips.
    EXPECT_FLOAT_EQ(f.lbl.Width(), 10 * 7 * 15);
    EXPECT_FLOAT_EQ(f.lbl.Height(), 13 * 15);
    // The widest line decides the width: 6 characters make 42 pixels, or 630 twips. The height
    // below adds up the lines instead: 2 times 13 pixels is 390 twips.
    EXPECT_FLOAT_EQ(f.pic.TextWidth("abc\r\nabcdef"), 6 * 7 * 15);
    EXPECT_FLOAT_EQ(f.TextHeight("one\r\ntwo"), 2 * 13 * 15);
    // The renderer is a local while the setting is global, so it must be taken back before the
    // test returns. The checks above are EXPECTs, which carry on after a failure; an ASSERT would
    // leave the function before this line.
    gdi::SetTextRenderer(nullptr);
}

TEST_F(Controls, FontsMapToLiberationFamilies) {
    EXPECT_EQ(gdi::MappedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(gdi::MappedFontFamily("Courier New"), "Liberation Mono");
    f.lbl.SetFontName("MS Sans Serif");
    f.lbl.SetFontSize(8.25f);
    f.lbl.SetFontBold(true);
    // The control answers with the name it was given, not with the family that the font mapping
    // picks for drawing.
    EXPECT_EQ(f.lbl.Property("FontName").ToText(), "MS Sans Serif");
    EXPECT_EQ(f.lbl.Property("FontBold").ToText(), "True");
    EXPECT_EQ(f.lbl.Property("FontSize").ToText(), "8.25");
}

// ---- text box, check box, buttons ------------------------------------------------------------------------

TEST_F(Controls, TextBoxTypesWithinMaxLengthAndRaisesChange) {
    int changes = 0;
    f.txt.OnChange = [&] { ++changes; };
    f.txt.SetMaxLength(4);
    input::TypeText(f.txt, "abcdef");
    EXPECT_EQ(f.txt.Text(), "abcd");
    // One Change for each accepted character: the "e" and "f" beyond the limit of 4 raise none.
    EXPECT_EQ(changes, 4);
    f.txt.SetText("abcd");
    EXPECT_EQ(changes, 4); // the same text is no change
    // SelStart counts from 0, so start 1 and length 2 pick "bc" out of "abcd". SetSelText replaces
    // just that part, which gives "aXd".
    f.txt.SetSelStart(1);
    f.txt.SetSelLength(2);
    EXPECT_EQ(f.txt.SelText(), "bc");
    f.txt.SetSelText("X");
    EXPECT_EQ(f.txt.Text(), "aXd");
}

TEST_F(Controls, APasswordFieldKeepsTheRealText) {
    f.txt.SetPasswordChar("X");
    input::TypeText(f.txt, "secret");
    // The password character changes what is shown; Text still returns what was typed.
    EXPECT_EQ(f.txt.Text(), "secret");
    EXPECT_EQ(f.txt.Property("PasswordChar").ToText(), "X");
}

TEST_F(Controls, ATextBoxKeepsWindows1252Texts) {
    // In Windows-1252 these bytes are an accented e and the euro sign. They are not valid UTF-8,
    // so treating the string as UTF-8 on either way would lose them. The space after \xE9 also
    // ends the hex escape.
    f.txt.SetText("Caf\xE9 \x80");
    EXPECT_EQ(f.txt.Text(), "Caf\xE9 \x80");
    f.txt.SetMultiLine(true);
    f.txt.SetText("one\r\ntwo");
    // Qt's plain text editor parts its lines with \n alone, so the \r\n pair has to be restored
    // when the text is read.
    EXPECT_EQ(f.txt.Text(), "one\r\ntwo");
}

// The box's multi-line editor: beside the one-line field that the handle names.
QPlainTextEdit* MultiLineEditor(TextBox& box) {
    // Climbs from the handle's widget towards the window and searches the whole subtree at each
    // level, so the editor under the nearest ancestor is found. With no widget or no editor the
    // result is null, which callers must check before use.
    for (QWidget* w = winapi::WidgetOf(box.hWnd()); w != nullptr; w = w->parentWidget())
        if (auto* edit = w->findChild<QPlainTextEdit*>()) return edit;
    return nullptr;
}

// A disabled control draws its text grey, whatever its fore colour; enabled again, it draws it
// in its colour.
TEST_F(Controls, ADisabledButtonDrawsItsCaptionGrey) {
    f.cmd.SetForeColor(Rgb(0, 0, 160));
    f.cmd.SetEnabled(false);
    DoEvents();
    QWidget* button = winapi::WidgetOf(f.cmd.hWnd());
    ASSERT_NE(button, nullptr);
    // Qt paints a disabled widget from the palette's Disabled group, so the colour is read there.
    // Reading pixels would depend on how the font's edges are smoothed.
    const QColor shown = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
    EXPECT_EQ(shown, QColor(128, 128, 128));
    f.cmd.SetEnabled(true);
    // The fore colour set while the button was enabled must survive the disabled state without
    // being set again.
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 160));
}

// A multi-line box shows the bars its ScrollBars names, and wraps its lines at its width unless
// it scrolls sideways; a box never set shows a vertical bar while its text overflows.
struct ScrollBarsCase {
    std::string name;
    std::optional<int> bars; // none: left at the default
    bool vertical, horizontal;
};

// Joins the form fixture with a parameter, so each case below runs on a new form and a box "never
// set" really is one.
class TextBoxScrollBars : public Controls, public testing::WithParamInterface<ScrollBarsCase> {};

TEST_P(TextBoxScrollBars, ShowsTheNamedBarsAndWrapsWithoutAHorizontalOne) {
    const ScrollBarsCase& c = GetParam();
    f.txt.SetMultiLine(true);
    // 1500 by 900 twips is 100 by 60 pixels, small enough for the 30 long lines below to overflow
    // it in both directions.
    f.txt.Move(0, 3000, 1500, 900);
    // The setter is skipped, not called with some default number, since the Default case is about
    // a box whose property was never touched.
    if (c.bars) f.txt.SetScrollBars(*c.bars);
    std::string text;
    for (int line = 0; line < 30; ++line)
        text += "a line far too long for so narrow a box to show it whole\r\n";
    f.txt.SetText(text);
    // Lets the pending layout run; the bars' visibility and ranges are read only after that.
    DoEvents();
    auto* edit = MultiLineEditor(f.txt);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->verticalScrollBar()->isVisible(), c.vertical);
    EXPECT_EQ(edit->horizontalScrollBar()->isVisible(), c.horizontal);
    // Wrapped lines leave nothing to scroll sideways.
    EXPECT_EQ(edit->horizontalScrollBar()->maximum() > 0, c.horizontal);
    // An untouched box must report the special as-needed value, not one of the four that code can
    // set.
    EXPECT_EQ(f.txt.ScrollBars(), c.bars.value_or(kScrollBarsAsNeeded));
    EXPECT_EQ(f.txt.Text(), text) << "wrapping is only shown";
}

INSTANTIATE_TEST_SUITE_P(Settings, TextBoxScrollBars,
                         testing::ValuesIn(std::vector<ScrollBarsCase>{
                             {"Default", std::nullopt, true, false},
                             {"None", vbSBNone, false, false},
                             {"Horizontal", vbHorizontal, false, true},
                             {"Vertical", vbVertical, true, false},
                             {"Both", vbBoth, true, true},
                         }),
                         vxtest::ParamName());

TEST_F(Controls, AVerticalBarStaysWhileTheTextFitsAndASingleLineBoxShowsNone) {
    f.txt.SetMultiLine(true);
    f.txt.Move(0, 3000, 1500, 900);
    f.txt.SetScrollBars(vbVertical);
    f.txt.SetText("short");
    DoEvents();
    auto* edit = MultiLineEditor(f.txt);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->verticalScrollBar()->isVisible());
    // Back to one line, the box hides the editor but must not destroy it: edit is used again right
    // below.
    f.txt.SetMultiLine(false);
    DoEvents();
    EXPECT_FALSE(edit->isVisible());
    // The setting outlives the switch to a single line, although no bar is shown then.
    EXPECT_EQ(f.txt.Property("ScrollBars").ToText(), "2");
    ExpectVbError([&] { f.txt.SetScrollBars(4); }, 380, "Invalid property value");
    // A refused value leaves the earlier setting in place; the range is checked before anything is
    // stored.
    EXPECT_EQ(f.txt.ScrollBars(), vbVertical);
}

TEST_F(Controls, TheClipboardKeepsWindows1252Texts) {
    ASSERT_TRUE(Clipboard::SetText("Caf\xE9 \x80 gold"));
    EXPECT_EQ(Clipboard::GetText(), "Caf\xE9 \x80 gold");
    Clipboard::Clear();
    EXPECT_EQ(Clipboard::GetText(), "");
}

TEST_F(Controls, CheckBoxValueSetFromCodeRaisesClickOncePerChange) {
    f.chk.OnClick = [&] { log.push_back("Click " + std::to_string(f.chk.Value())); };
    // The first assignment gives "Click 1", the repeat gives nothing, and grayed gives "Click 2".
    // The mouse then takes a grayed box to checked and a checked one to unchecked, hence "Click 1"
    // and "Click 0".
    f.chk.SetValue(vbChecked);
    f.chk.SetValue(vbChecked);
    f.chk.SetValue(vbGrayed);
    input::Click(f.chk, vbLeftButton, 60, 120); // on the box
    input::Click(f.chk, vbLeftButton, 60, 120);
    EXPECT_EQ(log, (Log{"Click 1", "Click 2", "Click 1", "Click 0"}));
    ExpectVbError([&] { f.chk.SetValue(3); }, 380, "Invalid property value");
}

TEST_F(Controls, CommandButtonClicksFromMouseAndFromValue) {
    f.cmd.SetCaption("&Select");
    f.cmd.OnClick = [&] { log.push_back("Click"); };
    input::Click(f.cmd);
    // Setting Value to True counts as a press, so one handler serves both ways.
    f.cmd.SetValue(true);
    EXPECT_EQ(log, (Log{"Click", "Click"}));
    // The & that marks the access key stays part of the property's text.
    EXPECT_EQ(f.cmd.Property("Caption").ToText(), "&Select");
}

// ---- lists ------------------------------------------------------------------------------------------------

TEST_F(Controls, ListIndexSetFromCodeRaisesClickWhenItChanges) {
    f.lst.OnClick = [&] { log.push_back("Click " + std::to_string(f.lst.ListIndex())); };
    f.lst.AddItem("Ann");
    f.lst.AddItem("Bob");
    // A list starts with nothing selected, index -1, so this is a change and raises Click. The
    // repeat is silent, and going back to -1 counts as a change again.
    f.lst.SetListIndex(1);
    f.lst.SetListIndex(1);
    f.lst.SetListIndex(-1);
    EXPECT_EQ(log, (Log{"Click 1", "Click -1"}));
    // Two items allow -1 to 1, so 2 is the first index out of range.
    ExpectVbError([&] { f.lst.SetListIndex(2); }, 380, "Invalid property value");
}

TEST_F(Controls, AClickOnAListItemRaisesClickEvenWhenItIsSelectedAlready) {
    f.lst.OnClick = [&] { log.push_back("Click " + std::to_string(f.lst.ListIndex())); };
    f.lst.AddItem("Ann");
    f.lst.AddItem("Bob");
    // 150 and 60 twips are pixel (10, 4), on the first row. Unlike setting ListIndex from code,
    // the second click on the same row still raises Click.
    input::Click(f.lst, vbLeftButton, 150, 60);
    input::Click(f.lst, vbLeftButton, 150, 60);
    EXPECT_EQ(log, (Log{"Click 0", "Click 0"}));
}

TEST_F(Controls, SortedListsKeepItemDataWithTheirItems) {
    f.lst.SetSorted(true);
    for (const char* n : {"delta", "Alpha", "charlie", "Bravo"}) {
        f.lst.AddItem(n);
        // In a sorted list a new item rarely lands at the end. NewIndex tells where the sort put
        // it, so the number goes to the right row.
        f.lst.SetItemData(f.lst.NewIndex(), static_cast<int>(std::string(n).size()));
    }
    EXPECT_EQ(f.lst.List(0), "Alpha");
    EXPECT_EQ(f.lst.List(3), "delta");
    // Row 2 is "charlie", whose length is 7; it was added before "Bravo", so its data had to move
    // along with it.
    EXPECT_EQ(f.lst.ItemData(2), 7);
    f.lst.SetListIndex(2);
    // Removing a row above the selected one shifts the index from 2 to 1, while the same item
    // stays selected. Removing the selected row itself clears the selection.
    f.lst.RemoveItem(0);
    EXPECT_EQ(f.lst.ListIndex(), 1);
    EXPECT_EQ(f.lst.Text(), "charlie");
    f.lst.RemoveItem(1);
    EXPECT_EQ(f.lst.ListIndex(), -1);
    // The index just past the last row reads as an empty text; one further out, such as 5 with two
    // rows left, raises an error.
    EXPECT_EQ(f.lst.List(f.lst.ListCount()), "");
    ExpectVbError([&] { (void)f.lst.List(5); }, 381, "Invalid property array index");
    ExpectVbError([&] { f.lst.RemoveItem(9); }, 5, "Invalid procedure call or argument");
}

TEST_F(Controls, ComboBoxSelectsByCodeAndByText) {
    f.cbo.OnClick = [&] { log.push_back("Click " + f.cbo.Text()); };
    f.cbo.OnChange = [&] { log.push_back("Change"); };
    f.cbo.AddItem("localhost");
    f.cbo.AddItem("example");
    f.cbo.SetListIndex(1);
    input::TypeText(f.cbo, "x");
    f.cbo.SetStyle(2);
    // With style 2, assigning Text selects the matching item, ignoring case, and raises Click; the
    // log shows the item's own spelling. A text that matches no item is refused.
    f.cbo.SetText("LOCALHOST");
    // The front, second and last entries are checked, not the whole log, so events between them
    // are left open.
    EXPECT_EQ(log.front(), "Click example");
    EXPECT_EQ(log[1], "Change");
    EXPECT_EQ(log.back(), "Click localhost");
    ExpectVbError([&] { f.cbo.SetText("nowhere"); }, 383, "'Text' property is read-only");
}

// ---- containers and pictures ---------------------------------------------------------------------------

TEST_F(Controls, AControlInAFrameIsPlacedInTheFrame) {
    RECT frame, inner;
    GetWindowRect(f.fra.hWnd(), &frame);
    GetWindowRect(f.lblInFrame.hWnd(), &inner);
    // GetWindowRect gives screen pixels, so subtracting the frame's corner leaves the label's
    // offset inside it.
    EXPECT_EQ(inner.left - frame.left, 10);
    EXPECT_EQ(inner.top - frame.top, 20);
    EXPECT_EQ(GetParent(f.lblInFrame.hWnd()), f.fra.hWnd());
    EXPECT_EQ(f.fra.Controls().size(), 1u);
}

TEST_F(Controls, APictureBoxShowsItsPictureUnderItsDrawing) {
    f.pic.SetBackColor(Rgb(0, 0, 128));
    f.pic.SetPicture(Solid(10, 10, 0xFF0000, PictureSource::Graphic("UI", 112)));
    EXPECT_EQ(f.pic.Property("Picture").ToText(), "UI:112");
    Picture shown = f.pic.GetImage();
    EXPECT_EQ(shown.Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(shown.Pixel(50, 50), 0x000080u); // background colour beyond the picture
    // GetImage returns the composed picture with a source of its own, not that of the picture set
    // above.
    EXPECT_EQ(shown.Source().Describe(), "drawn:picMaze");
    // 20 times 15 twips is pixel 20, so the 4 by 4 picture covers 20 to 23 and pixel 21 is inside
    // it, clear of the 10 by 10 picture.
    f.pic.PaintPicture(Solid(4, 4, 0x00FF00), 20 * 15, 20 * 15);
    EXPECT_EQ(f.pic.GetImage().Pixel(21, 21), 0x00FF00u);
    // Cls wipes what was painted and shows the background there again, but the Picture property's
    // image stays.
    f.pic.Cls();
    EXPECT_EQ(f.pic.GetImage().Pixel(21, 21), 0x000080u);
    EXPECT_EQ(f.pic.GetImage().Pixel(5, 5), 0xFF0000u);
}

TEST_F(Controls, AnImageWithoutStretchTakesThePicturesSize) {
    Image img(f, "imgItem");
    img.SetPicture(Solid(32, 24, 0x123456));
    EXPECT_FLOAT_EQ(img.Width(), 32 * 15);
    EXPECT_FLOAT_EQ(img.Height(), 24 * 15);
    img.SetStretch(true);
    img.Move(0, 0, 585, 585);
    EXPECT_FLOAT_EQ(img.Width(), 585);
    // 585 twips are 39 pixels. Row 30 lies below the picture's own 24 rows, so the colour can only
    // be there if the picture was scaled up.
    EXPECT_EQ(input::Snapshot(img).Pixel(30, 30), 0x123456u);
}

// ---- timers and menus ------------------------------------------------------------------------------------

TEST_F(Controls, ATimerTicksOnlyWhileEnabledWithAnIntervalAndItsFormLoaded) {
    int ticks = 0;
    f.tim.OnTimer = [&] { ++ticks; };
    // Tick returns whether the timer fired, so the refused ticks are checked as well as the count.
    EXPECT_FALSE(input::Tick(f.tim)); // no interval yet
    f.tim.SetInterval(5000);
    EXPECT_TRUE(input::Tick(f.tim));
    f.tim.SetEnabled(false);
    EXPECT_FALSE(input::Tick(f.tim));
    f.tim.SetEnabled(true);
    // Unloading stops the timer without clearing its interval or Enabled, so loading the form
    // again is enough to make it run. The count of 2 comes from the ticks before and after this.
    f.Unload();
    EXPECT_FALSE(input::Tick(f.tim));
    f.Load();
    EXPECT_TRUE(input::Tick(f.tim));
    EXPECT_EQ(ticks, 2);
    ExpectVbError([&] { f.tim.SetInterval(-1); }, 380, "Invalid property value");
}

// A run that steps its own time holds the timers: they still run and tick by hand.
TEST_F(Controls, AHeldTimerStillRunsAndTicksByHand) {
    int ticks = 0;
    f.tim.OnTimer = [&] { ++ticks; };
    f.tim.SetInterval(1000);
    // The switch belongs to the whole input module, not to this timer, so it is turned off again
    // below; left on, it would hold the timers of later tests.
    input::HoldTimers(true);
    EXPECT_TRUE(input::TimersHeld());
    EXPECT_TRUE(f.tim.Running());
    EXPECT_TRUE(input::Tick(f.tim));
    f.tim.SetEnabled(false);
    EXPECT_FALSE(input::Tick(f.tim));
    input::HoldTimers(false);
    EXPECT_FALSE(input::TimersHeld());
    EXPECT_EQ(ticks, 1);
}

TEST_F(Controls, MenuItemsRaiseClick) {
    Menu server(f, "mnuServer");
    server.SetCaption("&Server");
    // Built on server instead of the form, which makes it a sub-item. As a local declared later,
    // it is also destroyed before its parent.
    Menu manage(server, "mnuManage");
    manage.SetCaption("&Manage");
    manage.OnClick = [&] { log.push_back("Manage"); };
    manage.RaiseClick();
    manage.SetChecked(true);
    // Still one entry: ticking a menu item from code raises no Click.
    EXPECT_EQ(log, (Log{"Manage"}));
    EXPECT_EQ(manage.Property("Checked").ToText(), "True");
    EXPECT_EQ(server.Items().size(), 1u);
}

TEST_F(Controls, APopupMenuWaitsWithTheEventPumpUntilItCloses) {
    Menu popup(f, "mnuPopup");
    Menu item(popup, "mnuInfo");
    item.SetCaption("&Info");
    int pumps = 0;
    bool shownWhileWaiting = false;
    // PopupMenu does not return until the popup closes, so the test can act in the meantime only
    // from this pump, called once per turn of the wait. The third call closes the popup; without
    // that the test would hang.
    SetModalPump([&] {
        shownWhileWaiting = shownWhileWaiting || popup.PopupShown();
        if (++pumps == 3) popup.ClosePopup();
    });
    f.PopupMenu(popup, 300, 300);
    // Exactly 3: the wait ends with the turn that closed the popup.
    EXPECT_EQ(pumps, 3);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(popup.PopupShown());
}

// ---- file, folder and drive lists
// ---------------------------------------------------------------------------

TEST_F(Controls, FileFolderAndDriveListsShowTheFileSystem) {
    vxtest::TempDir dir;
    std::filesystem::create_directory(dir / "Sketches");
    std::filesystem::create_directory(dir / "art");
    for (const char* n : {"b.BMP", "a.bmp", "c.txt"})
        std::ofstream(dir / n) << "x";
    FileListBox fil(f, "filMain");
    DirListBox dirList(f, "dirMain");
    DriveListBox drv(f, "drvMain");
    int pathChanges = 0;
    dirList.OnChange = [&] { ++pathChanges; };
    fil.SetPattern("*.BMP");
    fil.SetPath(dir.folder());
    // The pattern ignores case and so takes both a.bmp and b.BMP, but not c.txt.
    EXPECT_EQ(fil.ListCount(), 2);
    EXPECT_EQ(fil.List(0), "a.bmp");
    // A name given in another case finds the file, and FileName then gives the spelling on disk.
    fil.SetFileName("B.bmp");
    EXPECT_EQ(fil.FileName(), "b.BMP");
    dirList.SetPath(dir.path().string());
    EXPECT_EQ(pathChanges, 1);
    // An ASSERT, since the entries read next exist only if both folders were found.
    ASSERT_EQ(dirList.ListCount(), 2);
    // Ordered without regard to case: by byte value "Sketches" would come before "art".
    EXPECT_EQ(dirList.List(0), (dir / "art").string());
    // Negative indexes go up the tree: -1 is the current folder and -2 its parent.
    EXPECT_EQ(dirList.List(-1), dir.path().string());
    EXPECT_EQ(dirList.List(-2), dir.path().parent_path().string());
    drv.SetDrive("/");
    EXPECT_EQ(drv.Drive(), "/");
    ExpectVbError([&] { drv.SetDrive("c:"); }, 68, "Device unavailable");
    ExpectVbError([&] { fil.SetPath((dir / "missing").string()); }, 76, "Path not found");
}

// ---- list view, toolbar, image list ----------------------------------------------------------------------

TEST_F(Controls, ListViewRowsHaveKeysAndSubItems) {
    for (const char* h : {"ID", "Name", "Address", "Char Name", "Data per sec (I/O)"})
        f.lsv.AddColumn(h);
    // No index is given, so the row goes to the end. Rows count from 1, which is why the second
    // one reports Index 2 below.
    ListItem& row = f.lsv.AddItem({}, "*7", "7");
    row.SetSubItem(1, "Ann");
    row.SetSubItem(3, "<Not in game>");
    f.lsv.AddItem({}, "*9", "9");
    EXPECT_EQ(f.lsv.ColumnCount(), 5);
    EXPECT_EQ(f.lsv.FindKey("*7")->SubItem(3), "<Not in game>");
    EXPECT_EQ(f.lsv.FindKey("*9")->Index(), 2);
    f.lsv.SetSelectedItem(f.lsv.FindKey("*9"));
    EXPECT_EQ(f.lsv.SelectedItem()->Key(), "*9");
    f.lsv.ClearItems();
    // Clearing must drop the selection too, or SelectedItem would point at a row that is gone.
    EXPECT_EQ(f.lsv.SelectedItem(), nullptr);
    // The key works again after clearing; the next line shows that a key is refused only while a
    // row holds it.
    f.lsv.AddItem({}, "*1", "1");
    ExpectVbError([&] { f.lsv.AddItem({}, "*1", "again"); }, 35602, "Key is not unique in collection");
    ExpectVbError([&] { (void)f.lsv.Item(5); }, 35600, "Index out of bounds");
}

TEST_F(Controls, ToolbarButtonsComeByIndexWithSeparatorsBetween) {
    f.iml.Add(Solid(16, 16, 0xFF0000), {}, "backup");
    f.tbr.SetImageList(&f.iml);
    f.tbr.AddButton({}, "anti", "Anti-Cheat Settings", 0, 1);
    // Style 3 makes a separator. It takes an index like any button, so "Review Transfers" is
    // number 3, not 2.
    f.tbr.AddButton({}, "", "", 3);
    f.tbr.AddButton({}, "transfers", "Review Transfers");
    f.tbr.OnButtonClick = [&](ToolbarButton& b) {
        log.push_back(std::to_string(b.Index()) + " " + b.Caption());
    };
    f.tbr.ClickButton(3);
    f.tbr.ClickButton(2); // a separator does nothing
    EXPECT_EQ(log, (Log{"3 Review Transfers"}));
    EXPECT_EQ(f.iml.ListImage("backup").Pixel(0, 0), 0xFF0000u);
    ExpectVbError([&] { (void)f.iml.ListImage("none"); }, 35601, "Element not found");
}

// ---- panels and outside controls
// ---------------------------------------------------------------------------

TEST_F(Controls, CommandPanelsClickAndFillClamped) {
    f.pan.OnClick = [&] { log.push_back("Click"); };
    input::Click(f.pan);
    f.pan.SetFloodType(1);
    // Kept within 0 to 100 without an error: 140 becomes 100 and -3 becomes 0. Neither raises
    // Click.
    f.pan.SetFloodPercent(140);
    EXPECT_EQ(f.pan.FloodPercent(), 100);
    f.pan.SetFloodPercent(-3);
    EXPECT_EQ(f.pan.FloodPercent(), 0);
    EXPECT_EQ(log, (Log{"Click"}));
}

TEST_F(Controls, CheckWithPictureRaisesClickWithItsValue) {
    f.ssChk.OnClickValue = [&](int v) { log.push_back("Click " + std::to_string(v)); };
    // The value arrives as -1 for on and 0 for off. Setting it on again is silent, and the mouse
    // click then turns it off.
    f.ssChk.SetValue(true);
    f.ssChk.SetValue(true);
    input::Click(f.ssChk);
    EXPECT_EQ(log, (Log{"Click -1", "Click 0"}));
}

TEST_F(Controls, ListTextShowsLinesWithDataOrAWholeText) {
    f.rtvList.OnClick = [&] {
        log.push_back("Click " + std::to_string(f.rtvList.ItemData(f.rtvList.ListIndex())));
    };
    f.rtvList.AddItem("1: first", -1, true);
    f.rtvList.SetItemData(f.rtvList.NewIndex(), 11);
    // Inserted at index 0, this pushes "1: first" and its number 11 down to index 1, which the
    // selection below picks. NewIndex is read after each insertion, as it follows the latest item.
    f.rtvList.AddItem("0: zero", 0);
    f.rtvList.SetItemData(f.rtvList.NewIndex(), 10);
    f.rtvList.SetListIndex(1);
    EXPECT_EQ(log, (Log{"Click 11"}));
    EXPECT_EQ(f.rtvList.Text(), "1: first");
    f.rtvList.SetStyle(1);
    f.rtvList.SetText("A long message\r\nwith two lines");
    EXPECT_EQ(f.rtvList.Text(), "A long message\r\nwith two lines");
}

struct ScrollCase {
    std::string name;
    int min, max, assign, expected;
};

class ScrollRule : public Controls, public testing::WithParamInterface<ScrollCase> {};

// An assigned Value is clamped and raises Change on every assignment, also when unchanged.
TEST_P(ScrollRule, AssignedValueIsClampedAndChangeAlwaysComes) {
    const ScrollCase& c = GetParam();
    f.rtvBar.SetMinValue(c.min);
    f.rtvBar.SetMaxValue(c.max);
    std::vector<int> changes;
    // Attached after the range is set, so any Change raised by setting the range is not counted.
    // The value is read inside the handler, which shows that it is clamped before the event comes.
    f.rtvBar.OnChange = [&] { changes.push_back(f.rtvBar.Value()); };
    f.rtvBar.SetValue(c.assign);
    f.rtvBar.SetValue(c.assign);
    EXPECT_EQ(changes, (std::vector<int>{c.expected, c.expected}));
}

// BelowMinimum has a range of the single value 1: assigning 0 twice must report 1 twice, though
// the value does not move the second time.
INSTANTIATE_TEST_SUITE_P(Values, ScrollRule,
                         testing::ValuesIn(std::vector<ScrollCase>{
                             {"Inside", 0, 10, 4, 4},
                             {"BelowMinimum", 1, 1, 0, 1},
                             {"AboveMaximum", 0, 3, 9, 3},
                             {"Negative", -5, 5, -9, -5},
                         }),
                         vxtest::ParamName());

TEST_F(Controls, ScrollBarKeysReachItsKeyDown) {
    int key = 0;
    // The key code comes by reference, so a handler could change it; this one just copies it.
    f.rtvBar.OnKeyDown = [&](int& k, int) { key = k; };
    input::KeyDown(f.rtvBar, VK_F7);
    EXPECT_EQ(key, VK_F7);
}

TEST_F(Controls, TheAnimationPlaysAndAnswersByNameAndByDispatchNumber) {
    f.anim.SetFrames({Solid(4, 4, 1), Solid(4, 4, 2), Solid(4, 4, 3)});
    f.anim.SetProperty("Animating", 2);
    EXPECT_EQ(f.anim.DispatchProperty(4).ToLong(), 2);
    // With Animating at 2 the frames go 1, 2 and back to 0, so three steps end where they began.
    // Number 4 reaches the same property as the name.
    f.anim.Step();
    f.anim.Step();
    f.anim.Step();
    EXPECT_EQ(f.anim.CurrentFrame(), 0); // repeats
    f.anim.SetDispatchProperty(4, 1);
    f.anim.Step();
    f.anim.Step();
    f.anim.Step();
    // With 1 the frames go 1 and 2, and the third step stays on the last one and sets Animating to
    // 0.
    EXPECT_EQ(f.anim.CurrentFrame(), 2);
    EXPECT_EQ(f.anim.Animating(), 0); // played once
    f.anim.SetDispatchProperty(5, 2);
    EXPECT_EQ(f.anim.DispatchProperty(5).ToLong(), 2);
    EXPECT_EQ(f.anim.DispatchProperty(12).ToLong(), 0);
    ExpectVbError([&] { (void)f.anim.DispatchProperty(7); }, 438,
                  "Object doesn't support this property or method");
}

TEST_F(Controls, TheWebViewShowsLocalPagesAndNamesWebAddresses) {
    vxtest::TempDir dir;
    // The stream is a temporary, closed at the end of the statement, so the page is completely
    // written before Navigate reads it.
    std::ofstream(dir / "welcome.htm")
        << "<html><head><title>Welcome</title></head><body>First lesson</body></html>";
    std::string path = dir.folder() + "welcome.htm";
    f.web.Navigate(path);
    EXPECT_EQ(f.web.LocationURL(), path);
    EXPECT_EQ(f.web.LocationName(), "Welcome");
    EXPECT_NE(f.web.DocumentText().find("First lesson"), std::string::npos);
    // A missing file raises no error; the view shows a page of its own instead.
    f.web.Navigate(dir.folder() + "missing.htm");
    EXPECT_NE(f.web.DocumentText().find("The page cannot be found."), std::string::npos);
    f.web.Navigate("https://example.org/help");
    EXPECT_NE(f.web.DocumentText().find("https://example.org/help"), std::string::npos);
}

// ---- properties by name ----------------------------------------------------------------------------------

struct PropertyCase {
    std::string name;
    // The table is built before any test's form exists, so a case holds a function that picks the
    // control from the form it is given, not a reference to one.
    std::function<Visual&(AllControls&)> control;
    std::string property;
    PropertyValue value;
    std::string reads;
};

class PropertiesByName : public Controls, public testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertiesByName, SetAndReadBack) {
    const PropertyCase& c = GetParam();
    Visual& v = c.control(f);
    v.SetProperty(c.property, c.value);
    EXPECT_EQ(v.Property(c.property).ToText(), c.reads);
}

// The values come as text or numbers and are read back in the property's own type: -1 reads "True"
// for KeyPreview, and the text "False" works for Visible. The lower-case "caption" shows that
// names ignore case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesByName,
    testing::ValuesIn(std::vector<PropertyCase>{
        {"LabelCaption", [](AllControls& a) -> Visual& { return a.lbl; }, "caption", "Hello", "Hello"},
        {"LabelAlignment", [](AllControls& a) -> Visual& { return a.lbl; }, "Alignment", 2, "2"},
        {"TagFromNumber", [](AllControls& a) -> Visual& { return a.lbl; }, "Tag", 12, "12"},
        {"VisibleFromText", [](AllControls& a) -> Visual& { return a.cmd; }, "Visible", "False", "False"},
        {"TextBoxText", [](AllControls& a) -> Visual& { return a.txt; }, "Text", "abc", "abc"},
        {"CheckValue", [](AllControls& a) -> Visual& { return a.chk; }, "Value", 1, "1"},
        {"PanelFlood", [](AllControls& a) -> Visual& { return a.pan; }, "FloodPercent", 55, "55"},
        {"ScrollMax", [](AllControls& a) -> Visual& { return a.rtvBar; }, "MaxValue", 3, "3"},
        {"FormCaption", [](AllControls& a) -> Visual& { return a; }, "Caption", "VEXMOR", "VEXMOR"},
        {"FormKeyPreview", [](AllControls& a) -> Visual& { return a; }, "KeyPreview", -1, "True"},
        {"LeftInTwips", [](AllControls& a) -> Visual& { return a.pan; }, "Left", 300, "300"},
    }),
    vxtest::ParamName());

TEST_F(Controls, UnknownAndReadOnlyPropertiesAreRefused) {
    // Three refusals with different numbers: a property this control lacks, one that can be read
    // but not set, and a value that does not convert to the property's type.
    ExpectVbError([&] { (void)f.lbl.Property("Animating"); }, 438,
                  "Object doesn't support this property or method");
    ExpectVbError([&] { f.lbl.SetProperty("Name", "x"); }, 383, "Can't assign to read-only property");
    ExpectVbError([&] { f.txt.SetProperty("MaxLength", "many"); }, 13, "Type mismatch");
}

} // namespace
