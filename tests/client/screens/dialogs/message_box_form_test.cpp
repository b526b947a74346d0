// The game's message and input box as the player uses it: the buttons its flags show, the
// keys, clicks, hover, dragging, copying the message, the input field, and its look.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/dialogs/screens_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>
#include <filesystem>

namespace {

using vx::screens::FrmMessageBox;
namespace input = forms::input;

// Asks the game's real box questions and plays the user while the call waits. A test's action is
// stored in onTurn, the fixture's pump runs it once during the wait, and the answer comes back as
// the return value of the vx call. The box lives no longer than its question, so actions copy what
// they see into locals and the expectations run afterwards. The later fixtures add pixel checks of
// the layout and the same scheme for input boxes.
class MessageBoxForm : public vxtest::DialogTest {
  protected:
    // Asks with `flags`; on the first turn `act` plays the user, then the box must have closed.
    int Ask(std::int32_t flags, std::function<void(FrmMessageBox&)> act,
            const std::string& prompt = "Really?") {
        // The action must be stored before the question is asked, because qvMessageBox returns
        // only once the box is answered or hidden. Box() is looked up inside the lambda, as the
        // box does not exist until then. The fixture clears onTurn before running it, so `act` has
        // to close the box itself.
        onTurn = [this, act] { act(Box()); };
        return vx::qvMessageBox(prompt, flags, "Question");
    }
    // Reads the four buttons in index order, the same order FlagCase::panels uses, so that the two
    // vectors can be compared directly.
    static std::vector<bool> Panels(FrmMessageBox& box) {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(box.panCommand(i).Visible());
        return shown;
    }
};

struct FlagCase {
    std::string name;
    std::int32_t flags;
    std::vector<bool> panels; // OK, Cancel, Yes, No
};

class ButtonsOfTheFlags : public MessageBoxForm, public testing::WithParamInterface<FlagCase> {};

// Bit 4 brings Yes and No, otherwise OK shows, joined by Cancel when bit 2 is set. The rest of the
// value changes no button: 36 is 32 + 4 and shows Yes and No, 48 is 32 + 16 and shows OK alone, 3
// is 2 + 1 and acts like 2.
TEST_P(ButtonsOfTheFlags, OnlyTheYesNoAndCancelBitsCount) {
    std::vector<bool> shown;
    Ask(GetParam().flags, [&](FrmMessageBox& box) {
        shown = Panels(box);
        // Hiding the box ends the wait without choosing a button; the return value is ignored
        // here.
        box.Hide();
    });
    EXPECT_EQ(shown, GetParam().panels);
}

INSTANTIATE_TEST_SUITE_P(Flags, ButtonsOfTheFlags,
                         testing::ValuesIn(std::vector<FlagCase>{
                             {"None", 0, {true, false, false, false}},
                             {"One", 1, {true, false, false, false}},
                             {"Cancel", 2, {true, true, false, false}},
                             {"Three", 3, {true, true, false, false}},
                             {"YesNo", 4, {false, false, true, true}},
                             {"YesNoQuestion", 36, {false, false, true, true}},
                             {"YesNoExclamation", 52, {false, false, true, true}},
                             {"YesNoInformation", 68, {false, false, true, true}},
                             {"Exclamation", 48, {true, false, false, false}},
                             {"Information", 64, {true, false, false, false}},
                         }),
                         vxtest::ParamName());

struct KeyCase {
    std::string name;
    std::int32_t flags;
    int key;
    // The value qvMessageBox returns: 1 for OK, 2 for Cancel, 6 for Yes, 7 for No.
    int answer;
};

class KeysOfTheBox : public MessageBoxForm, public testing::WithParamInterface<KeyCase> {};

// The key goes to the form itself, not to a button. Enter and Space take the affirmative button,
// so flags 3 with Enter answers 1 although Cancel is shown too, and Escape takes Cancel or No.
TEST_P(KeysOfTheBox, ChooseTheirButton) {
    const auto& c = GetParam();
    EXPECT_EQ(Ask(c.flags, [&](FrmMessageBox& box) { input::PressKey(box, c.key); }), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysOfTheBox,
                         testing::ValuesIn(std::vector<KeyCase>{
                             {"EnterOK", 0, VK_RETURN, 1},
                             {"SpaceOK", 0, VK_SPACE, 1},
                             {"EscapeCancel", 2, VK_ESCAPE, 2},
                             {"EnterOKWithCancel", 3, VK_RETURN, 1},
                             {"EnterYes", 4, VK_RETURN, 6},
                             {"SpaceYes", 68, VK_SPACE, 6},
                             {"EscapeNo", 4, VK_ESCAPE, 7},
                             {"Y", 4, 'Y', 6},
                             {"N", 36, 'N', 7},
                         }),
                         vxtest::ParamName());

TEST_F(MessageBoxForm, WithOKAloneEscapeAndTheLettersDoNothing) {
    bool stillOpen = false;
    EXPECT_EQ(Ask(0,
                  [&](FrmMessageBox& box) {
                      input::PressKey(box, VK_ESCAPE);
                      input::PressKey(box, 'Y');
                      input::PressKey(box, 'N');
                      // Visibility is read before the click, so it shows that none of the three
                      // keys closed the box; the answer 1 then comes from the click on OK.
                      stillOpen = box.Visible();
                      input::Click(box.panCommand(FrmMessageBox::kOK));
                  }),
              1);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageBoxForm, AClickAnswersPlaysTheClickSoundAndHidesTheBox) {
    EXPECT_EQ(Ask(2, [&](FrmMessageBox& box) { input::Click(box.panCommand(FrmMessageBox::kCancel)); }), 2);
    // The whole list of played waves is compared, so a second click sound or a highlight sound
    // would fail as well.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{104});
    // The fixture records a pointer for each box it creates; one entry means one question made one
    // box. The pointer itself must not be used here, after the question has ended.
    EXPECT_TRUE(made.size() == 1);
}

// The Yes button swaps between two pictures of the form's image list, 6 while pointed at and 5
// otherwise. The sounds come out as 103 for entering and 104 for the click, so leaving the button
// is silent.
TEST_F(MessageBoxForm, PointingAtAButtonHighlightsItWithASound) {
    bool highlighted = false, normalAgain = false;
    Ask(4, [&](FrmMessageBox& box) {
        auto& yes = box.panCommand(FrmMessageBox::kYes);
        input::MouseEnter(yes);
        highlighted = yes.GetPicture().SameAs(box.imlMain.ListImage(6));
        input::MouseExit(yes);
        normalAgain = yes.GetPicture().SameAs(box.imlMain.ListImage(5));
        input::Click(yes);
    });
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(normalAgain);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{103, 104}));
}

TEST_F(MessageBoxForm, TheMessageShowsInTheTextAreaWithTheHeading) {
    std::string shown, heading;
    // Both start as true so that the checks for false fail if the action never ran.
    bool promptLabel = true, field = true;
    Ask(
        0,
        [&](FrmMessageBox& box) {
            shown = box.RTVListTextInfo.Text();
            heading = box.lblTitle.Caption();
            promptLabel = box.lblPrompt.Visible();
            field = box.txtInput.Visible();
            box.Hide();
        },
        "The party is tired.");
    EXPECT_EQ(shown, "The party is tired.");
    EXPECT_EQ(heading, "Question");
    EXPECT_FALSE(promptLabel);
    EXPECT_FALSE(field);
}

TEST_F(MessageBoxForm, ARightClickOnTheMessageCopiesIt) {
    Ask(
        0,
        [&](FrmMessageBox& box) {
            // Press and release are both sent, at the same point, to make a complete right click.
            // The text lands in the fixture's ClipboardLog, not in the system clipboard.
            input::MouseDown(box.RTVListTextInfo, forms::vbRightButton, 0, 100, 100);
            input::MouseUp(box.RTVListTextInfo, forms::vbRightButton, 0, 100, 100);
            box.Hide();
        },
        "Copy me");
    ASSERT_FALSE(clipboard.texts.empty());
    EXPECT_EQ(clipboard.texts.back(), "Copy me");
}

// Each drag presses at (150, 150) and moves to (450, 300), so the box should travel 300 right and
// 150 down, whichever of the three surfaces was grabbed.
TEST_F(MessageBoxForm, TheBoxCanBeDraggedByItsBackgroundTitleAndMessage) {
    std::vector<std::pair<float, float>> moves;
    Ask(0, [&](FrmMessageBox& box) {
        auto drag = [&](forms::Visual& by) {
            // The start position is read anew for each drag, since the box stays where the
            // previous one left it.
            const float left = box.Left(), top = box.Top();
            input::MouseDown(by, forms::vbLeftButton, 0, 150, 150);
            input::MouseMove(by, forms::vbLeftButton, 0, 450, 300);
            input::MouseUp(by, forms::vbLeftButton, 0, 450, 300);
            moves.emplace_back(box.Left() - left, box.Top() - top);
        };
        drag(box);
        drag(box.lblTitle);
        drag(box.RTVListTextInfo);
        box.Hide();
    });
    // A fatal check, because an empty list would let the loop below pass without testing anything.
    ASSERT_EQ(moves.size(), 3u);
    for (const auto& [dx, dy] : moves) {
        // The tolerance of 15 twips is one pixel: the box is 4740 twips wide and 316 pixels in its
        // snapshot.
        EXPECT_NEAR(dx, 300, 15);
        EXPECT_NEAR(dy, 150, 15);
    }
}

TEST_F(MessageBoxForm, WithoutTheLeftButtonTheMouseMovesNothing) {
    // Starts at a value other than the expected 0, so the test cannot pass without the action
    // having run.
    float dx = 1;
    Ask(0, [&](FrmMessageBox& box) {
        const float left = box.Left();
        input::MouseDown(box, forms::vbLeftButton, 0, 150, 150);
        // The move reports no button held even though a press came before it, so the box must go
        // by the button state of the move and not just remember the press.
        input::MouseMove(box, 0, 0, 450, 300);
        dx = box.Left() - left;
        box.Hide();
    });
    EXPECT_EQ(dx, 0);
}

// The outer action asks a second question from inside the first one's wait. The inner box answers
// 7 for No, the outer one is still visible and adds 1, and Enter then answers the outer one with
// 6. The outer answer is appended last because its call returns last.
TEST_F(MessageBoxForm, ANestedBoxIsAnsweredFirstAndTheOuterOneKeepsWaiting) {
    std::vector<int> answers;
    onTurn = [&] {
        // Taken before the inner question, since Box() gives the newest box and would mean the
        // inner one afterwards.
        FrmMessageBox& outer = Box();
        // An action may install its successor while it runs: the pump has already moved the
        // running one into a local and emptied onTurn.
        onTurn = [&] { input::PressKey(Box(), VK_ESCAPE); }; // the inner one: No
        answers.push_back(vx::qvMessageBox("inner", 4));
        answers.push_back(outer.Visible() ? 1 : 0);
        // Uses the saved reference, because the newest entry in `made` still points to the inner
        // box, whose question is over.
        onTurn = [&outer] { input::PressKey(outer, VK_RETURN); };
    };
    answers.push_back(vx::qvMessageBox("outer", 4));
    EXPECT_EQ(answers, (std::vector<int>{7, 1, 6}));
}

TEST_F(MessageBoxForm, UnloadingTheBoxGivesTheFocusToTheMainWindow) {
    forms::MdiForm main("frmMain");
    main.Show();
    forms::Form other("frmOther");
    // Shown after the main window, so that the focus has another form it could fall to when the
    // box unloads.
    other.Show();
    FrmMessageBox box;
    box.Load();
    box.Unload();
    EXPECT_EQ(forms::Screen().ActiveForm(), &main);
    other.Unload();
    main.Unload();
}

TEST_F(MessageBoxForm, TheBoxLooksLikeItself) {
    std::string shot;
    Ask(
        4,
        [&](FrmMessageBox& box) {
            // Sizes are in twips; at 15 to the pixel, 4740 by 3540 is the 316 by 236 pixels that
            // CheckLayout expects.
            EXPECT_EQ(box.Width(), 4740);
            EXPECT_EQ(box.Height(), 3540);
            shot = input::SaveScreenshot(box, "game_message_box");
            box.Hide();
        },
        "Previous system files must now be deleted (this includes characters).  Wipe the files?  This is "
        "required to continue with this version.");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// ---- layout ---------------------------------------------------------------------------------------

struct LayoutCase {
    // Names the test case and also ends the file name of its screenshot, so it must be unique and
    // usable in both.
    std::string name;
    std::int32_t flags; // -1: an input box
    std::string text;
};

class LayoutOfTheBox : public MessageBoxForm, public testing::WithParamInterface<LayoutCase> {
  protected:
    struct Rect {
        int left, top, right, bottom; // pixels, right and bottom excluded
    };
    // Rounds each edge to the nearest pixel. The right and bottom edges are rounded from the sum,
    // not from a rounded width: at 15 twips to the pixel, left 22 and width 16 give the edges 1
    // and 3, where rounding the width by itself would give 2.
    static Rect PixelsOf(forms::Visual& control) {
        const auto px = [](float twips) { return static_cast<int>(twips / forms::TwipsPerPixel + 0.5F); };
        return {px(control.Left()), px(control.Top()), px(control.Left() + control.Width()),
                px(control.Top() + control.Height())};
    }
    // Checks the grabbed box: the frame is drawn as the background draws it, and every control
    // shown lies inside it, the buttons below the message.
    void CheckLayout(FrmMessageBox& box) {
        const forms::Picture shot = forms::input::Snapshot(box);
        const int w = shot.Width(), h = shot.Height();
        // The ASSERT checks leave only CheckLayout, so the calling action still goes on to hide
        // the box and the wait ends.
        ASSERT_EQ(w, 316);
        // An input box grows to its prompt; a message scrolls in a box of the one size.
        if (box.txtInput.Visible())
            ASSERT_GE(h, 236);
        else
            ASSERT_EQ(h, 236);
        // The reference background is drawn at the size just measured, because an input box may be
        // taller than 236.
        const forms::Picture frame = vx::screens::DialogBackground(w, h);
        int covered = 0;
        // The smallest of the four distances tells how far a pixel is from the nearest edge, 0
        // being the outermost row or column. Pixels nearer than the frame's width must match the
        // background; the mask leaves the top byte out of the comparison.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::min({x, y, w - 1 - x, h - 1 - y}) < vx::screens::kDialogFrameWidth &&
                    (shot.Pixel(x, y) & 0xFFFFFFu) != (frame.Pixel(x, y) & 0xFFFFFFu))
                    ++covered;
        EXPECT_EQ(covered, 0) << "frame pixels drawn over";
        const Rect inner{vx::screens::kDialogFrameWidth, vx::screens::kDialogFrameWidth,
                         w - vx::screens::kDialogFrameWidth, h - vx::screens::kDialogFrameWidth};
        auto inside = [&](forms::Visual& control, const char* what) {
            const Rect r = PixelsOf(control);
            EXPECT_TRUE(r.left >= inner.left && r.top >= inner.top && r.right <= inner.right &&
                        r.bottom <= inner.bottom)
                << what << " at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
        };
        // Taken whether or not the message area is visible, so the buttons of an input box are
        // held below it too.
        const Rect message = PixelsOf(box.RTVListTextInfo);
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            auto& panel = box.panCommand(i);
            if (!panel.Visible()) continue;
            ++shown;
            inside(panel, "button");
            EXPECT_GE(PixelsOf(panel).top, message.bottom) << "button " << i << " over the message";
            // The button is drawn where it stands: its middle shows its own picture.
            const Rect r = PixelsOf(panel);
            const forms::Picture own = panel.GetPicture();
            // Both samples lie two rows below the button's top, at its horizontal middle. For a
            // panel from column 20 to 100 that is column 60 of the snapshot and column 40 of the
            // button's picture.
            EXPECT_EQ(shot.Pixel((r.left + r.right) / 2, r.top + 2) & 0xFFFFFFu,
                      own.Pixel((r.right - r.left) / 2, 2) & 0xFFFFFFu)
                << "button " << i;
        }
        // Without this, a box showing no button at all would skip the loop's checks and pass.
        EXPECT_GT(shown, 0);
        inside(box.lblTitle, "title");
        if (box.RTVListTextInfo.Visible()) inside(box.RTVListTextInfo, "message");
        if (box.txtInput.Visible()) {
            inside(box.txtInput, "input field");
            inside(box.lblPrompt, "prompt");
            // Together with the checks below, this fixes the order title, prompt, field, buttons
            // from top to bottom. Bottom edges are excluded, so controls may touch but not
            // overlap.
            EXPECT_GE(PixelsOf(box.txtInput).top, PixelsOf(box.lblPrompt).bottom) << "field over the prompt";
            EXPECT_GE(PixelsOf(box.lblPrompt).top, PixelsOf(box.lblTitle).bottom) << "prompt over the title";
            for (int i = 0; i < 4; ++i) {
                if (!box.panCommand(i).Visible()) continue;
                EXPECT_GE(PixelsOf(box.panCommand(i)).top, PixelsOf(box.txtInput).bottom) << "button " << i;
            }
            // The prompt's label holds every line its words wrap to.
            forms::Label probe{box, "lblProbe"};
            // The probe is a hidden label with the prompt's font, width and caption. AutoSize is
            // turned on last, once wrapping is set, so its height is what the wrapped text needs
            // at that width.
            probe.SetVisible(false);
            probe.SetFont(box.lblPrompt.GetFont());
            probe.Move(0, 0, box.lblPrompt.Width(), 15);
            probe.SetWordWrap(true);
            probe.SetCaption(box.lblPrompt.Caption());
            probe.SetAutoSize(true);
            EXPECT_GE(box.lblPrompt.Height(), probe.Height()) << "the prompt is cut";
        }
    }
};

TEST_P(LayoutOfTheBox, EveryControlLiesInsideTheFrame) {
    const auto& c = GetParam();
    onTurn = [&] {
        // Lets pending events run before the snapshot is taken. onTurn is already empty at this
        // point, so a pump turn in here cannot start this action again.
        forms::DoEvents();
        CheckLayout(Box());
        forms::input::SaveScreenshot(Box(), "game_message_box_layout_" + c.name);
        Box().Hide();
    };
    // A negative value is never passed on as flags; it selects the input box, with the case's text
    // as its prompt.
    if (c.flags < 0)
        vx::qvInputBox("Name", c.text, "", "");
    else
        vx::qvMessageBox(c.text, c.flags, "Layout");
}

// Thirty lines, each ended by a line break, the last one included. In a box 236 pixels high that
// leaves less than 8 pixels a line, so the text has to scroll.
std::string ManyLines() {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Line " + std::to_string(i) + " of the message.\r\n";
    return text;
}

// One word of 600 letters, with no space at which a line could wrap.
const std::string kLong(600, 'w');
const std::string kLongWords =
    "Previous system files must now be deleted (this includes characters).  Wipe the files?  This is "
    "required "
    "to continue with this version.  Previous system files must now be deleted (this includes characters).  "
    "Wipe the files?  This is required to continue with this version.  Previous system files must now be "
    "deleted (this includes characters).  Wipe the files?";

// The texts run from empty to far too long for the box, with different button sets, so a message
// that pushes buttons or covers the frame shows up in some case.
INSTANTIATE_TEST_SUITE_P(Texts, LayoutOfTheBox,
                         testing::ValuesIn(std::vector<LayoutCase>{
                             {"ShortOK", 0, "Hi."},
                             {"ShortOKCancel", 2, "Hi."},
                             {"ShortYesNo", 4, "Hi."},
                             {"EmptyOK", 0, ""},
                             {"LongWordsOK", 48, kLongWords},
                             {"LongWordsYesNo", 36, kLongWords},
                             {"OneLongWordOKCancel", 2, kLong},
                             {"ManyLinesOK", 64, ManyLines()},
                             {"ManyLinesYesNo", 4, ManyLines()},
                             {"InputShort", -1, "Who goes there?"},
                             {"InputLong", -1, kLongWords},
                         }),
                         vxtest::ParamName());

// ---- input mode ---------------------------------------------------------------------------------

class InputBoxForm : public vxtest::DialogTest {
  protected:
    // Works like the message box's Ask, but returns the text entered. `password` is handed on as a
    // string; the password test turns the mode on with "True".
    std::string Ask(std::function<void(FrmMessageBox&)> act, const std::string& defaultText = "",
                    const std::string& password = "") {
        onTurn = [this, act] { act(Box()); };
        return vx::qvInputBox("Name", "Who goes there?", defaultText, password);
    }
};

// "Nobody" has six letters, so a selection from 0 with length 6 covers all of it, and typing gives
// "Ralf" instead of adding to the default. Input boxes show OK and Cancel.
TEST_F(InputBoxForm, TheDefaultTextIsShownSelectedAndTypingReplacesIt) {
    int start = -1, length = -1;
    std::vector<bool> panels;
    std::string prompt;
    EXPECT_EQ(Ask(
                  [&](FrmMessageBox& box) {
                      start = box.txtInput.SelStart();
                      length = box.txtInput.SelLength();
                      prompt = box.lblPrompt.Caption();
                      for (int i = 0; i < 4; ++i)
                          panels.push_back(box.panCommand(i).Visible());
                      input::TypeText(box.txtInput, "Ralf");
                      input::PressKey(box.txtInput, VK_RETURN);
                  },
                  "Nobody"),
              "Ralf");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(prompt, "Who goes there?");
    EXPECT_EQ(panels, (std::vector<bool>{true, true, false, false}));
}

// The default text is in the field when Escape is pressed and still must not come back as the
// answer.
TEST_F(InputBoxForm, EscapeAnswersNothing) {
    EXPECT_EQ(Ask([](FrmMessageBox& box) { input::PressKey(box.txtInput, VK_ESCAPE); }, "Nobody"), "");
}

// In a message box Space, Y and N choose a button. Here the typed text contains all three, and the
// box must stay open until Enter.
TEST_F(InputBoxForm, SpaceAndTheLettersYAndNAreTypedIntoTheField) {
    EXPECT_EQ(Ask([](FrmMessageBox& box) {
                  input::TypeText(box.txtInput, "yes no");
                  input::PressKey(box.txtInput, VK_RETURN);
              }),
              "yes no");
}

TEST_F(InputBoxForm, APasswordShowsCrossesAndReturnsTheRealText) {
    std::string shownAs;
    EXPECT_EQ(Ask(
                  [&](FrmMessageBox& box) {
                      // The mask character changes only what is displayed; the answer is still the
                      // typed text. It is read here because the field is gone once the question
                      // returns.
                      shownAs = box.txtInput.PasswordChar();
                      input::TypeText(box.txtInput, "secret");
                      input::Click(box.panCommand(FrmMessageBox::kOK));
                  },
                  "", "True"),
              "secret");
    EXPECT_EQ(shownAs, "X");
}

// Text is typed first, so the test can tell a discarded entry from a field that was never filled.
TEST_F(InputBoxForm, CancelAnswersNothingWhateverWasTyped) {
    EXPECT_EQ(Ask([](FrmMessageBox& box) {
                  input::TypeText(box.txtInput, "typed");
                  input::Click(box.panCommand(FrmMessageBox::kCancel));
              }),
              "");
}

} // namespace
