/*
 * Shows the game's messages in a small resizable window of their own, as a column of labels with a
 * scroll bar. Open lays the window out, makes it the log's floating pane and then has the log
 * rebuild its lines; unloading withdraws it, and the close button rebuilds them for the main
 * window. LayOut derives the number and width of the labels from the window's size. A resize lays
 * out at once but rebuilds the lines only after a pause. Keys go on to the game's commands, and
 * the focus to the main window.
 */
#include "client/screens/main/frm_messages_float.hpp"

#include "client/foundation/error_report.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx::screens {
namespace {

// Sizes are in twips, 15 to the pixel at 96 dpi, so 4740 is 316 pixels there.
constexpr float kWidth = 4740, kHeight = 2220;
constexpr float kLabelLeft = 0, kLabelTop = 15, kLabelWidth = 4455, kLabelHeight = 240;
constexpr float kCloseSize = 300;
constexpr float kScrollTop = 300, kScrollHeight = 1914;
constexpr int kResizeDelayMs = 1000;
// Characters of the label font the narrowest window still shows on a line.
constexpr const char* kNarrowestLine = "WWWWWW";

// Both side borders together, in twips: a 3-pixel frame at 15 twips per pixel gives 2 * 3 * 15 =
// 90.
float DialogFrameX() {
    return 2.0f * static_cast<float>(GetSystemMetrics(SM_CXDLGFRAME)) * forms::Screen().TwipsPerPixelX();
}
float DialogFrameY() {
    return 2.0f * static_cast<float>(GetSystemMetrics(SM_CYDLGFRAME)) * forms::Screen().TwipsPerPixelY();
}

} // namespace

FrmMessagesFloat::FrmMessagesFloat(GameMessageLog& log, FrmMain& main)
    : forms::Form("frmMessagesFloat"), log_(log), main_(main) {
    SetBorderStyle(forms::vbSizable);
    SetCaption("");
    SetControlBox(false);
    SetMinButton(false);
    SetMaxButton(false);
    SetKeyPreview(true);
    SetBackColor(forms::Rgb(0, 0, 0));
    Move(0, 0, kWidth, kHeight);

    // Label 0 sets the look of all the lines: LayOut gives the labels it loads later only a
    // caption, a place, a width and visibility.
    auto& first = lblMessage_.Add(0);
    first.Move(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
    first.SetBackStyle(0);
    first.SetForeColor(forms::Rgb(255, 255, 0));
    first.SetFontName("Arial");
    first.SetFontSize(8.25f);
    imgClose.SetStretch(true);
    imgClose.Move(kLabelWidth, 0, kCloseSize, kCloseSize);
    imgClose.SetPicture(CommandButtonPicture(20, 20, false, "X"));
    imgClose.OnClick = [this] { imgClose_Click(); };
    rtvScrollbarMessages.Move(kLabelWidth, kScrollTop, kCloseSize, kScrollHeight);
    rtvScrollbarMessages.SetOrientation(1);
    rtvScrollbarMessages.SetMinValue(0);
    rtvScrollbarMessages.SetMaxValue(1);
    rtvScrollbarMessages.SetValue(0);
    rtvScrollbarMessages.OnChange = [this] { ScrollbarChange(); };
    OnMouseWheel = [this](int notches, int) {
        // Turning the wheel up gives positive notches and lowers the value, towards the top. The
        // bar's own change event then scrolls the log.
        rtvScrollbarMessages.SetValue(rtvScrollbarMessages.Value() - notches * kWheelLines);
    };
    timResize.SetInterval(kResizeDelayMs);
    timResize.SetEnabled(false);
    timResize.OnTimer = [this] { timResize_Timer(); };

    // Connected after the Move above, so the constructor's own sizing can't run Form_Resize before
    // label 0 exists.
    OnResize = [this] { Form_Resize(); };
    // However it goes, an unloaded window is no longer the log's pane.
    OnUnload = [this](int&) { log_.SetFloatingPane(nullptr); };
    // Key preview hands every key, the scroll bar's too, to the game's commands once.
    OnKeyDown = [this](int& keyCode, int shift) { PassKey(keyCode, shift); };
    // The window never keeps the focus: the game's keys belong to the main window.
    OnGotFocus = [this] {
        try {
            main_.SetFocus();
        } catch (const std::exception&) {
            // The focus stays here; the keys are passed on all the same.
        }
    };
    OnMouseDown = [this](int, int, float x, float y) { Form_MouseDown(x, y); };
    OnMouseMove = [this](int button, int, float x, float y) { Form_MouseMove(button, x, y); };
    // The labels pass their mouse on as the window's own, so the window drags from any point.
    lblMessage_.Handle(&forms::Label::OnMouseDown,
                       [this](int, int, int, float x, float y) { Form_MouseDown(x, y); });
    lblMessage_.Handle(&forms::Label::OnMouseMove,
                       [this](int, int button, int, float x, float y) { Form_MouseMove(button, x, y); });
}

// Centres the window the first time only; later it opens where the player left it. The pane is
// registered before the log rebuilds its lines for it.
void FrmMessagesFloat::Open() {
    if (!shownBefore_) {
        Move((forms::Screen().Width() - Width()) / 2, (forms::Screen().Height() - Height()) / 2);
        shownBefore_ = true;
    }
    Show();
    LayOut();
    log_.SetFloatingPane(this);
    log_.qvcharRebuildMessages(*this);
    log_.qvcharShowMessages(0);
}

void FrmMessagesFloat::imgClose_Click() {
    try {
        main_.SetFocus();
    } catch (const std::exception&) {
        // The focus stays here.
    }
    // Unloading comes first, since its handler withdraws this window as the log's pane; only then
    // are the lines rebuilt for the main window.
    Unload();
    log_.qvcharRebuildMessages(main_);
    log_.qvcharShowMessages(0);
}

int FrmMessagesFloat::LineWidthPixels() {
    return static_cast<int>(lblMessage_[0].Width() / UnitsPerPixel());
}

float FrmMessagesFloat::MinimumWidth() {
    return imgClose.Width() + DialogFrameX() + TextWidth(kNarrowestLine);
}

// Each resize stops the timer and starts it again, so while the player drags the border the
// rebuild keeps being put off until a second passes without a resize. After an error the timer
// stays off.
void FrmMessagesFloat::Form_Resize() {
    timResize.SetEnabled(false);
    try {
        LayOut();
        log_.qvcharShowMessages(topMessageIndex_);
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "frmMessagesFloat", "Form_Resize");
        return;
    }
    timResize.SetEnabled(true);
}

void FrmMessagesFloat::LayOut() {
    // Narrower than a few characters the log's wrapping would have no room left.
    if (Width() < MinimumWidth()) SetWidth(MinimumWidth());
    const float labelHeight = lblMessage_[0].Height();
    // Only whole lines count: 2220 / 240 = 9.25 gives 9 labels, and a very low window still keeps
    // one.
    const int fits = static_cast<int>(std::floor(Height() / labelHeight));
    numMessageLabels_ = fits <= 0 ? 1 : fits;
    for (int i = 1; i < numMessageLabels_; ++i) {
        // Labels are never unloaded when the window shrinks, so on growing again those already
        // there are reused; numMessageLabels_ tells how many fit.
        if (lblMessage_.Exists(i)) continue;
        auto& label = lblMessage_.Load(i);
        const auto& above = lblMessage_[i - 1];
        label.SetCaption("");
        label.SetTop(above.Top() + above.Height());
        label.SetVisible(true);
    }
    const float frame = DialogFrameX();
    imgClose.SetLeft(Width() - imgClose.Width() - frame);
    rtvScrollbarMessages.SetLeft(Width() - rtvScrollbarMessages.Width() - frame);
    if (const float h = Height() - imgClose.Height() - DialogFrameY(); h > 0)
        rtvScrollbarMessages.SetHeight(h);
    const float labelWidth = Width() - imgClose.Width() - frame;
    // Covers labels beyond the current count too, so they have the right width when the window
    // grows.
    for (auto* label : lblMessage_.Elements())
        label->SetWidth(labelWidth);
}

void FrmMessagesFloat::timResize_Timer() {
    log_.qvcharRebuildMessages(*this);
    log_.qvcharShowMessages(0);
    // Makes the timer fire once per resize; left on, it would rebuild the log every second.
    timResize.SetEnabled(false);
}

void FrmMessagesFloat::Form_MouseDown(float x, float y) {
    anchorLeft_ = Left();
    anchorTop_ = Top();
    anchorX_ = x;
    anchorY_ = y;
}

void FrmMessagesFloat::Form_MouseMove(int button, float x, float y) {
    if (button != forms::vbLeftButton) return;
    try {
        // x is measured from the window, which moves along, so only anchorLeft_ advances and
        // anchorX_ stays. Pressed at 200 with the window at 1000, a move to 260 gives 1060; the
        // pointer is then at 200 again and the window rests.
        const float left = x - anchorX_ + anchorLeft_;
        const float top = y - anchorY_ + anchorTop_;
        Move(left, top);
        anchorLeft_ = left;
        anchorTop_ = top;
    } catch (const std::exception&) {
        // The window stays where it was.
    }
}

void FrmMessagesFloat::ScrollbarChange() {
    // Showing messages may set the bar's value in turn; the flag keeps that change from starting
    // another round.
    if (scrolling_) return;
    scrolling_ = true;
    log_.qvcharShowMessages(rtvScrollbarMessages.Value());
    scrolling_ = false;
}

void FrmMessagesFloat::PassKey(int& keyCode, int shift) {
    Seams().qvcharProcessKey(keyCode, shift);
}

} // namespace vx::screens
