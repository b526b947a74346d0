#include "client/screens/dialogs/frm_message_box.hpp"

#include "client/foundation/clipboard_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

constexpr float kTwips = static_cast<float>(forms::TwipsPerPixel);

constexpr float kFormWidth = 4740;
constexpr float kFormHeight = 3540;

// The buttons sit in one row at the bottom, inside the frame: OK and Yes at the left, Cancel
// and No at the right, a margin from the frame's inner edge. The row lies below the message,
// which keeps its size and scrolls, so no text moves a button.
constexpr float kButtonWidth = 1065;
constexpr float kButtonHeight = 570;
constexpr float kInset = (kDialogFrameWidth + 6) * kTwips;
constexpr float kButtonTop = kFormHeight - kInset - kButtonHeight;
constexpr float kLeftButton = kInset + 2 * kTwips;
constexpr float kRightButton = kFormWidth - kLeftButton - kButtonWidth;

struct PanelPlace {
    float left;
    const char* caption;
};
constexpr PanelPlace kPanels[] = {
    {kLeftButton, "OK"},
    {kRightButton, "Cancel"},
    {kLeftButton, "Yes"},
    {kRightButton, "No"},
};

constexpr float kTitleTop = 555, kTitleHeight = 315;
constexpr float kPromptTop = 1155, kPromptHeight = 495;

int Pixels(float twips) {
    return static_cast<int>(twips / kTwips);
}

} // namespace

FrmMessageBox::FrmMessageBox() : forms::Form("frmMessageBox") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetKeyPreview(true);
    Move(0, 0, kFormWidth, kFormHeight);
    SetPicture(DialogBackground(Pixels(kFormWidth), Pixels(kFormHeight)));

    lblTitle.Move(330, kTitleTop, 4125, kTitleHeight);
    lblTitle.SetAlignment(forms::vbCenter);
    lblTitle.SetFontName("Arial");
    lblTitle.SetFontSize(12);
    lblTitle.SetFontBold(true);
    lblTitle.SetForeColor(forms::Rgb(192, 0, 0));
    lblTitle.SetBackStyle(0);

    RTVListTextInfo.Move(480, 945, 3825, 1605);
    RTVListTextInfo.SetStyle(1);
    RTVListTextInfo.SetBackColor(forms::Rgb(236, 226, 200)); // parchment under the message

    lblPrompt.Move(540, kPromptTop, 3570, kPromptHeight);
    lblPrompt.SetFontBold(true);
    lblPrompt.SetWordWrap(true);
    lblPrompt.SetForeColor(forms::Rgb(230, 220, 190));
    lblPrompt.SetBackStyle(0);

    txtInput.Move(525, 1665, 3585, 285);
    txtInput.SetVisible(false);

    for (int i = 0; i < 4; ++i) {
        const auto& place = kPanels[i];
        imlMain.Add(CommandButtonPicture(Pixels(kButtonWidth), Pixels(kButtonHeight), false, place.caption));
        imlMain.Add(CommandButtonPicture(Pixels(kButtonWidth), Pixels(kButtonHeight), true, place.caption));
        auto& panel = panCommand.Add(i);
        panel.Move(place.left, kButtonTop, kButtonWidth, kButtonHeight);
        panel.SetBevelOuter(0);
        panel.SetPicture(imlMain.ListImage(2 * i + 1));
        panel.SetVisible(false);
    }

    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) {
        try {
            PlaySound(103);
            panCommand(index).SetPicture(imlMain.ListImage(2 * index + 2));
        } catch (...) {
            // A button without its sound or picture still works.
        }
    });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) {
        try {
            panCommand(index).SetPicture(imlMain.ListImage(2 * index + 1));
        } catch (...) {
            // A button without its picture still works.
        }
    });

    OnKeyDown = [this](int& keyCode, int /*shift*/) {
        RunReported("frmMessagebox", "Form_Keydown", [&] { KeyDown(keyCode); });
    };

    drag_.Attach(*this);
    drag_.Attach(lblTitle);
    // The message drags the box too; its right button copies the prompt instead.
    drag_.Attach(RTVListTextInfo);
    RTVListTextInfo.OnMouseDown = [this](int button, int /*shift*/, float /*x*/, float /*y*/) {
        if (button == forms::vbRightButton)
            CopyPrompt();
        else
            drag_.Start();
    };

    OnUnload = [](int& /*cancel*/) {
        try {
            if (auto* main = forms::MainMdiForm(); main && forms::IsFormLoaded(*main)) main->SetFocus();
        } catch (...) {
            // The focus stays where it is; the box unloads all the same.
        }
    };
}

void FrmMessageBox::SetInfo(const std::string& prompt, std::int32_t flags, const std::string& title) {
    RunReported("frmMessageBox", "SetInfo", [&] {
        inputMode_ = false;
        prompt_ = prompt;
        txtInput.SetVisible(false);
        lblTitle.SetCaption(title);
        // The message scrolls in its own box, so the box keeps its size.
        lblTitle.SetHeight(kTitleHeight);
        SetBoxHeight(kFormHeight);
        RTVListTextInfo.SetText(prompt);
        RTVListTextInfo.SetVisible(true);
        lblPrompt.SetVisible(false);
        flags_ = flags;
        // Only the Yes/No and Cancel bits count; icon bits show nothing.
        const bool yesNo = (flags & 4) != 0;
        panCommand(kYes).SetVisible(yesNo);
        panCommand(kNo).SetVisible(yesNo);
        panCommand(kOK).SetVisible(!yesNo);
        panCommand(kCancel).SetVisible(!yesNo && (flags & 2) != 0);
    });
}

void FrmMessageBox::SetInputInfo(const std::string& title, const std::string& prompt,
                                 const std::string& defaultText) {
    RunReported("frmMessageBox", "setinputinfo", [&] {
        inputMode_ = true;
        prompt_ = prompt;
        lblTitle.SetCaption(title);
        lblPrompt.SetCaption(prompt);
        RTVListTextInfo.SetText(prompt);
        RTVListTextInfo.SetVisible(false);
        panCommand(kOK).SetVisible(true);
        panCommand(kCancel).SetVisible(true);
        lblPrompt.SetVisible(true);
        txtInput.SetText(defaultText);
        if (!defaultText.empty()) {
            txtInput.SetSelStart(0);
            txtInput.SetSelLength(static_cast<int>(defaultText.size()));
        }
        txtInput.SetVisible(true);
        FitInputToPrompt();
    });
}

// The title and the prompt each take the lines they wrap to, the field under the prompt, and
// the box grows by what they took beyond one line each.
void FrmMessageBox::FitInputToPrompt() {
    auto fitted = [](forms::Label& label, float least) {
        label.SetWordWrap(true);
        label.SetAutoSize(true);
        label.SetAutoSize(false);
        label.SetHeight(std::max(least, label.Height()));
        return label.Height();
    };
    const float titleHeight = fitted(lblTitle, kTitleHeight);
    lblPrompt.SetTop(kPromptTop + titleHeight - kTitleHeight);
    const float promptHeight = fitted(lblPrompt, kPromptHeight);
    txtInput.SetTop(lblPrompt.Top() + promptHeight + 15);
    SetBoxHeight(kFormHeight + (titleHeight - kTitleHeight) + (promptHeight - kPromptHeight));
}

void FrmMessageBox::SetBoxHeight(float height) {
    if (std::abs(Height() - height) < 1) return;
    Move(Left(), Top(), kFormWidth, height);
    SetPicture(DialogBackground(Pixels(kFormWidth), Pixels(height)));
    for (int i = 0; i < 4; ++i)
        panCommand(i).SetTop(height - kInset - kButtonHeight);
}

void FrmMessageBox::SetPasswordChar(const std::string& character) {
    txtInput.SetPasswordChar(character);
}

bool FrmMessageBox::InputVisible() {
    return txtInput.Visible();
}

void FrmMessageBox::FocusInput() {
    txtInput.SetFocus();
}

void FrmMessageBox::CommandClick(int index) {
    RunReported("frmMessageBox", "panCommand_Click", [&] {
        static constexpr const char* kMessageAnswers[] = {"1", "2", "6", "7"};
        if (inputMode_)
            SetTag(index == kOK ? txtInput.Text() : std::string());
        else
            SetTag(kMessageAnswers[index]);
        PlaySound(104);
        Hide();
    });
}

void FrmMessageBox::KeyDown(int& keyCode) {
    auto choose = [&](int index) {
        keyCode = 0;
        CommandClick(index);
    };
    auto shown = [this](int index) { return panCommand(index).Visible(); };
    switch (keyCode) {
    case VK_SPACE:
        // Typed into the input field, a space is only a character.
        if (ActiveControl() == &txtInput) return;
        [[fallthrough]];
    case VK_RETURN:
        if (shown(kOK))
            choose(kOK);
        else if (shown(kYes))
            choose(kYes);
        return;
    case VK_ESCAPE:
        if (shown(kCancel))
            choose(kCancel);
        else if (shown(kNo))
            choose(kNo);
        return;
    case 'Y':
        if (flags_ & 4) choose(kYes);
        return;
    case 'N':
        if (flags_ & 4) choose(kNo);
        return;
    default:
        return;
    }
}

void FrmMessageBox::CopyPrompt() {
    try {
        Clipboard().SetText(prompt_);
    } catch (...) {
        // Without a clipboard there is nothing to copy to.
    }
}

void FrmMessageBox::PlaySound(int index) {
    // The server's box is silent.
    if (!IsServer()) Service<SoundServices>().VXSPlayWave(index);
}

} // namespace vx::screens
