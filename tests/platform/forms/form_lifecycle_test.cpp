// Forms: loading, showing, unloading and their events in the language's order, the Forms
// collection, twips and pixels, the main window's free area, modal waits.
#include "client/foundation/main_window_hooks.hpp"
#include "platform/forms/forms.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace forms;
using Log = std::vector<std::string>;

// Drives forms through loading, showing, activating, unloading and modal waits, and checks the
// exact order of the events they raise. Each Dialog writes its events as text into a Log that
// belongs to the fixture, so a test acts on one or more forms and then compares the whole list,
// often clearing it first to leave out the events of the setup. MainWindow and Screen1 form the
// other pair: a main window with docked panels and a child form, measured in real window pixels
// through the Windows calls. Sizes go in as twips, 15 to the pixel.
class Dialog : public Form {
  public:
    explicit Dialog(Log& log, std::string name = "frmDialog") : Form(std::move(name)) {
        OnInitialize = [&log] { log.push_back("Initialize"); };
        OnLoad = [&log] { log.push_back("Load"); };
        OnResize = [&log] { log.push_back("Resize"); };
        OnActivate = [&log, this] { log.push_back("Activate " + Name()); };
        OnDeactivate = [&log, this] { log.push_back("Deactivate " + Name()); };
        OnGotFocus = [&log] { log.push_back("GotFocus"); };
        // The handler copies the field into the by-reference argument on each run, so a test can
        // change its answer between two calls of Unload.
        OnQueryUnload = [&log, this](int& cancel, int mode) {
            log.push_back("QueryUnload " + std::to_string(mode));
            cancel = cancelQuery;
        };
        OnUnload = [&log, this](int& cancel) {
            log.push_back("Unload");
            cancel = cancelUnload;
        };
    }
    // Zero lets the unload go on; the tests set 1 to refuse it at that step.
    int cancelQuery = 0;
    int cancelUnload = 0;
    Label lblInfo{*this, "lblInfo"};
};

class FormLifecycle : public vxtest::FormsTest {
  protected:
    // Dialogs hold a reference to this log. As a fixture member it outlives the forms, which are
    // locals of the test bodies.
    Log log;
};

TEST_F(FormLifecycle, AFormMadeIsNotLoadedAndReadingItNeverLoadsIt) {
    Dialog f(log);
    // In Visual Basic touching a control loads its form. Here neither writing the label nor
    // reading the form's own property may do so.
    f.lblInfo.SetCaption("set before loading");
    EXPECT_EQ(f.Property("Caption").ToText(), "");
    EXPECT_FALSE(IsFormLoaded(f));
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(Forms().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(FormLifecycle, LoadRaisesInitializeOnceThenLoadAndJoinsTheOrderedCollection) {
    Dialog a(log, "frmA");
    Dialog b(log, "frmB");
    // b is made second but loaded first, so the order checked below can come from loading only,
    // not from construction.
    b.Load();
    a.Load();
    // Loading a loaded form changes nothing: the log holds two pairs of events, not three, and the
    // collection has two entries.
    a.Load();
    EXPECT_EQ(log, (Log{"Initialize", "Load", "Initialize", "Load"}));
    ASSERT_EQ(Forms().size(), 2u);
    EXPECT_EQ(Forms()[0], &b);
    EXPECT_EQ(Forms()[1], &a);
    EXPECT_TRUE(IsFormLoaded(a));
    EXPECT_FALSE(a.Visible());
}

TEST_F(FormLifecycle, ShowLoadsFirstThenResizeActivateAndFocus) {
    Dialog f(log);
    f.Show();
    // Nothing called Load here; Show did it. Resize comes after Load, so a Load handler runs
    // before the first layout event.
    EXPECT_EQ(log, (Log{"Initialize", "Load", "Resize", "Activate frmDialog", "GotFocus"}));
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Screen().ActiveForm(), &f);
}

TEST_F(FormLifecycle, UnloadAsksQueryUnloadThenUnloadWithTheMode) {
    Dialog f(log);
    f.Show();
    log.clear();
    EXPECT_TRUE(f.Unload());
    // Mode 1 means the unload was asked for by code. The form was active, yet no Deactivate is
    // logged on the way out.
    EXPECT_EQ(log, (Log{"QueryUnload 1", "Unload"}));
    EXPECT_FALSE(IsFormLoaded(f));
    EXPECT_FALSE(f.Visible());
    // Loaded again, it raises Load but not Initialize.
    log.clear();
    f.Load();
    EXPECT_EQ(log, (Log{"Load"}));
}

TEST_F(FormLifecycle, CancelInQueryUnloadOrUnloadKeepsTheFormLoaded) {
    Dialog f(log);
    f.Show();
    f.cancelQuery = 1;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(IsFormLoaded(f));
    // The first veto must be lifted, or QueryUnload would stop the unload again and the Unload
    // event's own veto would go untested.
    f.cancelQuery = 0;
    f.cancelUnload = 1;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(IsFormLoaded(f));
    EXPECT_TRUE(f.Visible());
}

TEST_F(FormLifecycle, TheCloseMessageAsksWithTheControlMenuMode) {
    Dialog f(log);
    f.Show();
    // The refusal keeps the form loaded, so the log ends at the question. Mode 0 stands for the
    // control menu, against 1 for a call from code.
    f.cancelQuery = 1;
    log.clear();
    SendMessageA(f.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(log, (Log{"QueryUnload 0"}));
    EXPECT_TRUE(IsFormLoaded(f));
}

TEST_F(FormLifecycle, ActivationMovesBetweenFormsAndHideDeactivates) {
    Dialog a(log, "frmA");
    Dialog b(log, "frmB");
    a.Show();
    b.Show();
    a.SetFocus();
    // b is no longer active when it hides, so this adds no event, and neither does the second
    // SetFocus on a, which is active already. That is why the list below ends with a's second
    // Activate.
    b.Hide();
    a.SetFocus();
    Log activations;
    for (const auto& e : log)
        if (e.rfind("Activate", 0) == 0 || e.rfind("Deactivate", 0) == 0) activations.push_back(e);
    EXPECT_EQ(activations,
              (Log{"Activate frmA", "Deactivate frmA", "Activate frmB", "Deactivate frmB", "Activate frmA"}));
}

// A box focused from code takes the keyboard even when no window is active (the last one
// shown has gone): its window comes forward with it, as a user sees the line open and types.
TEST_F(FormLifecycle, ABoxFocusedWhileNoWindowIsActiveTakesTheKeyboard) {
    Dialog a(log, "frmA");
    TextBox line{a, "txtLine"};
    a.Show();
    {
        // The inner scope destroys the box after it hides, so the focus cannot go back to it. The
        // loop turns in between let the window changes take effect.
        Dialog box(log, "frmBox");
        box.Show();
        DoEvents();
        box.Hide();
        DoEvents();
    }
    line.SetFocus();
    DoEvents();
    // The screen and the form each report an active control, and the two must agree.
    EXPECT_EQ(Screen().ActiveControl(), &line);
    EXPECT_EQ(a.ActiveControl(), &line);
}

TEST_F(FormLifecycle, ModalShowPumpsUntilTheFormHides) {
    Dialog f(log);
    int pumps = 0;
    // The modal wait calls this once per turn. The third call hides the form and the wait ends
    // there, so the count stays at exactly 3; hiding does not unload.
    SetModalPump([&] {
        if (++pumps == 3) f.Hide();
    });
    f.Show(vbModal);
    EXPECT_EQ(pumps, 3);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(IsFormLoaded(f));
}

TEST_F(FormLifecycle, ModalShowOfAShownFormIsRefused) {
    Dialog f(log);
    f.Show();
    vxtest::ExpectVbError([&] { f.Show(vbModal); }, 400, "Form already displayed; can't show modally");
}

TEST_F(FormLifecycle, PlacesAreTwipsAndRoundToWholePixels) {
    Dialog f(log);
    // Without a border the outer size and the client area are the same, so ScaleWidth equals Width
    // below. The form's own numbers are all multiples of 15 and read back unchanged.
    f.SetBorderStyle(vbBSNone);
    f.Move(1500, 3000, 4800, 3600);
    EXPECT_FLOAT_EQ(f.Left(), 1500);
    EXPECT_FLOAT_EQ(f.Width(), 4800);
    EXPECT_FLOAT_EQ(f.ScaleWidth(), 4800);
    f.lblInfo.Move(3417.5f, 2017.5f, 1000, 300);
    // 3417.5 twips is 227.83 pixels: the label sits on pixel 228, which reads back as 3420;
    // 2017.5 twips is half-way, 134.5 pixels, and goes up to 135.
    EXPECT_FLOAT_EQ(f.lblInfo.Left(), 3420);
    EXPECT_FLOAT_EQ(f.lblInfo.Top(), 2025);
    // 1000 twips is 66.67 pixels, which rounds to 67, and 67 times 15 is 1005.
    EXPECT_FLOAT_EQ(f.lblInfo.Width(), 1005);
}

TEST_F(FormLifecycle, AFramedFormIsWiderThanItsClientArea) {
    Dialog f(log);
    f.SetCaption("Options");
    f.SetBorderStyle(vbFixedDialog);
    f.Move(0, 0, 6000, 4500);
    // The width loses a frame on both sides; the height loses two frames and the title bar as
    // well.
    const float frameX = static_cast<float>(2 * GetSystemMetrics(SM_CXDLGFRAME) * TwipsPerPixel);
    const float frameY = static_cast<float>(
        (2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION)) * TwipsPerPixel);
    EXPECT_FLOAT_EQ(f.Width(), 6000);
    EXPECT_FLOAT_EQ(f.ScaleWidth(), 6000 - frameX);
    EXPECT_FLOAT_EQ(f.ScaleHeight(), 4500 - frameY);
    RECT client;
    GetClientRect(f.hWnd(), &client);
    EXPECT_EQ(client.right, static_cast<LONG>((6000 - frameX) / TwipsPerPixel));
}

TEST_F(FormLifecycle, AFormWithoutCaptionOrButtonsHasNoTitleBar) {
    Dialog f(log);
    f.SetBorderStyle(vbFixedDialog);
    f.SetControlBox(false);
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME together. Masking with it and finding
    // WS_DLGFRAME alone means a frame without a title bar, so a plain non-zero test would not do.
    EXPECT_EQ(GetWindowLongA(f.hWnd(), GWL_STYLE) & static_cast<LONG>(WS_CAPTION),
              static_cast<LONG>(WS_DLGFRAME));
    // A caption alone brings the title bar back, even with the control box off.
    f.SetCaption("Titled");
    EXPECT_EQ(GetWindowLongA(f.hWnd(), GWL_STYLE) & static_cast<LONG>(WS_CAPTION),
              static_cast<LONG>(WS_CAPTION));
}

class MainWindow : public MdiForm {
  public:
    MainWindow() : MdiForm("frmMain") {
        SetBorderStyle(vbBSNone);
        // 12000 x 9000 twips are 800 x 600 pixels. The left panel takes 3285 / 15 = 219 pixels and
        // the bottom one 3090 / 15 = 206; the tests below count with these numbers.
        Move(0, 0, 12000, 9000);
        left.SetAlign(vbAlignLeft);
        left.SetWidth(3285);
        bottom.SetAlign(vbAlignBottom);
        bottom.SetHeight(3090);
    }
    PictureBox left{*this, "picCharData0"};
    PictureBox bottom{*this, "picCharData1"};
};

// It is never told its parent; it lands in the MainWindow the test has already made, so that one
// must come first.
class Screen1 : public Form {
  public:
    Screen1() : Form("frmCityMain") {
        SetMDIChild(true);
        SetBorderStyle(vbBSNone);
    }
};

TEST_F(FormLifecycle, ChildScreensSitInTheFreeAreaTheDockedPanelsLeave) {
    MainWindow main;
    main.Show();
    RECT area;
    GetClientRect(main.ClientArea(), &area);
    EXPECT_EQ(area.right, 800 - 219);
    EXPECT_EQ(area.bottom, 600 - 206);
    // The free area is the main window's first child window.
    EXPECT_EQ(GetWindow(main.hWnd(), GW_CHILD), main.ClientArea());

    Screen1 city;
    city.Move(0, 0, 7320, 4050);
    city.Show();
    // The parent is the free area and not the main window, so the child's 0,0 is the corner beside
    // the left panel.
    EXPECT_EQ(GetParent(city.hWnd()), main.ClientArea());
    POINT origin{0, 0};
    ClientToScreen(city.hWnd(), &origin);
    POINT areaOrigin{0, 0};
    ClientToScreen(main.ClientArea(), &areaOrigin);
    EXPECT_EQ(origin.x, areaOrigin.x);
    POINT mainOrigin{0, 0};
    ClientToScreen(main.hWnd(), &mainOrigin);
    EXPECT_EQ(areaOrigin.x - 219, mainOrigin.x);

    // Hiding the left panel gives its width back to the free area.
    main.left.SetVisible(false);
    GetClientRect(main.ClientArea(), &area);
    EXPECT_EQ(area.right, 800);
    EXPECT_EQ(Screen().ActiveForm(), &city);
    EXPECT_EQ(main.ActiveChild(), &city);
}

// A child form of the main window with a border keeps its caption and frame inside its size.
struct ChildFrameCase {
    int borderStyle;
    LONG captionBits; // WS_CAPTION when it has a title bar
    int left, top;    // the client area's offset from the form's corner, pixels
    // The client area's size in pixels. For a fixed border: 400 - 2 * 3 = 394 wide and 300 - 2 * 3
    // - 19 = 275 high.
    int width, height;
};

class ChildFrame : public FormLifecycle, public testing::WithParamInterface<ChildFrameCase> {};

TEST_P(ChildFrame, TheClientAreaSitsInsideTheFrameAndTitleBar) {
    const ChildFrameCase& c = GetParam();
    MainWindow main;
    main.Show();
    Screen1 status;
    status.SetBorderStyle(c.borderStyle);
    status.SetCaption("Server Status");
    status.Move(0, 0, 6000, 4500);
    status.Show();
    // The offsets below are measured from this parent's free area, so the test stops here if the
    // form is not its child.
    ASSERT_EQ(status.MdiParent(), &main);

    RECT client;
    GetClientRect(status.hWnd(), &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    EXPECT_FLOAT_EQ(status.Width(), 6000) << "the form's size holds its frame";
    POINT origin{0, 0};
    ClientToScreen(status.hWnd(), &origin);
    POINT areaOrigin{0, 0};
    ClientToScreen(main.ClientArea(), &areaOrigin);
    // Both corners are in screen coordinates, so the main window's own position drops out of the
    // difference.
    EXPECT_EQ(origin.x - areaOrigin.x, c.left);
    EXPECT_EQ(origin.y - areaOrigin.y, c.top);
    EXPECT_EQ(GetWindowLongA(status.hWnd(), GWL_STYLE) & static_cast<LONG>(WS_CAPTION), c.captionBits);
    EXPECT_TRUE(GetWindowLongA(status.hWnd(), GWL_STYLE) & static_cast<LONG>(WS_CHILD));
}

// 6000 x 4500 twips are 400 x 300 pixels; a fixed frame is 3 pixels, a sizable one 4, the
// title bar 19.
const ChildFrameCase kChildFrames[] = {
    {vbBSNone, 0, 0, 0, 400, 300},
    {vbFixedSingle, static_cast<LONG>(WS_CAPTION), 3, 22, 394, 275},
    {vbSizable, static_cast<LONG>(WS_CAPTION), 4, 23, 392, 273},
    {vbFixedDialog, static_cast<LONG>(WS_CAPTION), 3, 22, 394, 275},
};
INSTANTIATE_TEST_SUITE_P(BorderStyles, ChildFrame, testing::ValuesIn(kChildFrames));

// A window kept for the program's life, shown over a window that goes before it: it stays whole
// and can be loaded and shown again.
TEST_F(FormLifecycle, AnOwnedFormOutlivesItsOwner) {
    Dialog owned(log, "frmOwned");
    {
        // Held by pointer so that the owner can be destroyed at a chosen moment while the owned
        // form lives on.
        auto owner = std::make_unique<Dialog>(log, "frmOwner");
        owner->Show();
        owned.Show(vbModeless, owner.get());
        owned.Unload();
        owner.reset();
        forms::DoEvents(); // the owner's window is deleted here
    }
    log.clear();
    // The new handler writes to the label during Load, which shows that the form's controls still
    // work after the owner's window has gone.
    owned.OnLoad = [&] {
        owned.lblInfo.SetCaption("loaded again");
        log.push_back("Load");
    };
    owned.Show();
    EXPECT_EQ(owned.lblInfo.Caption(), "loaded again");
    EXPECT_TRUE(owned.Visible());
    EXPECT_TRUE(owned.Unload());
    // Load comes first, with no Initialize before it, since this is the form's second load.
    EXPECT_EQ(log.front(), "Load");
}

TEST_F(FormLifecycle, UnloadingTheMainWindowUnloadsItsChildScreensAfterAskingThem) {
    MainWindow main;
    Dialog child(log, "frmChild");
    child.SetMDIChild(true);
    child.Show();
    log.clear();
    // It leaves cancel alone, so the unload goes on to the child. The child is asked with mode 4,
    // the main form closing, while the main window itself gets 1 from the call in code.
    main.OnQueryUnload = [this](int&, int mode) {
        log.push_back("main QueryUnload " + std::to_string(mode));
    };
    EXPECT_TRUE(main.Unload());
    EXPECT_EQ(log, (Log{"main QueryUnload 1", "QueryUnload 4", "Unload"}));
    EXPECT_FALSE(IsFormLoaded(child));
    EXPECT_FALSE(IsFormLoaded(main));
}

} // namespace
