/*
 * Builds a small demonstration window and runs it until it closes. The two constructors place the
 * controls, give them colours and captions, and attach the event handlers; the main window's load
 * handler then shows the child screen, maximizes it and draws its scene. RunSample shows the main
 * window and hands over to RunMainLoop, which pumps messages until a quit message arrives or the
 * form is unloaded. The exit button unloads the main form, whose unload handler posts that quit
 * message.
 */
#include "platform/forms/demo_window.hpp"

#include "platform/winapi/gdi.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"

namespace forms::demo {

namespace {
constexpr float Px(int pixels) {
    // Positions and sizes given to Move are in twips, so pixel layouts pass through here first.
    return static_cast<float>(pixels * TwipsPerPixel);
}
} // namespace

SampleScreen::SampleScreen() : Form("frmSample") {
    SetMDIChild(true);
    SetBorderStyle(vbBSNone);
    SetBackColor(Rgb(24, 24, 40));
    lblTitle.Move(Px(16), Px(12), Px(400), Px(24));
    lblTitle.SetBackStyle(0);
    lblTitle.SetForeColor(vbYellow);
    lblTitle.SetFont(forms::Font{"Arial", 14.0f, true});
    lblTitle.SetCaption("VEXMOR \x96 forms layer sample");
    picScene.Move(Px(16), Px(48), Px(320), Px(200));
    picScene.SetScaleMode(vbPixels);
    picScene.SetBorderStyle(0);
    lstPlaces.Move(Px(352), Px(48), Px(200), Px(200));
    for (const char* place : {"Guild hall", "Item store", "Bank", "Morgue", "Seer", "Dungeon"})
        lstPlaces.AddItem(place);
    cmdMessage.Move(Px(352), Px(260), Px(96), Px(28));
    cmdMessage.SetCaption("&Message");
    cmdExit.Move(Px(456), Px(260), Px(96), Px(28));
    cmdExit.SetCaption("E&xit");
    // Escape now clicks this button too, so it ends the sample just as a mouse click does.
    cmdExit.SetCancel(true);
    lstPlaces.OnDblClick = [this] { MsgBox("You chose " + lstPlaces.Text() + ".", vbOKOnly, "VEXMOR"); };
    cmdMessage.OnClick = [] { MsgBox("The forms layer answers.", vbOKOnly, "VEXMOR"); };
    cmdExit.OnClick = [] {
        if (MdiForm* main = MainMdiForm()) main->Unload();
    };
    picScene.OnResize = [this] { DrawScene(); };
}

void SampleScreen::DrawScene() {
    const HWND h = picScene.hWnd();
    const HDC dc = GetDC(h);
    if (!dc) return;
    RECT r;
    GetClientRect(h, &r);
    // A night sky over a stone floor: bands of colour, then a bright door in the middle.
    for (int band = 0; band < 8; ++band) {
        const HBRUSH b = CreateSolidBrush(RGB(static_cast<std::uint8_t>(20 + band * 10),
                                              static_cast<std::uint8_t>(30 + band * 12),
                                              static_cast<std::uint8_t>(90 + band * 18)));
        // Multiplying before dividing makes each stripe end exactly where the next begins,
        // whatever the rounding: at a height of 100, band 0 covers 0 to 12 and band 1 covers 12 to
        // 25.
        RECT stripe{0, r.bottom * band / 8, r.right, r.bottom * (band + 1) / 8};
        FillRect(dc, &stripe, b);
        DeleteObject(b);
    }
    const HBRUSH floor = CreateSolidBrush(RGB(90, 80, 70));
    RECT ground{0, r.bottom * 3 / 4, r.right, r.bottom};
    FillRect(dc, &ground, floor);
    DeleteObject(floor);
    const HBRUSH door = CreateSolidBrush(RGB(230, 190, 60));
    // The door ends at the floor's top edge. In a 320 x 200 area it spans x 130 to 190 and y 60 to
    // 150.
    RECT frame{r.right / 2 - 30, r.bottom / 2 - 40, r.right / 2 + 30, r.bottom * 3 / 4};
    FillRect(dc, &frame, door);
    DeleteObject(door);
    ReleaseDC(h, dc);
}

SampleWindow::SampleWindow() : MdiForm("frmMain") {
    SetBorderStyle(vbFixedSingle);
    SetMaxButton(false);
    SetCaption("VEXMOR (sample window)");
    // An 800 x 600 client area, as the game's main window has.
    RECT frame{0, 0, 800, 600};
    // The frame size depends on the window styles, so the border style and maximize button are set
    // before they are read here. The adjusted left and top can be negative, hence the subtractions
    // in Move.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hWnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hWnd(), GWL_EXSTYLE)));
    Move(0, 0, Px(frame.right - frame.left), Px(frame.bottom - frame.top));
    SetStartUpPosition(vbStartUpScreen);
    SetBackColor(vbBlack);

    picStats.SetAlign(vbAlignLeft);
    picStats.SetWidth(3285);
    picStats.SetBackColor(Rgb(40, 32, 24));
    picStats.SetBorderStyle(0);
    picBottom.SetAlign(vbAlignBottom);
    picBottom.SetHeight(3090);
    picBottom.SetBackColor(Rgb(32, 28, 20));
    picBottom.SetBorderStyle(0);

    lblParty.Move(Px(12), Px(12), Px(195), Px(20));
    lblParty.SetBackStyle(0);
    lblParty.SetForeColor(vbWhite);
    lblParty.SetFont(forms::Font{"Arial", 10.0f, true});
    lblParty.SetCaption("Party");
    const char* captions[] = {"Character", "Abilities", "Guild", "Misc"};
    for (int i = 0; i < 4; ++i) {
        SSPanel& p = panCommand.Add(i);
        // Rows are 36 pixels apart and 30 high, leaving gaps of 6: tops at 44, 80, 116 and 152.
        p.Move(Px(12), Px(44 + i * 36), Px(195), Px(30));
        p.SetCaption(captions[i]);
        p.SetBackColor(Rgb(80, 64, 40));
        p.SetForeColor(vbWhite);
    }
    panCommand.Handle(&SSPanel::OnMouseEnter,
                      [this](int i) { panCommand(i).SetBackColor(Rgb(140, 110, 60)); });
    panCommand.Handle(&SSPanel::OnMouseExit, [this](int i) { panCommand(i).SetBackColor(Rgb(80, 64, 40)); });
    panCommand.Handle(&SSPanel::OnClick, [this](int i) {
        lstMessages.AddItem("Pane " + panCommand(i).Caption() + " chosen.", -1, true);
    });

    lstMessages.Move(Px(8), Px(8), Px(560), Px(150));
    lstMessages.SetBackColor(vbBlack);
    lstMessages.SetForeColor(vbYellow);
    for (const char* line : {"Welcome to VEXMOR.", "The forms layer runs this window.", "Close it to end."})
        lstMessages.AddItem(line);
    vsbMessages.Move(Px(570), Px(8), Px(16), Px(150));
    vsbMessages.SetMaxValue(2);
    prgProgress.Move(Px(600), Px(8), Px(180), Px(20));
    prgProgress.SetFloodType(1);
    prgProgress.SetFloodColor(Rgb(40, 120, 220));
    prgProgress.SetFloodShowPct(true);
    prgProgress.SetFloodPercent(60);
    txtChat.Move(Px(8), Px(170), Px(560), Px(24));
    txtChat.SetBackColor(Rgb(64, 64, 64));
    txtChat.SetForeColor(vbYellow);
    txtChat.OnKeyPress = [this](int& key) {
        if (key != '\r') return;
        // The key arrives by reference, so zeroing it keeps the caller from seeing Enter. The box
        // is cleared even when it was empty, but only non-empty text is added to the list.
        key = 0;
        if (!txtChat.Text().empty()) lstMessages.AddItem(txtChat.Text(), -1, true);
        txtChat.SetText("");
    };

    timPulse.SetInterval(500);
    // Steps by 5 and wraps after 100, since 105 % 105 is 0; the value never exceeds 100.
    timPulse.OnTimer = [this] { prgProgress.SetFloodPercent((prgProgress.FloodPercent() + 5) % 105); };
    OnLoad = [this] {
        // The child screen covers the free area the panels leave.
        screen.Show();
        screen.SetWindowState(vbMaximized);
        screen.DrawScene();
    };
    OnUnload = [](int&) { PostQuitMessage(0); };
}

int RunMainLoop(Form& main) {
    MSG m;
    for (;;) {
        if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
            TranslateMessage(&m);
            DispatchMessageA(&m);
            continue;
        }
        // Checked only once the queue is empty, so a quit message already waiting is handled first
        // and its exit code is returned.
        if (!IsFormLoaded(main)) return 0;
        WaitMessage();
    }
}

int RunSample() {
    SampleWindow window;
    window.Show();
    const int code = RunMainLoop(window);
    // Iterates over a copy, because unloading a form may change the list being walked.
    for (Form* f : std::vector<Form*>(Forms()))
        f->Unload();
    return code;
}

} // namespace forms::demo
