// The layer's own message box: a small dialog form shown the way every modal wait is (show,
// then the event pump until it hides), so MessageBoxA and MsgBox never start a nested loop.
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/qt_windows.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace forms {
namespace {

MessageBoxResponder& Responder() {
    static MessageBoxResponder responder;
    return responder;
}

struct ButtonSpec {
    const char* caption;
    int answer;
};

std::vector<ButtonSpec> ButtonsOf(int flags) {
    switch (flags & 0xF) {
    case vbOKCancel:
        return {{"OK", vbOK}, {"Cancel", vbCancelAnswer}};
    case vbAbortRetryIgnore:
        return {{"&Abort", vbAbort}, {"&Retry", vbRetry}, {"&Ignore", vbIgnore}};
    case vbYesNoCancel:
        return {{"&Yes", vbYes}, {"&No", vbNo}, {"Cancel", vbCancelAnswer}};
    case vbYesNo:
        return {{"&Yes", vbYes}, {"&No", vbNo}};
    case vbRetryCancel:
        return {{"&Retry", vbRetry}, {"Cancel", vbCancelAnswer}};
    default:
        return {{"OK", vbOK}};
    }
}

class MessageBoxForm : public Form {
  public:
    MessageBoxForm(const MessageBoxRequest& request) : Form("frmLayerMessageBox") {
        SetBorderStyle(vbFixedDialog);
        SetCaption(request.title);
        SetStartUpPosition(vbStartUpScreen);
        const auto specs = ButtonsOf(request.buttons);
        const TextSize text = MeasureText(GetFont(), request.prompt);
        const int buttonW = 75, buttonH = 23, gap = 6, margin = 12, mostW = 640;
        // The painted text may run a few pixels wider than measured: a line that just fits
        // would wrap and lose its last word below the label.
        const int slack = 8;
        const int rowW =
            static_cast<int>(specs.size()) * buttonW + (static_cast<int>(specs.size()) - 1) * gap;
        const int clientW = std::clamp(std::max(text.width + slack, rowW) + 2 * margin, 120, mostW);
        // A prompt wider than the box wraps; the label grows to its lines.
        prompt_.SetCaption(request.prompt);
        prompt_.SetWordWrap(true);
        prompt_.Move(static_cast<float>(margin * TwipsPerPixel), static_cast<float>(margin * TwipsPerPixel),
                     static_cast<float>((clientW - 2 * margin) * TwipsPerPixel),
                     static_cast<float>(std::max(text.height, 13) * TwipsPerPixel));
        prompt_.SetAutoSize(true);
        const int labelH = std::max(static_cast<int>(prompt_.Height() / TwipsPerPixel), 13);
        const int clientH = margin + labelH + margin + buttonH + margin;
        int x = (clientW - rowW) / 2;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            auto& b = buttons_.emplace_back(
                std::make_unique<CommandButton>(*this, "cmdButton", static_cast<int>(i)));
            b->SetCaption(specs[i].caption);
            b->Move(static_cast<float>(x * TwipsPerPixel),
                    static_cast<float>((clientH - margin - buttonH) * TwipsPerPixel),
                    static_cast<float>(buttonW * TwipsPerPixel), static_cast<float>(buttonH * TwipsPerPixel));
            const int answer = specs[i].answer;
            b->OnClick = [this, answer] {
                answer_ = answer;
                Hide();
            };
            x += buttonW + gap;
        }
        buttons_.front()->SetDefault(true);
        // Escape answers Cancel where there is one, and OK on a box with OK alone.
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (specs[i].answer == vbCancelAnswer || specs.size() == 1) buttons_[i]->SetCancel(true);
        RECT frame{0, 0, clientW, clientH};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hWnd(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(hWnd(), GWL_EXSTYLE)));
        Move(0, 0, static_cast<float>((frame.right - frame.left) * TwipsPerPixel),
             static_cast<float>((frame.bottom - frame.top) * TwipsPerPixel));
    }
    int Answer() const { return answer_; }

  private:
    Label prompt_{*this, "lblPrompt"};
    std::vector<std::unique_ptr<CommandButton>> buttons_;
    int answer_ = 0;
};

// MessageBoxA of the window layer shows this box.
const bool g_registered = [] {
    winapi::SetMessageBoxHandler(
        [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
            return MsgBox(text, static_cast<int>(type), caption, owner);
        });
    return true;
}();

} // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) {
    Responder() = std::move(responder);
}

int MsgBox(const std::string& prompt, int buttons, const std::string& title, HWND owner) {
    (void)g_registered;
    MessageBoxRequest request{prompt, title, buttons, owner};
    if (Responder()) return Responder()(request);
    MessageBoxForm box(request);
    box.Load();
    Form* ownerForm = nullptr;
    for (Form* f : Forms())
        if (f->hWnd() == owner) ownerForm = f;
    box.Show(vbModal, ownerForm);
    const int answer = box.Answer();
    box.Unload();
    return answer;
}

} // namespace forms
