/*
 * Shows the progress of a longer task in a small borderless window. A task calls SetInfo with its
 * text and number of steps, then SetValue as it advances, which moves the bar and at times lets
 * waiting events run. A timer hides the window when nothing changes for a while, and the next
 * SetValue can bring it back. LoadingForm holds the one window, and LoadingWindowBridge reaches it
 * for other parts of the client.
 */
#include "client/presentation/frm_loading.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx {
namespace {

constexpr int kModelessWhileModal = 401;

} // namespace

FrmLoading::FrmLoading() : forms::Form("frmLoading") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetCaption("Loading...");
    Move((forms::Screen().Width() - 3405) / 2, (forms::Screen().Height() - 2610) / 2, 3405, 2610);
    panCaption.Move(120, 135, 3150, 765);
    lblInfo.Move(345, 510, 2685, 1545);
    panProgress.Move(465, 2100, 2505, 255);
    panProgress.SetFloodType(1);
    panProgress.SetFloodShowPct(true);
    // Two ticks a second, so ActivityTick notices the end of its five seconds up to half a second
    // late.
    timActivity.SetInterval(500);
    timActivity.OnTimer = [this] { ActivityTick(); };

    clock = [] { return vb::Timer(); };
    pump = [] { DoMPEvents(); };

    drag_.Attach(*this);
    drag_.Attach(lblInfo);
    OnUnload = [](int& /*cancel*/) {
        try {
            if (auto* main = MainWindow().MainForm(); main && forms::IsFormLoaded(*main) && main->Visible())
                main->SetFocus();
        } catch (...) {
            // The focus stays where it is; the window unloads all the same.
        }
    };
}

void FrmLoading::ShowOnTop() {
    try {
        Show(forms::vbModeless);
    } catch (const vb::RuntimeError& err) {
        // A modal window is up: the window cannot show now; the task goes on without it.
        if (err.number() != kModelessWhileModal) throw;
    }
    // The zeros for place and size are ignored because of the two flags; only the stacking order
    // changes.
    if (!Flags().NoTopMost) SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void FrmLoading::SetInfo(const std::string& info, int steps) {
    if (NoShowMe) return;
    try {
        // One step at least: with 0 taken as 1, a single SetValue(-1) fills the bar.
        if (steps == 0) steps = 1;
        lblInfo.SetCaption(info);
        stepCount_ = steps;
        currentStep_ = 0;
        panProgress.SetFloodPercent(0);
        ShowOnTop();
        Refresh();
    } catch (const vb::RuntimeError& err) {
        ReportError(ErrorReportText(err.description(), "frmLoading", "SetInfo") + " " +
                    std::to_string(steps));
    }
}

bool FrmLoading::SetValue(int value) {
    try {
        if (!Visible()) {
            if (NoShowMe) return false;
            forms::Form* multiplayer = MultiplayerWindowView().Window();
            // A loaded multiplayer window keeps this one hidden, but the steps below are still
            // counted.
            if (!(multiplayer && forms::IsFormLoaded(*multiplayer))) ShowOnTop();
        }
        // -1 means one step further, stopping at the last. Other values set the step directly, and
        // one above the step count is ignored. Step 3 of 8 shows 300 / 8 = 37 percent.
        if (value == -1) {
            if (currentStep_ < stepCount_) ++currentStep_;
        } else if (value <= stepCount_) {
            currentStep_ = value;
        }
        // A negative step (a caller's slip) shows as an empty bar.
        const int percent = stepCount_ > 0 ? currentStep_ * 100 / stepCount_ : 0;
        panProgress.SetFloodPercent(percent);
        const float now = clock();
        // lastPump_ takes the time of every call, so events run only when more than a second lies
        // between two calls. The absolute value covers midnight, when the timer falls back to 0.
        if (std::fabs(now - lastPump_) > 1.0f) pump();
        lastPump_ = now;
        return true;
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "frmLoading", "SetValue");
    } catch (const std::exception& err) {
        ReportRuntimeError(AsRuntimeError(err), "frmLoading", "SetValue");
    }
    return false;
}

void FrmLoading::ActivityTick() {
    if (!Visible()) return;
    const float now = clock();
    const std::string& caption = panCaption.Caption();
    const int percent = panProgress.FloodPercent();
    // Activity means a different panCaption text or percentage than at the previous tick; a new
    // text in lblInfo alone does not count. The seen values must be updated after this comparison.
    if (caption != seenCaption_ || percent != seenPercent_) lastActivity_ = now;
    if (std::fabs(now - lastActivity_) > 5.0f) Hide();
    seenCaption_ = caption;
    seenPercent_ = percent;
}

FrmLoading& LoadingForm() {
    // not game state: the window; the forms load and unload it
    static FrmLoading* window = new FrmLoading();
    return *window;
}

void LoadingWindowBridge::Hide() {
    FrmLoading& window = LoadingForm();
    // LoadingForm creates the window object if need be, but a form that is not loaded is left
    // alone.
    if (forms::IsFormLoaded(window)) window.Hide();
}

int LoadingWindowBridge::CurrentStep() {
    FrmLoading& window = LoadingForm();
    // -1 tells a window that is not loaded from one still at step 0.
    return forms::IsFormLoaded(window) ? window.CurrentStep() : -1;
}

} // namespace vx
