/*
 * Paints a start-up screen in two stages, holding the first picture for a fixed time before the
 * second appears with the version and legal lines. The hold goes through a replaceable pause
 * function kept in one static variable, which SetPause changes and the session reset puts back to
 * the clock wait. Initialize needs the form to be ready for display, and SetLoadingText can then
 * write progress while start-up goes on.
 */
#include "client/screens/front/frm_welcome.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/startup/boot_file.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <chrono>
#include <thread>

namespace vx::screens {
namespace {

constexpr double kFirstPictureSeconds = 2.0;

// Window events wait until start-up is done, but the game's pump still turns (as in any
// wait, so a clock that only the pump moves ends it too); short sleeps keep a core free.
void WaitOnClock(double seconds) {
    const double start = vb::MonotonicSeconds();
    while (vb::MonotonicSeconds() - start < seconds) {
        DoMPEvents(true, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FrmWelcome::Pause& CurrentPause() {
    static FrmWelcome::Pause pause = WaitOnClock;
    return pause;
}

void ResetPause() {
    // Drops a pause set by SetPause, so a replacement does not outlast a reset of the session
    // state.
    CurrentPause() = WaitOnClock;
}
VX_GAME_STATE_PART(Session, Screens, "welcome pause", ResetPause)

void StyleLabel(forms::Label& label, forms::Color colour, float size, bool bold) {
    label.SetForeColor(colour);
    label.SetFontName("Arial");
    label.SetFontSize(size);
    label.SetFontBold(bold);
    label.SetBackStyle(0);
}

} // namespace

const std::string& LegalNotice() {
    static const std::string text = "Copyright (C) 2000 Zandrelle. All rights reserved.";
    return text;
}
const std::string& Trademarks() {
    static const std::string text = "VEXMOR is a trademark of Zandrelle.";
    return text;
}

void FrmWelcome::SetPause(Pause pause) {
    // An empty function would throw when Initialize calls it, so it selects the clock wait
    // instead.
    CurrentPause() = pause ? std::move(pause) : Pause(WaitOnClock);
}

FrmWelcome::FrmWelcome() : forms::Form("frmWelcome") {
    SetBorderStyle(forms::vbBSNone);
    SetMDIChild(true);
    SetShowInTaskbar(false);
    Move(0, 0, 12000, 9000);
    lblVersion.Move(5760, 2970, 4215, 300);
    StyleLabel(lblVersion, forms::Rgb(255, 255, 0), 9.75f, false);
    lblLoading.Move(2310, 4590, 7455, 375);
    lblLoading.SetAlignment(forms::vbCenter);
    StyleLabel(lblLoading, forms::Rgb(255, 255, 255), 12, true);
    lblInfo.Move(1725, 4980, 8400, 555);
    lblInfo.SetAlignment(forms::vbCenter);
    lblInfo.SetWordWrap(true);
    StyleLabel(lblInfo, forms::Rgb(255, 255, 0), 9.75f, true);
    picCopyPicture.SetVisible(false);
}

int FrmWelcome::Initialize() {
    RunReported("frmWelcome", "Form_Load", [&] {
        const auto& screen = forms::Screen();
        // Form sizes are in twips. At 15 twips per pixel, 800 by 600 pixels gives the 12000 by
        // 9000 set in the constructor; other screen scales give other figures.
        Move(0, 0, 800 * screen.TwipsPerPixelX(), 600 * screen.TwipsPerPixelY());
        Show();
        SetPicture(GetGraphic("UI", 2020));
        // Painted at once, because the pause that follows holds back window events, ordinary
        // repainting among them.
        Refresh();
        CurrentPause()(kFirstPictureSeconds);
        SetPicture(GetGraphic("UI", 2021));
        Refresh();
        lblVersion.SetCaption("Version " + GetVersionText() + " (" + std::to_string(kFileRevision) + ")" +
                              " (" + kVersionDate + ")");
        lblInfo.SetCaption(LegalNotice() + "\r\n" + Trademarks());
    });
    return 0;
}

void FrmWelcome::SetLoadingText(const std::string& text) {
    lblLoading.SetCaption(text);
    lblLoading.Refresh();
}

} // namespace vx::screens
