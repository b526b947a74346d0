#include "client/foundation/main_loop.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/processes.hpp"
#include "platform/winapi/windows.hpp"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace vx {
namespace {

constexpr const char* kLoopCaller = "modMainModule2:MainWindowProc";

HWND MainHandle() {
    auto* main = MainWindow().MainForm();
    return main ? main->hWnd() : 0;
}

// One step of the loop under its error handling: an error the filter absorbs runs the step
// again; any other is put into the message log the first time only, and the loop goes on.
template <class Step> void LoopStep(Step&& step) {
    for (;;) {
        try {
            step();
            return;
        } catch (const std::exception& error) {
            const vb::RuntimeError err = AsRuntimeError(error);
            if (IgnoreVBError(err, kLoopCaller)) continue;
            if (!Flags().MainLoopErrorShown) {
                Flags().MainLoopErrorShown = true;
                try {
                    MessageLog().qvcharMessage(
                        ErrorReportText(err.description(), "modMainModule2", "MainWindowProc"), -1);
                } catch (...) {
                    // The message log cannot show it either; the loop ends this turn as it would.
                }
            }
            return;
        }
    }
}

void SetMainWindowNormal() {
    if (auto* main = MainWindow().MainForm()) main->SetWindowState(forms::vbNormal);
}

void ToggleFullScreen() {
    auto& f = Flags();
    Service<RendererViewExports>().VXVSetFullScreen(f.FullScreenActive ? 0 : -1);
    SetMainWindowNormal();
    f.FullScreenActive = !f.FullScreenActive;
    f.FullScreenLayout = !f.FullScreenLayout;
    MainWindow().SizeMainForm();
}

void PostAltEnter(HWND main) {
    PostMessageA(main, WM_SYSKEYDOWN, VK_RETURN, 0);
}

// The loop's own treatment of a message; false when it is not passed on to its window.
bool Treat(const MSG& msg, bool& quit) {
    auto& f = Flags();
    auto& window = MainWindow();
    if (f.PopupMenuShown && msg.message == WM_ACTIVATEAPP)
        if (auto* popup = window.PopupForm(); popup && popup->hWnd() == msg.hwnd) window.PopupLostFocus();
    const HWND main = MainHandle();
    switch (msg.message) {
    case WM_QUIT:
        quit = true;
        return false;
    case WM_ACTIVATEAPP:
        if (msg.wParam == 0 && f.FullScreenActive) {
            f.FullScreenActive = false;
            f.FullScreenLayout = false;
            Service<RendererViewExports>().VXVSetFullScreen(0);
            SetMainWindowNormal();
        }
        return true;
    case WM_NCLBUTTONDOWN:
        if (msg.wParam != HTMAXBUTTON) return true;
        PostAltEnter(main);
        return false;
    case WM_SYSKEYDOWN:
        if (msg.wParam == static_cast<WPARAM>(VK_RETURN)) {
            ToggleFullScreen();
            return true;
        }
        return msg.wParam != static_cast<WPARAM>(VK_SPACE);
    case WM_SYSCHAR:
        return msg.wParam != 121;
    case WM_SYSCOMMAND:
        break;
    default:
        return true;
    }
    if (main == 0 || msg.hwnd != main) return true;
    switch (msg.wParam & 0xFFF0u) {
    case SC_KEYMENU:
    case SC_SCREENSAVE:
        return false;
    case SC_MINIMIZE:
        Service<SoundServices>().VXSPlayWave(-1, true);
        f.GameMinimized = true;
        return true;
    case SC_MAXIMIZE:
    case SC_RESTORE: {
        auto* form = window.MainForm();
        const int state = form ? form->WindowState() : forms::vbNormal;
        f.GameMinimized = false;
        if (state == forms::vbMinimized || state == forms::vbMaximized) return true;
        PostAltEnter(main);
        return false;
    }
    default:
        return true;
    }
}

// Whether a frame of the renderer can be seen: the dungeon screen or the automap frame is up.
// Frames of a hidden view are not work a loop must keep coming back for.
bool ViewShown() {
    return DungeonScreen().Activated() || MainWindow().ActiveItemFrame() == 1;
}

// Idle work of the loop; true when it drew a frame or handled a server message.
bool IdleWork() {
    auto& f = Flags();
    bool worked = false;
    LoopStep([&] {
        if (!f.RendererStarted) return;
        if (ViewShown()) {
            Service<RendererViewExports>().VXVIdle();
            worked = true;
        }
    });
    try {
        if (f.InDungeon && f.RendererStarted && f.SoundStarted && !Settings().NoFX)
            Service<SoundServices>().VXSListenerFromVXV(1.0f);
    } catch (...) {
        // The listener's errors are not reported; the pass goes on.
    }
    LoopStep([&] {
        if (Multiplayer().ProcessClientQueue()) worked = true;
    });
    return worked;
}

// The window events of a wait: every message waiting is dispatched to its window. WM_QUIT and
// the order to enter the dungeon belong to the main loop and are put back for it.
void DispatchWindowEvents() {
    const HWND main = MainHandle();
    std::vector<MSG> held;
    bool quit = false;
    int quitCode = 0;
    MSG msg{};
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (msg.message == EnterDungeonMessage && msg.hwnd == main) {
            held.push_back(msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    for (const MSG& m : held)
        PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    if (quit) PostQuitMessage(quitCode);
}

// DoMPEvents; true when it handled a server message or drew a frame.
bool PumpOnce(bool noWindowEvents, bool noRefresh) {
    bool worked = false;
    auto& f = Flags();
    auto step = [](auto&& body) { return RetryOrReport("modMainShared", "DoMPEvents", body); };
    if (!noWindowEvents) {
        if (!step([] { DispatchWindowEvents(); })) return worked;
        noRefresh = true;
    }
    // The server's pump only lets the window events run.
    if (IsServer()) return worked;
    if (!step([&] { worked = Multiplayer().ProcessClientQueue() || worked; })) return worked;
    if (!step([&] {
            if (f.Connected && !noRefresh) Multiplayer().RefreshConnection();
        }))
        return worked;
    step([&] {
        if (!f.RendererStarted) return;
        Service<RendererViewExports>().VXVIdle();
        // A wait behind a box with the view hidden sleeps between events instead of spinning.
        if (ViewShown()) worked = true;
        if (!f.SoundStarted) return;
        if (f.InDungeon && f.InGame)
            Service<SoundServices>().VXSListenerFromVXV(1.0f);
        else
            Service<SoundServices>().VXSListener(1.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f});
    });
    return worked;
}

} // namespace

bool MainLoopPass(bool* idle) {
    bool quit = false;
    MSG msg{};
    bool got = false;
    if (idle) *idle = false;
    LoopStep([&] { got = PeekMessageA(&msg, 0, 0, 0, PM_REMOVE) != 0; });
    if (!got) {
        const bool worked = IdleWork();
        if (idle) *idle = !worked;
    } else {
        bool pass = true;
        LoopStep([&] { pass = Treat(msg, quit); });
        if (pass) {
            LoopStep([&] {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            });
            if (msg.message == EnterDungeonMessage && msg.hwnd == MainHandle())
                LoopStep([] { Service<DungeonEntry>().EnterDungeonFromCity(); });
        }
    }
    return !(quit || Flags().QuitRequested);
}

bool MainWindowProc() {
    bool idle = false;
    while (MainLoopPass(&idle))
        if (idle) WaitMessage();
    return true;
}

void DoMPEvents(bool noWindowEvents, bool noRefresh) {
    PumpOnce(noWindowEvents, noRefresh);
}

void PumpWhileWaiting() {
    if (!PumpOnce(false, false)) WaitMessage();
}

void qvWait(float seconds) {
    float start = 0;
    try {
        start = vb::Timer();
    } catch (...) {
        // Without the clock there is nothing to wait by.
        return;
    }
    for (;;) {
        try {
            DoMPEvents(true, true);
        } catch (...) {
            // An event's handler reports its own errors; the wait goes on to its end.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
            if (std::fabs(vb::Timer() - start) >= seconds) return;
        } catch (...) {
            // Without the clock the wait cannot be timed: it ends.
            return;
        }
    }
}

void PlayWait::Pause(float seconds) {
    try {
        qvWait(seconds);
    } catch (...) {
        // A pause that fails is a shorter pause; the caller goes on.
    }
}

VX_DEFINE_SERVICE(PlayPauses, PlayPauses)

void qvHalt(float seconds) {
    Service<PlayPauses>().Pause(seconds);
}

bool ShellAndWait(const std::string& commandLine) {
    try {
        const DWORD pid = winapi::StartProgram(commandLine, SW_SHOWNORMAL);
        if (pid == 0) return true;
        if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
        }
    } catch (...) {
        // The caller learns nothing of a failure.
    }
    return true;
}

void DungeonEntry::EnterDungeonFromCity() {
    RaiseNotAvailable("Entering the dungeon");
}

VX_DEFINE_SERVICE(DungeonEntry, DungeonEntry)

} // namespace vx
