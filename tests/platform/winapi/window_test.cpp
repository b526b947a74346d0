// The window table: classes, own-class windows and their messages, subclassing a picture box
// the way the renderer attaches to it, rectangles, styles, parents, metrics, the message box,
// and the window surfaces GDI draws into.
#include "platform/forms/forms.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/gdi.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

namespace {

using namespace forms;

// Drives the window layer through its Windows-style calls and checks the messages, return values
// and pixels that result. Window procedures append what they receive to one global list, and the
// tests read that list back to judge which messages came, in what order and with which parameters.
// Tests clear the list before the step they care about, since creating and showing windows fills
// it too. Own-class windows record from birth; a picture box records only while a subclass
// procedure is installed in it, and that one needs the previous procedure stored first.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
};
// Shared by both recording procedures and in order of arrival. SetUp empties it, so nothing
// carries over from one test to the next.
std::vector<Seen> g_seen;
// Has to hold the replaced procedure before the subclass gets its first message, because
// SubclassProc calls through it without a check.
WNDPROC g_previous = nullptr;
bool g_passOn = true;

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_seen.push_back({h, m, w, l});
    return DefWindowProcA(h, m, w, l);
}

// A subclass as the renderer installs it: records, then hands the message to the window's
// previous procedure unless told to keep it.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_seen.push_back({h, m, w, l});
    return g_passOn ? CallWindowProcA(g_previous, h, m, w, l) : 0;
}

// Keeps the order of arrival and leaves out other windows, so a test can compare one window's
// whole message history.
std::vector<UINT> Messages(HWND h) {
    std::vector<UINT> out;
    for (const auto& s : g_seen)
        if (s.hwnd == h) out.push_back(s.msg);
    return out;
}

bool SawMessage(UINT msg) {
    for (const auto& s : g_seen)
        if (s.msg == msg) return true;
    return false;
}

// Searches from the newest entry back. The pointer leads into g_seen, so it is good only until
// another message is recorded or the list is cleared; null means that no such message came.
const Seen* Last(UINT msg) {
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it)
        if (it->msg == msg) return &*it;
    return nullptr;
}

class Windows : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        g_seen.clear();
        g_passOn = true;
        WNDCLASSEXA wc;
        wc.cbSize = 48;
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "Vexmor Test View";
        // The class may still be registered from an earlier test, and registering it a second time
        // returns 0, which would fail the assertion.
        if (!GetClassInfoExA(0, wc.lpszClassName, nullptr)) {
            ASSERT_NE(RegisterClassExA(&wc), 0);
        }
    }
};

TEST_F(Windows, AClassIsRegisteredOnceAndFoundWithoutRegardToCase) {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "vexmor test VIEW";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSEXA found;
    ASSERT_TRUE(GetClassInfoExA(0, "VEXMOR TEST VIEW", &found));
    EXPECT_EQ(found.lpfnWndProc, &RecordingProc);
    // The style bits read back as registered: 1 + 2 + 8 + 0x20 + 0x1000 = 0x102B.
    EXPECT_EQ(found.style, 0x102Bu);
    EXPECT_EQ(CreateWindowExA(0, "No Such Class", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, ATopLevelWindowGetsItsCreationMessagesAndAFramedSize) {
    const DWORD style = 0x02CF0000; // the view's own windows: caption, sizing frame, buttons
    RECT want{0, 0, 640, 480};
    // Grows the wanted client area to the outer size that CreateWindowExA expects. The left and
    // top edges move below zero, which is why width and height are taken as differences.
    AdjustWindowRect(&want, style, FALSE);
    const HWND h = CreateWindowExA(0, "Vexmor Test View", "View", style, 0, 0, want.right - want.left,
                                   want.bottom - want.top, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Messages(h), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    RECT outer;
    GetWindowRect(h, &outer);
    // The sizing frame is counted twice, once for each side.
    EXPECT_EQ(outer.right - outer.left, 640 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_FALSE(IsWindowVisible(h));
    // ShowWindow returns whether the window was visible before the call, not whether it worked, so
    // FALSE is right for a window that was hidden.
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(Last(WM_SHOWWINDOW)->w, static_cast<WPARAM>(TRUE));
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(GetParent(h), 0u);
    char title[16];
    // The length returned leaves out the closing NUL: "View" gives 4.
    EXPECT_EQ(GetWindowTextA(h, title, sizeof title), 4);
    EXPECT_STREQ(title, "View");
    DestroyWindow(h);
}

TEST_F(Windows, DestroyingSendsDestroyDownAndNcDestroyUpAndRetiresTheHandle) {
    const HWND parent =
        CreateWindowExA(0, "Vexmor Test View", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
    const HWND child = CreateWindowExA(0, "Vexmor Test View", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent,
                                       0, 0, nullptr);
    ASSERT_TRUE(IsChild(parent, child));
    // Drops the creation messages so that the list holds the teardown alone.
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& s : g_seen)
        order.emplace_back(s.hwnd, s.msg);
    // The parent hears WM_DESTROY while its child still exists, and gets WM_NCDESTROY only after
    // the child is completely gone.
    EXPECT_EQ(order,
              (std::vector<std::pair<HWND, UINT>>{
                  {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // A stale handle is refused, also once its slot serves a new window.
    const HWND again = CreateWindowExA(0, "Vexmor Test View", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    EXPECT_NE(again, child);
    EXPECT_NE(again, parent);
    EXPECT_FALSE(SetWindowPos(child, 0, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(again);
}

// A borderless form holding one black picture box of 300 x 200 pixels. Without borders the box's
// outer and client corners coincide, and the pixel scale lets mouse positions be compared directly
// with message coordinates.
class Host : public Form {
  public:
    Host() : Form("frmDungeonMain") {
        SetBorderStyle(vbBSNone);
        Move(0, 0, 8715, 5910);
        pic.SetScaleMode(vbPixels);
        pic.SetBorderStyle(0);
        pic.Move(0, 0, 300 * TwipsPerPixel, 200 * TwipsPerPixel);
        pic.SetBackColor(vbBlack);
    }
    // Built after the Form base that it is handed, and before the constructor body that sets it
    // up; it is also destroyed before that base.
    PictureBox pic{*this, "picMazeWindow"};
};

TEST_F(Windows, AChildWindowFillsAPictureBoxAsTheViewWindowDoes) {
    Host f;
    f.Show();
    const DWORD style = (0x02CF0000 & 0x3B30FFFF) | 0x44000000;
    // The mask strips the caption, frame and button bits, leaving 0x02000000; adding 0x44000000
    // makes it a child. WS_VISIBLE is not among the bits, so the view still has to be shown.
    EXPECT_EQ(style, 0x46000000u);
    RECT box;
    GetClientRect(f.pic.hWnd(), &box);
    const HWND view = CreateWindowExA(0, "Vexmor Test View", "", style, 0, 0, box.right, box.bottom,
                                      f.pic.hWnd(), 0, 0, nullptr);
    ASSERT_NE(view, 0u);
    ShowWindow(view, SW_SHOWNOACTIVATE);
    EXPECT_EQ(GetParent(view), f.pic.hWnd());
    EXPECT_TRUE(IsWindowVisible(view));
    // SWP_NOMOVE makes the zero position count for nothing. The new size is larger than the box,
    // yet the client rectangle reports the full 320 and is not cut to the parent.
    SetWindowPos(view, 0, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOMOVE);
    RECT r;
    GetClientRect(view, &r);
    EXPECT_EQ(r.right, 320);
    RECT outer, boxOuter;
    GetWindowRect(view, &outer);
    GetWindowRect(f.pic.hWnd(), &boxOuter);
    EXPECT_EQ(outer.left, boxOuter.left);
    // The picture box goes with its form: the view window is destroyed with it.
    g_seen.clear();
    f.pic.SetVisible(false);
    // The view was not hidden itself. A child counts as visible only while its parents are visible
    // too.
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST_F(Windows, ASubclassedPictureBoxSeesItsSizeMouseFocusAndPaintMessages) {
    Host f;
    std::vector<std::string> vb;
    f.pic.OnMouseDown = [&](int b, int, float x, float y) {
        vb.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," +
                     std::to_string(int(y)));
    };
    f.pic.OnResize = [&] { vb.push_back("Resize"); };
    f.Show();
    // Showing the form may already have raised events; from here on only those caused by the steps
    // below are counted.
    vb.clear();
    const HWND h = f.pic.hWnd();
    // SetWindowLongA returns the value it replaces, here the box's own procedure. Procedures
    // travel as a LONG, so they need converting in both directions.
    g_previous = WindowProcFromLong(SetWindowLongA(h, GWL_WNDPROC, LongFromWindowProc(&SubclassProc)));
    ASSERT_NE(g_previous, nullptr);
    EXPECT_EQ(WindowProcFromLong(GetWindowLongA(h, GWL_WNDPROC)), &SubclassProc);

    // Move takes twips, while WM_SIZE carries pixels, the width in the low word and the height in
    // the high one.
    f.pic.Move(0, 0, 400 * TwipsPerPixel, 250 * TwipsPerPixel);
    const Seen* size = Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->w, SIZE_RESTORED);
    EXPECT_EQ(GET_X_LPARAM(size->l), 400);
    EXPECT_EQ(GET_Y_LPARAM(size->l), 250);

    input::MouseDown(f.pic, vbLeftButton, vbShiftMask, 30, 40);
    const Seen* down = Last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    // The button and the shift key arrive together as flags in the message's first parameter.
    EXPECT_EQ(down->w, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(GET_X_LPARAM(down->l), 30);
    EXPECT_EQ(GET_Y_LPARAM(down->l), 40);
    input::MouseUp(f.pic, vbLeftButton, 0, 30, 40);
    EXPECT_TRUE(SawMessage(WM_LBUTTONUP));
    // Handed on to the control's own procedure, the message still raises the control's events.
    EXPECT_EQ(vb, (std::vector<std::string>{"Resize", "MouseDown 1 30,40"}));

    // Kept by the subclass, it does not.
    g_passOn = false;
    input::MouseDown(f.pic, vbRightButton, 0, 5, 5);
    EXPECT_EQ(Last(WM_RBUTTONDOWN)->w, MK_RBUTTON);
    // Still the two events from before: the right button's message was recorded but never reached
    // the control.
    EXPECT_EQ(vb.size(), 2u);
    g_passOn = true;

    input::KeyDown(f.pic, VK_UP);
    EXPECT_EQ(Last(WM_KEYDOWN)->w, static_cast<WPARAM>(VK_UP));

    f.pic.SetFocus();
    DoEvents();
    EXPECT_TRUE(SawMessage(WM_SETFOCUS));

    g_seen.clear();
    // A null rectangle marks the whole box for painting, and UpdateWindow then sends WM_PAINT at
    // once without waiting for the message loop.
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
    EXPECT_TRUE(SawMessage(WM_PAINT));

    // Given back its procedure, the box sends the subclass nothing more.
    SetWindowLongA(h, GWL_WNDPROC, LongFromWindowProc(g_previous));
    g_seen.clear();
    f.pic.Move(0, 0, 100 * TwipsPerPixel, 100 * TwipsPerPixel);
    input::Click(f.pic);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Windows, ASubclassSeesItsWindowGoWithTheControl) {
    auto f = std::make_unique<Host>();
    f->Show();
    const HWND h = f->pic.hWnd();
    g_previous = WindowProcFromLong(SetWindowLongA(h, GWL_WNDPROC, LongFromWindowProc(&SubclassProc)));
    g_seen.clear();
    // Destroying the form destroys the box's window while the subclass is still in place, so the
    // subclass sees both farewell messages.
    f.reset();
    EXPECT_EQ(Messages(h), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, StylesOfAFormReadBackAndChange) {
    Host f;
    f.SetBorderStyle(vbSizable);
    f.SetCaption("VEXMOR");
    LONG style = GetWindowLongA(f.hWnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    // The main window's fixed frame: no sizing frame, a dialog frame.
    SetWindowLongA(f.hWnd(), GWL_STYLE,
                   (style & ~static_cast<LONG>(WS_THICKFRAME)) | static_cast<LONG>(WS_DLGFRAME));
    style = GetWindowLongA(f.hWnd(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_DLGFRAME);
    // Writing a new style into the hidden form must not make it visible; the bit appears only
    // after Show.
    EXPECT_FALSE(style & WS_VISIBLE);
    f.Show();
    EXPECT_TRUE(GetWindowLongA(f.hWnd(), GWL_STYLE) & WS_VISIBLE);
    SetWindowLongA(f.hWnd(), GWL_USERDATA, 77);
    EXPECT_EQ(GetWindowLongA(f.hWnd(), GWL_USERDATA), 77);
    // With both the move and the size switched off, the zeros are ignored and only the stacking
    // order changes, which shows in the extended style.
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetWindowLongA(f.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Windows, ADialogCanBeMadeAChildOfTheMainWindow) {
    Host main;
    Form dialog("frmMessageBox");
    dialog.SetBorderStyle(vbBSNone);
    dialog.Move(0, 0, 4740, 3540);
    main.Show();
    dialog.Show();
    // SetParent returns the former parent, and a dialog of its own had none.
    EXPECT_EQ(SetParent(dialog.hWnd(), main.hWnd()), 0u);
    EXPECT_EQ(GetParent(dialog.hWnd()), main.hWnd());
    // Centred on 800 x 600 as the full-screen layout places it.
    dialog.Move(15 * 800 / 2 - 4740 / 2, 15 * 600 / 2 - 3540 / 2);
    // In twips, at 15 to the pixel: 6000 - 2370 = 3630 across and 4500 - 1770 = 2730 down.
    EXPECT_FLOAT_EQ(dialog.Left(), 3630);
    EXPECT_FLOAT_EQ(dialog.Top(), 2730);
    EXPECT_TRUE(dialog.Visible());
}

TEST_F(Windows, SystemMetricsGiveTheScreenAndTheClassicFrames) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixel, static_cast<int>(Screen().Width()));
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
    RECT r{0, 0, 800, 600};
    AdjustWindowRect(&r, WS_CAPTION | WS_DLGFRAME, FALSE);
    // A frame of 3 on each side gives 800 + 6 = 806; the height also gains the caption, 600 + 6 +
    // 19 = 625.
    EXPECT_EQ(r.right - r.left, 806);
    EXPECT_EQ(r.bottom - r.top, 625);
}

TEST_F(Windows, CaptureMovesBetweenWindowsAndTellsTheOneThatLosesIt) {
    const HWND a = CreateWindowExA(0, "Vexmor Test View", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    EXPECT_EQ(SetCapture(a), 0u);
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0u);
    // The window's own procedure recorded this when the capture was released.
    EXPECT_TRUE(SawMessage(WM_CAPTURECHANGED));
    DestroyWindow(a);
}

TEST_F(Windows, MessageBoxesGoThroughTheFormsLayer) {
    MessageBoxRequest asked;
    // The responder answers in place of a box on the screen, and the request is copied out so that
    // it can be checked after the call.
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        asked = r;
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(0, "Exit VEXMOR?", "Exit Game", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(asked.prompt, "Exit VEXMOR?");
    EXPECT_EQ(asked.title, "Exit Game");
    EXPECT_EQ(asked.buttons, static_cast<int>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(Windows, TheLayersOwnBoxAnswersTheButtonChosen) {
    std::function<void(Form&)> answer;
    // Called while a modal box waits for its answer. It acts only when the active form is the
    // layer's own box, and it reads answer anew each time, so the test can change the reply
    // between boxes.
    SetModalPump([&] {
        Form* box = Screen().ActiveForm();
        if (box && box->Name() == "frmLayerMessageBox" && answer) answer(*box);
    });
    answer = [](Form& box) {
        // Button indexes start at 0, so in a Yes and No box index 1 is No.
        for (Control* c : box.Controls())
            if (c->Name() == "cmdButton" && c->Index() == 1) input::Click(*c);
    };
    EXPECT_EQ(MessageBoxA(0, "Overwrite the file?", "Save", MB_YESNO), IDNO);
    // A box with OK alone takes Escape as OK.
    answer = [](Form& box) { input::PressKey(box, VK_ESCAPE); };
    EXPECT_EQ(MsgBox("Saved."), vbOK);
    EXPECT_TRUE(Forms().empty());
}

// The prompt is shown whole: a line that only just fits stays one line, a prompt wider than the
// box wraps, and the buttons sit below the last line either way.
TEST_F(Windows, TheLayersOwnBoxShowsItsWholePrompt) {
    struct Case {
        std::string prompt;
        bool wraps;
    };
    const std::vector<Case> cases{
        {"Saved.", false},
        {"Sorry, only one instance of VEXMOR can be run at a time.", false},
        {"There is an error accessing one or more of the game's files; the game cannot go on and "
         "will end now. Check the folder, the rights on it and the free space, then start again.",
         true},
    };
    for (const Case& c : cases) {
        // The button top starts at a huge value so that the first button found replaces it; after
        // that the highest button on the box wins.
        int lineHeight = 0, labelHeight = 0, labelBottom = 0, buttonTop = 1 << 30;
        SetModalPump([&] {
            Form* box = Screen().ActiveForm();
            if (box == nullptr || box->Name() != "frmLayerMessageBox") return;
            for (Control* control : box->Controls()) {
                auto* label = dynamic_cast<Label*>(control);
                if (label != nullptr) {
                    // The height of one line in the label's own font, turned into twips to match
                    // the control's measures.
                    lineHeight = MeasureText(label->GetFont(), "Ag").height * TwipsPerPixel;
                    labelHeight = static_cast<int>(label->Height());
                    labelBottom = static_cast<int>(label->Top() + label->Height());
                } else {
                    buttonTop = std::min(buttonTop, static_cast<int>(control->Top()));
                }
            }
            // Measuring is done before this key closes the box; without it MsgBox would go on
            // waiting.
            input::PressKey(*box, VK_ESCAPE);
        });
        MsgBox(c.prompt);
        // Still zero if the pump never met the box or its label, in which case the comparisons
        // below would prove nothing.
        ASSERT_GT(lineHeight, 0) << c.prompt;
        EXPECT_EQ(labelHeight >= 2 * lineHeight, c.wraps) << c.prompt;
        EXPECT_LE(labelBottom, buttonTop) << c.prompt;
    }
}

TEST_F(Windows, BeepsAreCounted) {
    // The counter runs on across tests, so only the difference is compared.
    const int before = winapi::BeepCount();
    Beep(800, 100);
    MessageBeep(0);
    EXPECT_EQ(winapi::BeepCount(), before + 2);
}

// ---- window surfaces
// ----------------------------------------------------------------------------------------

TEST_F(Windows, GdiDrawsIntoAPictureBoxAndTheBoxShowsIt) {
    Host f;
    f.Show();
    const HWND h = f.pic.hWnd();
    const HDC dc = GetDC(h);
    ASSERT_NE(dc, 0u);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 20, 20};
    FillRect(dc, &r, red);
    ReleaseDC(h, dc);
    DeleteObject(red);
    const Picture shown = f.pic.GetImage();
    // RGB puts red in the lowest byte, while Pixel gives it in the highest, so RGB(255, 0, 0)
    // reads as 0xFF0000. The point lies inside the filled square, and (5, 5) keeps the black
    // background.
    EXPECT_EQ(shown.Pixel(15, 15), 0xFF0000u);
    EXPECT_EQ(shown.Pixel(5, 5), 0x000000u);
    EXPECT_EQ(input::Snapshot(f.pic).Pixel(15, 15), 0xFF0000u);
}

TEST_F(Windows, TheHdcPropertyDrawsAndIsHandedBackWhenTheLoopTurns) {
    Host f;
    f.Show();
    const HDC dc = f.pic.hDC();
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(WindowFromDC(dc), f.pic.hWnd());
    PatBlt(dc, 0, 0, 4, 4, WHITENESS);
    // The property has no matching release call. A turn of the loop takes the context back, after
    // which the handle belongs to no window, but what was drawn stays.
    DoEvents();
    EXPECT_EQ(WindowFromDC(dc), 0u);
    EXPECT_EQ(f.pic.GetImage().Pixel(1, 1), 0xFFFFFFu);
}

TEST_F(Windows, PaintingInsideWmPaintShowsInThatPaint) {
    Host f;
    f.Show();
    const HWND h = f.pic.hWnd();
    // A lambda used as a window procedure can't capture, so it reports through a static. That
    // outlives the test, hence the separate reset.
    static HWND painted = 0;
    painted = 0;
    // Read before the new procedure goes in, so that the first message passed on already has a
    // target.
    g_previous = WindowProcFromLong(GetWindowLongA(h, GWL_WNDPROC));
    SetWindowLongA(h, GWL_WNDPROC, LongFromWindowProc([](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                       if (m != WM_PAINT) return CallWindowProcA(g_previous, w, m, wp, lp);
                       PAINTSTRUCT ps;
                       const HDC dc = BeginPaint(w, &ps);
                       PatBlt(dc, 0, 0, ps.rcPaint.right, ps.rcPaint.bottom, WHITENESS);
                       EndPaint(w, &ps);
                       painted = w;
                       // WM_PAINT ends here and is not passed to the box's own procedure.
                       return 0;
                   }));
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
    EXPECT_EQ(painted, h);
    EXPECT_EQ(input::Snapshot(f.pic).Pixel(100, 100), 0xFFFFFFu);
}

TEST_F(Windows, APictureFromABitmapHandleHasItsPixelsAndOwnsIt) {
    // Pixels are 0x00RRGGBB, row by row from the top: the second entry is (1, 0), green, and the
    // third is (0, 1), blue.
    const std::uint32_t px[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    const HBITMAP bmp = CreateBitmap(2, 2, 1, 32, px);
    BITMAP info;
    {
        // The inner block bounds the picture's life. While it lives the handle works, and
        // GetObjectA fails on it as soon as the block ends.
        Picture p = Picture::FromBitmap(bmp, PictureSource::Bitmap("Sword.bmp"));
        EXPECT_EQ(p.Width(), 2);
        EXPECT_EQ(p.Pixel(1, 0), 0x00FF00u);
        EXPECT_EQ(p.Pixel(0, 1), 0x0000FFu);
        EXPECT_EQ(p.Handle(), bmp);
        EXPECT_EQ(p.Source().Describe(), "bitmap:Sword.bmp");
        EXPECT_NE(GetObjectA(bmp, sizeof info, &info), 0);
    }
    // The last copy went: the bitmap was deleted with it.
    EXPECT_EQ(GetObjectA(bmp, sizeof info, &info), 0);
    // No bitmap at all is reported as a Visual Basic runtime error and not as an empty picture.
    try {
        (void)Picture::FromBitmap(0);
        FAIL();
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 481);
        EXPECT_EQ(e.description(), "Invalid picture");
    }
}

TEST_F(Windows, APicturesHandleIsAGdiBitmapOfItsPixels) {
    Picture p = Picture::FromPixels(3, 1, {0x102030, 0x405060, 0x708090});
    const HBITMAP h = p.Handle();
    ASSERT_NE(h, 0u);
    const HDC mem = CreateCompatibleDC(0);
    SelectObject(mem, h);
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0x40, 0x50, 0x60));
    // The context goes before the picture does: GDI does not delete a bitmap that is still
    // selected into a device context.
    DeleteDC(mem);
}

} // namespace
