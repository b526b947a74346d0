/*
 * Keeps one splash form for the program, builds it on first demand and fills it while it loads.
 * ShowSplash goes through SplashWindow, which creates the form, and the load handler then sets the
 * texts and paints the pictures. SetSplashText writes the progress line only while the form is
 * loaded, and UnloadSplash destroys it. They share the owning pointer behind Window(), so a
 * reference to the form is good only until the next unload.
 */
#include "server/shell/frm_splash.hpp"

#include "server/shell/server_logs.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/graphics/graphic_server.hpp"

#include <memory>

namespace vx::server {
namespace {

constexpr const char* kInterfacePack = "UIGraphicServer.Interface";
constexpr int kSplashPicture = 2020;
constexpr int kSmallPicture = 2021;
constexpr const char* kVersionDate = "4/10/00";

std::unique_ptr<FrmSplash>& Window() {
    static std::unique_ptr<FrmSplash> window;
    return window;
}

void StyleLabel(forms::Label& label, forms::Color colour, float size, bool bold) {
    label.SetForeColor(colour);
    label.SetFontName("Arial");
    label.SetFontSize(size);
    label.SetFontBold(bold);
    label.SetBackStyle(0);
    label.SetAlignment(forms::vbCenter);
}

// Stretches the picture to the whole box. A number without a picture leaves the box as it was, and
// numbers must fit 16 bits because of the narrowing cast.
void Fill(forms::PictureBox& box, vxg::GraphicServer& pack, int number) {
    const forms::Picture picture = pack.GetGraphic(static_cast<std::int16_t>(number));
    if (picture) box.PaintPicture(picture, 0, 0, box.ScaleWidth(), box.ScaleHeight());
}

} // namespace

std::string SplashVersionText() {
    return std::string("Version ") + kReleaseText + " (" + std::to_string(kProgramRevision) + ") (" +
           kVersionDate + ")";
}

FrmSplash::FrmSplash() : forms::Form("frmWelcome") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    SetBackColor(forms::vbBlack);
    // The parts below are placed inside this 6000 by 4800 area: the large picture ends at 330 +
    // 2370 = 2700, just above the title at 2760, and the notice ends at 120 + 4320 = 4440, leaving
    // 120 before the small picture at 4560.
    Move(0, 0, 6000, 4800);
    for (forms::PictureBox* box : {&picSplash, &picSmall}) {
        box->SetBorderStyle(0);
        box->SetBackColor(forms::vbBlack);
        box->SetAutoRedraw(true);
    }
    picSplash.Move(0, 330, 6000, 2370);
    picSmall.Move(4560, 3840, 1320, 840);
    lblVersion.Move(0, 45, 6000, 255);
    StyleLabel(lblVersion, forms::vbYellow, 9, false);
    lblLabel.Move(0, 2760, 6000, 480);
    StyleLabel(lblLabel, forms::vbYellow, 18, true);
    lblLoading.Move(0, 3300, 6000, 300);
    StyleLabel(lblLoading, forms::vbWhite, 10, false);
    lblLoading.SetCaption("Please wait while the program loads...");
    lblInfo.Move(120, 3900, 4320, 780);
    StyleLabel(lblInfo, forms::vbWhite, 8, true);
    lblInfo.SetWordWrap(true);

    OnLoad = [this] {
        // Texts are set before the pictures, so an error while painting leaves them in place; the
        // error becomes a line in the process log.
        AnswerOrReportWith(
            false,
            [](const vb::RuntimeError& err) {
                ReportServerError(ServerErrorText(err, "frmWelcome:Form_Load"));
            },
            [&] {
                lblVersion.SetCaption(SplashVersionText());
                lblInfo.SetCaption(
                    "This server keeps the shared world of its players. Keep it running while they "
                    "play.");
                lblLabel.SetCaption("VEXMOR Internet Server");
                DrawPictures();
                Refresh();
                return true;
            });
    };
}

void FrmSplash::DrawPictures() {
    std::string problem;
    const auto pack = vxg::GraphicServer::Create(kInterfacePack, problem);
    if (!pack) {
        AddProcess("The splash pictures are not available: " + problem);
        return;
    }
    Fill(picSplash, *pack, kSplashPicture);
    Fill(picSmall, *pack, kSmallPicture);
}

bool SplashLoaded() {
    return Window() && Window()->Loaded();
}

FrmSplash& SplashWindow() {
    if (!Window()) Window() = std::make_unique<FrmSplash>();
    return *Window();
}

void ShowSplash() {
    SplashWindow().Show();
}

void SetSplashText(const std::string& text) {
    // A text for a window that is not loaded is dropped; going through SplashWindow here would
    // create one.
    if (!SplashLoaded()) return;
    Window()->lblLoading.SetCaption(text);
    // Paints the new text now, without waiting for the message loop to get to it.
    Window()->lblLoading.Refresh();
}

void UnloadSplash() {
    Window().reset();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "server splash window", server::UnloadSplash)
} // namespace vx
