// Input as the screens get it: keys with virtual-key codes and shift masks, KeyPreview and
// swallowing, the default and cancel buttons, mouse events in order and in scale units, the
// drag-and-drop protocol, control arrays loaded at run time, SendKeys.
#include "platform/forms/forms.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace forms;
using Log = std::vector<std::string>;

// Feeds made-up keys, mouse events and drags to small forms and checks which handlers run, in what
// order and with which arguments. Each input fixture hooks handlers that write to a log, then
// shows its form; a test calls the input functions and compares the log. Most of that input acts
// at once, but SendKeys and AtNextTurn only queue work, which runs when DoEvents turns the loop.
// Handlers can change what follows by writing to their by-reference arguments. Control arrays are
// covered too, with elements added and removed while the form runs.
std::string Arg(const char* what, int a, int b) {
    return std::string(what) + " " + std::to_string(a) + "," + std::to_string(b);
}

class KeyForm : public Form {
  public:
    KeyForm() : Form("frmKeys") {
        txt.Move(0, 0, 3000, 300);
        pic.Move(0, 600, 1500, 1500);
        cmdOk.Move(0, 2400, 1200, 400);
        cmdCancel.Move(1500, 2400, 1200, 400);
        // Default answers Enter and Cancel answers Escape while the focus is in another control,
        // such as the text box.
        cmdOk.SetDefault(true);
        cmdCancel.SetCancel(true);
    }
    TextBox txt{*this, "txtInput"};
    PictureBox pic{*this, "picView"};
    CommandButton cmdOk{*this, "cmdOk"};
    CommandButton cmdCancel{*this, "cmdCancel"};
};

class Keys : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        // The base goes first: it empties the message queue and installs the error collector
        // before a form is shown.
        FormsTest::SetUp();
        f.OnKeyDown = [this](int& k, int s) {
            log.push_back(Arg("FormKeyDown", k, s));
            // The key is logged before it is zeroed, so the log shows the code that arrived. Zero
            // keeps the KeyDown from the control.
            if (k == formSwallows) k = 0;
        };
        f.OnKeyPress = [this](int& a) {
            log.push_back("FormKeyPress " + std::to_string(a));
            if (a == formReplaces) a = 'X';
        };
        f.OnKeyUp = [this](int& k, int s) { log.push_back(Arg("FormKeyUp", k, s)); };
        f.txt.OnKeyDown = [this](int& k, int s) { log.push_back(Arg("KeyDown", k, s)); };
        f.txt.OnKeyPress = [this](int& a) {
            log.push_back("KeyPress " + std::to_string(a));
            if (a == controlSwallows) a = 0;
        };
        f.txt.OnKeyUp = [this](int& k, int s) { log.push_back(Arg("KeyUp", k, s)); };
        f.cmdOk.OnClick = [this] { log.push_back("OK"); };
        f.cmdCancel.OnClick = [this] { log.push_back("Cancel"); };
        // Shown last, so the handlers are in place before the form takes input.
        f.Show();
    }
    KeyForm f;
    Log log;
    // -1 matches no key code or character, so nothing is swallowed or replaced until a test sets
    // one of these.
    int formSwallows = -1;
    int formReplaces = -1;
    int controlSwallows = -1;
};

TEST_F(Keys, WithoutKeyPreviewOnlyTheControlSeesTheKey) {
    // The form's handlers are attached as well, but KeyPreview is off, so they stay silent. The
    // shift mask 1 also makes the character a capital, 65.
    input::PressKey(f.txt, 'A', vbShiftMask);
    EXPECT_EQ(log, (Log{"KeyDown 65,1", "KeyPress 65", "KeyUp 65,1"}));
    EXPECT_EQ(f.txt.Text(), "A");
}

TEST_F(Keys, KeyPreviewGivesTheFormEveryKeyFirst) {
    f.SetKeyPreview(true);
    input::PressKey(f.txt, 'B');
    input::PressKey(f.txt, 'B');
    // Key events carry the key code, 66 for B in either case, while KeyPress carries the
    // character, 98 for a small b. For each event the form comes before the control.
    EXPECT_EQ(log, (Log{"FormKeyDown 66,0", "KeyDown 66,0", "FormKeyPress 98", "KeyPress 98",
                        "FormKeyUp 66,0", "KeyUp 66,0", "FormKeyDown 66,0", "KeyDown 66,0", "FormKeyPress 98",
                        "KeyPress 98", "FormKeyUp 66,0", "KeyUp 66,0"}));
    EXPECT_EQ(f.txt.Text(), "bb");
}

TEST_F(Keys, ZeroingKeyCodeSwallowsTheKeyForTheControl) {
    f.SetKeyPreview(true);
    f.txt.SetText("abc");
    // The caret starts at the end, so a left arrow that got through would leave it at 2.
    f.txt.SetSelStart(3);
    formSwallows = VK_LEFT;
    input::KeyDown(f.txt, VK_LEFT);
    EXPECT_EQ(log, (Log{"FormKeyDown 37,0"}));
    // The caret did not move: the text box never acted on the key.
    EXPECT_EQ(f.txt.SelStart(), 3);
}

TEST_F(Keys, ASwallowedKeyStillTypesItsCharacter) {
    f.SetKeyPreview(true);
    // Zeroing the key code stops only the control's KeyDown. KeyPress and KeyUp still reach the
    // box, so the q is typed.
    formSwallows = 'Q';
    input::PressKey(f.txt, 'Q');
    EXPECT_EQ(f.txt.Text(), "q");
    EXPECT_EQ(log,
              (Log{"FormKeyDown 81,0", "FormKeyPress 113", "KeyPress 113", "FormKeyUp 81,0", "KeyUp 81,0"}));
}

TEST_F(Keys, ZeroingKeyAsciiSwallowsTheCharacter) {
    // Both sevens are dropped as they arrive, and the 1 and the a between them pass.
    controlSwallows = '7';
    input::TypeText(f.txt, "17a7");
    EXPECT_EQ(f.txt.Text(), "1a");
}

TEST_F(Keys, ChangingKeyAsciiTypesAnotherCharacter) {
    f.SetKeyPreview(true);
    // The form sees the character before the box does, so the box receives the X in place of each
    // z.
    formReplaces = 'z';
    input::TypeText(f.txt, "zoz");
    EXPECT_EQ(f.txt.Text(), "XoX");
}

TEST_F(Keys, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
    input::PressKey(f.txt, VK_RETURN);
    input::PressKey(f.txt, VK_ESCAPE);
    // The button's click falls between KeyPress and KeyUp, and the KeyUp still goes to the text
    // box.
    EXPECT_EQ(log, (Log{"KeyDown 13,0", "KeyPress 13", "OK", "KeyUp 13,0", "KeyDown 27,0", "KeyPress 27",
                        "Cancel", "KeyUp 27,0"}));
}

TEST_F(Keys, AltWithAnAccessKeyClicksTheButtonAfterKeyDown) {
    f.cmdCancel.SetCaption("E&xit");
    // The doubled ampersand stands for a plain one in the caption; the single one marks Q as the
    // access key.
    f.cmdOk.SetCaption("Save && &Quit");
    input::KeyDown(f.txt, 'X', vbAltMask);
    input::KeyDown(f.txt, 'Q', vbAltMask);
    input::KeyDown(f.txt, 'S', vbAltMask); // "&&" is no access key
    // Mask 4 is Alt. The box sees each KeyDown first, no KeyPress follows, and S clicks nothing.
    EXPECT_EQ(log, (Log{"KeyDown 88,4", "Cancel", "KeyDown 81,4", "OK", "KeyDown 83,4"}));
}

TEST_F(Keys, EnterOnAButtonClicksThatButton) {
    // The focused button wins over the default one: Enter here clicks Cancel and not OK. The text
    // box's handlers log nothing, as the key never went there.
    input::PressKey(f.cmdCancel, VK_RETURN);
    EXPECT_EQ(log, (Log{"Cancel"}));
}

struct KeyCase {
    std::string name;
    int keyCode;
    int shift;
    // What the text box holds after the key; empty for keys that give no character.
    std::string typed;
};

class VirtualKeys : public Keys, public testing::WithParamInterface<KeyCase> {};

// Keys go through the toolkit's own key events and come back with the platform's codes:
// keypad and main digits differ, the OEM keys carry their US codes, the shift mask follows.
TEST_P(VirtualKeys, ArriveWithTheirCodeAndShiftMask) {
    const KeyCase& c = GetParam();
    // This press goes out before a handler is attached, so it leaves no trace in the variables
    // below.
    input::KeyDown(f.pic, c.keyCode, c.shift);
    // Starting at -1 keeps a handler that never ran apart from one that got a zero.
    int seen = -1, seenShift = -1;
    f.pic.OnKeyDown = [&](int& k, int s) {
        seen = k;
        seenShift = s;
    };
    input::KeyDown(f.pic, c.keyCode, c.shift);
    EXPECT_EQ(seen, c.keyCode);
    EXPECT_EQ(seenShift, c.shift);
    // The picture box shows the code and the text box the character, so the same key is sent to
    // both. The box is emptied first so that it holds this key's text alone.
    f.txt.SetText("");
    input::PressKey(f.txt, c.keyCode, c.shift);
    EXPECT_EQ(f.txt.Text(), c.typed);
}

// The 7 of the main row and the 7 of the keypad type the same text but must keep different codes.
// Letters held with Ctrl or Alt type nothing.
INSTANTIATE_TEST_SUITE_P(Codes, VirtualKeys,
                         testing::ValuesIn(std::vector<KeyCase>{
                             {"MainDigit", '7', 0, "7"},
                             {"KeypadDigit", VK_NUMPAD7, 0, "7"},
                             {"KeypadPlus", VK_ADD, 0, "+"},
                             {"KeypadMinus", VK_SUBTRACT, 0, "-"},
                             {"ShiftedDigit", '1', vbShiftMask, "!"},
                             {"F1", VK_F1, 0, ""},
                             {"F12", VK_F12, 0, ""},
                             {"ArrowUp", VK_UP, 0, ""},
                             {"SlashQuestion", VK_OEM_2, vbShiftMask, "?"},
                             {"Backquote", VK_OEM_3, 0, "`"},
                             {"CtrlLetter", 'C', vbCtrlMask, ""},
                             {"AltLetter", 'Y', vbAltMask, ""},
                             {"Space", VK_SPACE, 0, " "},
                         }),
                         vxtest::ParamName());

class MouseForm : public Form {
  public:
    MouseForm() : Form("frmMouse") {
        SetBorderStyle(vbBSNone);
        Move(0, 0, 6000, 4500);
        lbl.Move(150, 150, 1500, 300);
        pic.Move(1500, 1500, 3000, 1500);
        // Set before the image is placed, because a child's numbers are read in its container's
        // scale. The image's 450 is therefore 450 pixels; in twips it would be only 30.
        pic.SetScaleMode(vbPixels);
        img.Move(300, 300, 450, 450);
    }
    Label lbl{*this, "lblName"};
    PictureBox pic{*this, "picMaze"};
    // Its container is the picture box, which must be declared above it so that it is built first.
    Image img{pic, "imgIcon"};
};

class Mouse : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The name is copied into each handler, since the handlers run long after this helper has
        // returned. Positions are cut to whole numbers to keep the log text simple.
        auto watch = [this](Visual& v) {
            const std::string n = v.Name();
            v.OnMouseDown = [this, n](int b, int s, float x, float y) {
                log.push_back(n + " Down " + std::to_string(b) + " " + std::to_string(s) + " " +
                              std::to_string(int(x)) + "," + std::to_string(int(y)));
            };
            v.OnMouseUp = [this, n](int b, int, float, float) {
                log.push_back(n + " Up " + std::to_string(b));
            };
            v.OnClick = [this, n] { log.push_back(n + " Click"); };
            v.OnDblClick = [this, n] { log.push_back(n + " DblClick"); };
        };
        watch(f);
        watch(f.lbl);
        watch(f.pic);
        watch(f.img);
        f.Show();
    }
    MouseForm f;
    Log log;
};

TEST_F(Mouse, DownUpThenClickWithButtonShiftAndTwips) {
    input::MouseDown(f.lbl, vbLeftButton, vbShiftMask, 300, 150);
    input::MouseUp(f.lbl, vbLeftButton, vbShiftMask, 300, 150);
    // The position comes back as it was given, in twips, the scale of the label's form. Click
    // follows MouseUp.
    EXPECT_EQ(log, (Log{"lblName Down 1 1 300,150", "lblName Up 1", "lblName Click"}));
}

// Mouse events belong to the control under the pointer; they never reach its container,
// and a form's own events are raised once.
TEST_F(Mouse, EventsGoToTheControlAloneAndAFormsOnce) {
    // The image sits in the picture box, which sits in the form, and all three are watched, so an
    // event passed up to a container would add a line to the log.
    input::Click(f.img, vbLeftButton, 10, 20);
    EXPECT_EQ(log, (Log{"imgIcon Down 1 0 10,20", "imgIcon Up 1", "imgIcon Click"}));
    log.clear();
    input::Click(f, vbLeftButton, 3000, 3000);
    EXPECT_EQ(log, (Log{f.Name() + " Down 1 0 3000,3000", f.Name() + " Up 1", f.Name() + " Click"}));
}

TEST_F(Mouse, APictureBoxInPixelsReportsPixels) {
    // The same point in twips would read 600,375.
    input::Click(f.pic, vbLeftButton, 40, 25);
    EXPECT_EQ(log, (Log{"picMaze Down 1 0 40,25", "picMaze Up 1", "picMaze Click"}));
}

TEST_F(Mouse, AControlInsideAPixelBoxIsPlacedAndReportsInPixels) {
    EXPECT_FLOAT_EQ(f.img.Left(), 300);
    RECT r;
    GetWindowRect(f.img.hWnd(), &r);
    // Measured on the real window: 450 wide in pixels, with no division by 15.
    EXPECT_EQ(r.right - r.left, 450);
    input::Click(f.img, vbLeftButton, 10, 20);
    EXPECT_EQ(log.front(), "imgIcon Down 1 0 10,20");
}

TEST_F(Mouse, TheRightButtonRaisesNoClick) {
    input::Click(f.lbl, vbRightButton);
    // Button 2 is the right one. It gives Down and Up but no Click, and the position is 0,0 when
    // none is passed.
    EXPECT_EQ(log, (Log{"lblName Down 2 0 0,0", "lblName Up 2"}));
}

TEST_F(Mouse, ADoubleClickFollowsAClickAndEndsWithMouseUp) {
    input::Click(f.lbl);
    input::DblClick(f.lbl);
    // The first three entries are the plain click. The double click adds DblClick and one Up,
    // without a second Down or Click.
    EXPECT_EQ(log, (Log{"lblName Down 1 0 0,0", "lblName Up 1", "lblName Click", "lblName DblClick",
                        "lblName Up 1"}));
}

TEST_F(Mouse, MouseMoveCarriesTheHeldButtons) {
    int buttons = -1;
    f.pic.OnMouseMove = [&](int b, int, float, float) { buttons = b; };
    // For a move the buttons are a mask, left 1 plus right 2, so both held read as 3.
    input::MouseMove(f.pic, vbLeftButton | vbRightButton, 0, 5, 5);
    EXPECT_EQ(buttons, 3);
}

TEST_F(Mouse, EnterAndExitComeOncePerVisit) {
    SSPanel panel(f, "panCommand");
    int enters = 0, exits = 0;
    panel.OnMouseEnter = [&] { ++enters; };
    panel.OnMouseExit = [&] { ++exits; };
    input::MouseEnter(panel);
    // The second enter comes without an exit between, so it belongs to the same visit and raises
    // nothing.
    input::MouseEnter(panel);
    input::MouseExit(panel);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

// ---- drag and drop ----------------------------------------------------------------------------------------

class PaneForm : public Form {
  public:
    PaneForm() : Form("frmMain") {
        SetBorderStyle(vbBSNone);
        Move(0, 0, 9000, 6000);
        for (int i = 0; i < 4; ++i) {
            Image& item = imgItem.Add(i);
            item.SetStretch(true);
            // Each picture is 585 wide and starts 660 after the one before: 210, 870, 1530 and
            // 2190, with 75 twips between them.
            item.Move(210.0f + 660.0f * static_cast<float>(i), 240, 585, 585);
            // The tag travels with the source, so a drop handler can tell what kind of thing it
            // was given.
            item.SetTag("ITEM");
        }
        imgBuffer.Add(0).Move(615, 1500, 570, 570);
        imgBuffer(0).SetTag("BUFFER");
    }
    ControlArray<Image> imgItem{*this, "imgItem"};
    ControlArray<Image> imgBuffer{*this, "imgBuffer"};
};

class DragDrop : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The pane's protocol: a move with the left button held starts dragging the picture.
        f.imgItem.Handle(&Image::OnMouseMove, [this](int index, int button, int, float, float) {
            // The comparison is for the left button alone; a move with both buttons held gives 3
            // and starts no drag.
            if (button == vbLeftButton) f.imgItem(index).Drag(vbBeginDrag);
        });
        // One handler serves the whole array and gets the element's index first. The state is 0 on
        // entering, 2 while moving over and 1 on leaving.
        f.imgBuffer.Handle(&Image::OnDragOver, [this](int index, Control& source, float, float, int state) {
            log.push_back("Over " + std::to_string(index) + " " + source.Name() + "(" +
                          std::to_string(source.Index()) + ") " + std::to_string(state));
        });
        f.imgBuffer.Handle(&Image::OnDragDrop, [this](int index, Control& source, float x, float y) {
            // The address is kept so that a test can check the source is the dragged element
            // itself and not a copy.
            dropSource = &source;
            log.push_back("Drop " + std::to_string(index) + " " + source.Tag() + " " +
                          std::to_string(source.Index()) + " at " + std::to_string(int(x)) + "," +
                          std::to_string(int(y)));
        });
        // The items handle drops but not DragOver, so passing over one of them adds nothing to the
        // log.
        f.imgItem.Handle(&Image::OnDragDrop, [this](int index, Control& source, float, float) {
            log.push_back("Item drop " + std::to_string(index) + " from " + std::to_string(source.Index()));
        });
        f.Show();
    }
    PaneForm f;
    Log log;
    Control* dropSource = nullptr;
};

TEST_F(DragDrop, AMoveWithTheButtonStartsTheDragAndTheTargetReadsTheSource) {
    // A move without a button comes first, to show that the pointer passing by starts no drag.
    input::MouseMove(f.imgItem(2), 0, 0, 10, 10);
    EXPECT_FALSE(input::Dragging());
    input::MouseMove(f.imgItem(2), vbLeftButton, 0, 10, 10);
    ASSERT_TRUE(input::Dragging());
    EXPECT_EQ(input::DragSource(), &f.imgItem(2));
    input::DragOver(f.imgBuffer(0), 30, 45);
    input::DragOver(f.imgBuffer(0), 60, 45);
    input::Drop(f.imgBuffer(0), 90, 120);
    // The first DragOver enters the target with state 0 and the second moves within it with state
    // 2. The drop follows with no leaving event before it.
    EXPECT_EQ(log, (Log{"Over 0 imgItem(2) 0", "Over 0 imgItem(2) 2", "Drop 0 ITEM 2 at 90,120"}));
    EXPECT_EQ(dropSource, &f.imgItem(2));
    EXPECT_FALSE(input::Dragging());
}

TEST_F(DragDrop, LeavingATargetTellsItAndTheDropGoesWhereTheMouseIs) {
    f.imgItem(1).Drag();
    input::DragOver(f.imgBuffer(0), 0, 0);
    // Reaching the next control is what tells the buffer, with state 1, that the drag has left it.
    input::DragOver(f.imgItem(3), 0, 0);
    input::Drop(f.imgItem(3), 0, 0);
    EXPECT_EQ(log, (Log{"Over 0 imgItem(1) 0", "Over 0 imgItem(1) 1", "Item drop 3 from 1"}));
}

TEST_F(DragDrop, ADropOnItselfReachesTheSource) {
    f.imgItem(0).Drag();
    // The source is a valid target for its own drag, and no DragOver is needed before the drop.
    input::Drop(f.imgItem(0), 0, 0);
    EXPECT_EQ(log, (Log{"Item drop 0 from 0"}));
}

TEST_F(DragDrop, CancellingDropsNothing) {
    f.imgItem(0).Drag();
    input::DragOver(f.imgBuffer(0), 0, 0);
    // Cancelling still sends the target its leaving event, state 1, so it can undo what it did on
    // entering, but no drop follows.
    f.imgItem(0).Drag(vbCancel);
    EXPECT_FALSE(input::Dragging());
    EXPECT_EQ(log, (Log{"Over 0 imgItem(0) 0", "Over 0 imgItem(0) 1"}));
}

TEST_F(DragDrop, EndDragDropsOnTheTargetUnderTheMouse) {
    f.imgItem(3).Drag();
    input::DragOver(f.imgBuffer(0), 15, 15);
    // No target is named here: the drop goes to the control the drag was last over.
    f.imgItem(3).Drag(vbEndDrag);
    ASSERT_EQ(log.size(), 2u);
    // Only the start of the text is compared, so the drop's position is left open. The size check
    // above makes sure this entry exists.
    EXPECT_EQ(log[1].rfind("Drop 0 ITEM 3", 0), 0u) << log[1];
}

TEST_F(DragDrop, MouseEventsDuringADragBelongToTheDrag) {
    int downs = 0;
    f.imgBuffer(0).OnMouseDown = [&](int, int, float, float) { ++downs; };
    f.imgItem(0).Drag();
    input::MouseMove(f.imgItem(0), vbLeftButton, 0, 1, 1);
    // Releasing the button ends the drag and becomes a drop.
    input::MouseUp(f.imgItem(0), vbLeftButton, 0, 1, 1);
    EXPECT_FALSE(input::Dragging());
    EXPECT_EQ(downs, 0);
    // The drop went to the control under the mouse: the source itself.
    EXPECT_EQ(log.back(), "Item drop 0 from 0");
}

// ---- control arrays
// ----------------------------------------------------------------------------------------

class ArrayForm : public Form {
  public:
    ArrayForm() : Form("frmMessages") {
        // Element 0 is the pattern for those loaded at run time. Its colour, back style and tag
        // are set here so that the test can see them copied.
        Label& first = lblMessage.Add(0);
        first.Move(0, 15, 4455, 240);
        first.SetForeColor(vbYellow);
        first.SetBackStyle(0);
        first.SetTag("LINE");
    }
    ControlArray<Label> lblMessage{*this, "lblMessage"};
};

class ControlArrays : public vxtest::FormsTest {};

TEST_F(ControlArrays, LoadCopiesTheFirstElementButStartsInvisible) {
    ArrayForm f;
    f.Show();
    // Load takes over the look, size and place of the first element, so the new label lies exactly
    // on top of it until moved. It stays hidden, which lets code place it first.
    Label& next = f.lblMessage.Load(1);
    EXPECT_EQ(next.Index(), 1);
    EXPECT_EQ(next.Name(), "lblMessage");
    EXPECT_FALSE(next.Visible());
    EXPECT_EQ(next.ForeColor(), vbYellow);
    EXPECT_EQ(next.BackStyle(), 0);
    EXPECT_EQ(next.Tag(), "LINE");
    EXPECT_FLOAT_EQ(next.Width(), 4455);
    EXPECT_FLOAT_EQ(next.Top(), 15);
    // The first label's top, 15, plus its height, 240, gives 255, right below it.
    next.Move(0, 255);
    next.SetVisible(true);
    EXPECT_EQ(f.lblMessage.UBound(), 1);
    EXPECT_EQ(f.lblMessage.Count(), 2);
}

TEST_F(ControlArrays, EventsOfRunTimeElementsCarryTheirIndex) {
    ArrayForm f;
    std::vector<int> clicked;
    // Set before element 2 exists, yet it serves that one too: the handler belongs to the array
    // and not to the elements present at the time.
    f.lblMessage.Handle(&Label::OnClick, [&](int index) { clicked.push_back(index); });
    f.Show();
    // Index 1 is skipped, as indexes need not follow one another.
    f.lblMessage.Load(2).SetVisible(true);
    input::Click(f.lblMessage(2));
    input::Click(f.lblMessage(0));
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));
}

TEST_F(ControlArrays, ErrorsOfLoadAndUnloadAreTheLanguagesOwn) {
    ArrayForm f;
    f.Load();
    f.lblMessage.Load(1);
    vxtest::ExpectVbError([&] { f.lblMessage.Load(1); }, 360, "Object already loaded");
    // Element 0 was made by Add with the form and counts as design time, so it cannot be unloaded.
    // Element 1, made by Load, can be, as the end of this test shows.
    vxtest::ExpectVbError([&] { f.lblMessage.Unload(0); }, 362,
                          "Can't unload controls created at design time");
    vxtest::ExpectVbError([&] { f.lblMessage.Unload(5); }, 340, "Control array element '5' doesn't exist");
    vxtest::ExpectVbError([&] { (void)f.lblMessage(7); }, 340, "Control array element '7' doesn't exist");
    f.lblMessage.Unload(1);
    EXPECT_FALSE(f.lblMessage.Exists(1));
}

TEST_F(ControlArrays, UnloadingTheFormRemovesRunTimeElements) {
    ArrayForm f;
    f.Show();
    f.lblMessage.Load(1);
    f.lblMessage.Load(2);
    // The form object lives on after its unload, so its array can still be read: the two loaded
    // elements are gone and the design-time one remains.
    f.Unload();
    EXPECT_EQ(f.lblMessage.Count(), 1);
    EXPECT_TRUE(f.lblMessage.Exists(0));
}

TEST_F(ControlArrays, AHandlerMayUnloadItsOwnElement) {
    ArrayForm f;
    f.Show();
    f.lblMessage.Load(1).SetVisible(true);
    f.lblMessage.Handle(&Label::OnClick, [&](int index) {
        // The element goes away while its own Click is still running, so the code that raised the
        // event has to get through its removal.
        if (index == 1) f.lblMessage.Unload(1);
    });
    input::Click(f.lblMessage(1));
    EXPECT_FALSE(f.lblMessage.Exists(1));
    // One more turn of the loop while the form still exists, so that work left over from the
    // removal shows up inside this test.
    DoEvents();
}

// ---- SendKeys, errors in handlers
// ---------------------------------------------------------------------------

class SendKeysTest : public vxtest::FormsTest {};

TEST_F(SendKeysTest, KeysArriveAtTheFocusedControlWhenTheLoopTurns) {
    KeyForm f;
    f.SetKeyPreview(true);
    Log log;
    f.OnKeyDown = [&](int& k, int s) { log.push_back(Arg("Down", k, s)); };
    f.Show();
    // SendKeys names no control; the keys go where the focus is. KeyPreview lets the form log them
    // on the way.
    f.pic.SetFocus();
    // The plus sign puts Shift on the key after it alone, so LEFT arrives with mask 0 and UP with
    // mask 1.
    input::SendKeys("{LEFT}+{UP}");
    EXPECT_TRUE(log.empty());
    DoEvents();
    EXPECT_EQ(log, (Log{"Down 37,0", "Down 38,1"}));
}

TEST_F(SendKeysTest, AnErrorInAHandlerIsReportedAndTheLoopGoesOn) {
    KeyForm f;
    f.cmdOk.OnClick = [] { vb::Raise(vb::ErrDivisionByZero); };
    f.Show();
    // The error does not come out of this call: it is caught around the handler and handed to the
    // collector, so the test goes on.
    input::Click(f.cmdOk);
    ASSERT_EQ(handlerErrors.size(), 1u);
    EXPECT_EQ(handlerErrors[0], "Division by zero");
    // The fixture fails a test that ends with errors still collected, so the expected one is
    // removed.
    handlerErrors.clear();
}

} // namespace

namespace {

class NextTurn : public vxtest::FormsTest {};

// An act posted for the next turn of the loop runs there; one it posts again waits for a later
// pass of the toolkit, so an act that keeps waiting for a window never starves the turn that
// would show it.
TEST_F(NextTurn, AnActRunsAtTheNextTurnAndOneItPostsAgainDoesNotStarveIt) {
    int runs = 0;
    // The function refers to itself and to the counter by reference, so both must live until the
    // last posted run. The loop at the end of the test sees to that by going on until 20.
    std::function<void()> act = [&] {
        ++runs;
        if (runs < 20) forms::input::AtNextTurn(act);
    };
    forms::input::AtNextTurn(act);
    EXPECT_EQ(runs, 0) << "nothing runs before the loop turns";
    forms::DoEvents();
    // The exact number of passes in one turn is left open; the test asks only for at least one run
    // and for far fewer than 20.
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 3) << "one turn of the loop runs the act a pass or two, not until it stops posting";
    const int afterOne = runs;
    forms::DoEvents();
    EXPECT_GT(runs, afterOne);
    // The limit of 40 turns makes a stalled queue fail the check below instead of hanging the
    // test. With at least one run per turn, 20 runs come well before it.
    for (int turn = 0; turn < 40 && runs < 20; ++turn)
        forms::DoEvents();
    EXPECT_EQ(runs, 20);
}

// A modal wait answered by a posted act: the form shows, the act hides it at the wait's turn.
TEST_F(NextTurn, AModalWaitIsAnsweredByAnActPostedBeforeIt) {
    KeyForm dialog;
    bool sawItShown = false;
    // The modal wait calls this on each turn, and turning the real loop here is what lets the
    // posted act run while Show has not yet returned.
    forms::SetModalPump([] { forms::DoEvents(); });
    // It must be posted before Show, which does not return until the form hides.
    forms::input::AtNextTurn([&] {
        sawItShown = dialog.Visible();
        forms::input::Click(dialog.cmdOk);
    });
    // Attached after the act is posted but in time for it, since the act runs only once the loop
    // turns inside Show.
    dialog.cmdOk.OnClick = [&] { dialog.Hide(); };
    dialog.Show(vbModal);
    forms::SetModalPump(nullptr);
    EXPECT_TRUE(sawItShown);
    EXPECT_FALSE(dialog.Visible());
    // Hiding ended the wait but left the form loaded, so it is unloaded before it goes out of
    // scope.
    dialog.Unload();
}

} // namespace
