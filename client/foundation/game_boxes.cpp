#include "client/foundation/game_boxes.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>

namespace vx {

GameBoxState& GameBoxes() {
    static GameBoxState state;
    return state;
}

namespace {

void ResetGameBoxes() {
    GameBoxes() = GameBoxState{};
}

// The choice dialog of a program without a front end: it cannot be opened.
class MissingInteractDialog : public InteractDialog {
  public:
    forms::Form& Window() override { vb::Raise(vb::ErrObjectRequired); }
    void SetTitle(const std::string&) override {}
    void SetQuestion(const std::string&) override {}
    void SetAnswerText(const std::string&) override {}
    void Initialize() override {}
    bool OnlyTarget() override { return false; }
};

struct OpenBox {
    OpenBox() { ++GameBoxes().openBoxes; }
    ~OpenBox() { --GameBoxes().openBoxes; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// A box that cannot be shown reports through the reporter, which may want a box itself: that
// second failure is not reported again (the log line of the first still goes out).
void ReportBoxFailure(const std::exception& error, const char* procedure) {
    if (GameBoxes().reportingBoxFailure) return;
    GameBoxes().reportingBoxFailure = true;
    try {
        ReportRuntimeError(AsRuntimeError(error), "modVEXMORGraphics", procedure);
    } catch (...) {
        // The reporter failed as well; the first failure's log line has gone out.
    }
    GameBoxes().reportingBoxFailure = false;
}

// The loaded form with this window handle (forms may have gone while a box waited).
forms::Form* LoadedFormOf(HWND hwnd) {
    if (hwnd == 0) return nullptr;
    for (forms::Form* form : forms::Forms())
        if (form->hWnd() == hwnd) return form;
    return nullptr;
}

HWND ActiveFormHandle() {
    const forms::Form* active = forms::Screen().ActiveForm();
    return active ? active->hWnd() : 0;
}

// The loading window would cover the box: the outermost box takes it away, every box that
// found it up (or taken away by an outer box) brings it back. A loading window that had hidden
// itself stays hidden: shown again it would cover the screen and take the keys meant for it.
class LoadingWindowAside {
  public:
    LoadingWindowAside() {
        try {
            window_ = LoadingWindow().Form();
            up_ = window_ && forms::IsFormLoaded(*window_) &&
                  (window_->Visible() || GameBoxes().loadingTakenByBox);
            if (up_ && GameBoxes().openBoxes == 0) {
                window_->Hide();
                GameBoxes().loadingTakenByBox = true;
                outermost_ = true;
            }
        } catch (...) {
            // The loading window stays as it is; the box shows all the same.
        }
    }
    ~LoadingWindowAside() {
        try {
            if (outermost_) GameBoxes().loadingTakenByBox = false;
            if (up_ && forms::IsFormLoaded(*window_)) window_->Show();
        } catch (...) {
            // Nothing leaves a destructor; the loading window stays as it is.
        }
    }
    LoadingWindowAside(const LoadingWindowAside&) = delete;
    LoadingWindowAside& operator=(const LoadingWindowAside&) = delete;
    forms::Form* Window() const { return window_; }

  private:
    forms::Form* window_ = nullptr;
    bool up_ = false;
    bool outermost_ = false;
};

void PlaceAndShow(forms::Form& dialog) {
    PlaceGameDialog(dialog);
    dialog.Show(forms::vbModeless, MainWindow().MainForm());
}

void WaitUntilHidden(forms::Form& dialog) {
    while (dialog.Visible())
        PumpWhileWaiting();
}

} // namespace

bool TruthOf(const std::string& text) {
    const std::string t = vb::Trim(text);
    if (t.empty() || vb::SameText(t, "False")) return false;
    if (vb::SameText(t, "True")) return true;
    return vb::CDbl(t) != 0;
}

VX_DEFINE_SERVICE(MessageBoxes, DialogMessageBoxes)
VX_DEFINE_SERVICE(InteractDialog, MissingInteractDialog)

std::int16_t PartyLeader::UserKey() {
    RaiseNotAvailable("The party");
}

bool PartyLeader::Alive() {
    RaiseNotAvailable("The party");
}

VX_DEFINE_SERVICE(PartyLeader, PartyLeader)

std::unique_ptr<MessageBoxDialog> DialogMessageBoxes::NewBox() {
    std::unique_ptr<MessageBoxDialog> box;
    if (makeDialog_) box = makeDialog_();
    if (!box) vb::Raise(vb::ErrObjectRequired);
    return box;
}

VX_GAME_STATE_PART(Screens, Foundation, "message boxes", ResetGameBoxes)

int OpenMessageBoxCount() {
    return GameBoxes().openBoxes;
}

void PlaceGameDialog(forms::Form& dialog) {
    auto* main = MainWindow().MainForm();
    if (Flags().FullScreenActive && main) {
        SetParent(dialog.hWnd(), main->hWnd());
        const float tx = forms::Screen().TwipsPerPixelX(), ty = forms::Screen().TwipsPerPixelY();
        dialog.Move(tx * 800 / 2 - dialog.Width() / 2, ty * 600 / 2 - dialog.Height() / 2);
    } else {
        // A window kept loaded across openings keeps the parent a full-screen opening gave it:
        // placed in a window, it is a top-level window again, as a freshly loaded one is.
        if (main && GetParent(dialog.hWnd()) == main->hWnd()) SetParent(dialog.hWnd(), 0);
        PositionDialogForm(dialog);
    }
}

void RunGameDialog(forms::Form& dialog) {
    dialog.Load();
    PlaceGameDialog(dialog);
    dialog.Show();
    while (vx::IsFormLoaded(dialog))
        PumpWhileWaiting();
}

void DialogMessageBoxes::DropAnsweredNotices() {
    std::erase_if(notices_, [](const std::unique_ptr<MessageBoxDialog>& box) {
        forms::Form& window = box->Window();
        if (forms::IsFormLoaded(window) && window.Visible()) return false;
        if (forms::IsFormLoaded(window)) window.Unload();
        return true;
    });
}

int DialogMessageBoxes::OpenNotices() const {
    return static_cast<int>(std::count_if(notices_.begin(), notices_.end(), [](const auto& box) {
        return forms::IsFormLoaded(box->Window()) && box->Window().Visible();
    }));
}

void DialogMessageBoxes::qvNotice(const std::string& prompt, const std::string& title) {
    try {
        DropAnsweredNotices();
        auto box = NewBox();
        box->Window().Load();
        box->SetInfo(prompt, 0, title);
        PlaceAndShow(box->Window());
        notices_.push_back(std::move(box));
    } catch (const std::exception& error) {
        ReportBoxFailure(error, "qvNotice");
    }
}

int DialogMessageBoxes::qvMessageBox(const std::string& prompt, std::int32_t buttons,
                                     const std::string& title) {
    DropAnsweredNotices();
    int answer = 0;
    LoadingWindowAside loading;
    try {
        const HWND active = ActiveFormHandle();
        auto box = NewBox();
        OpenBox open;
        box->Window().Load();
        box->SetInfo(prompt, buttons, title);
        PlaceAndShow(box->Window());
        WaitUntilHidden(box->Window());
        answer = vb::CInt(vb::Val(box->Window().Tag()));
        box->Window().Unload();
        if (forms::Form* back = LoadedFormOf(active); back && back != loading.Window() && back->Visible())
            back->SetFocus();
    } catch (const std::exception& error) {
        ReportBoxFailure(error, "qvMessageBox");
    }
    return answer;
}

std::string DialogMessageBoxes::qvInputBox(const std::string& title, const std::string& prompt,
                                           const std::string& defaultText, const std::string& password) {
    std::string answer;
    LoadingWindowAside loading;
    try {
        const bool hidden = TruthOf(password);
        auto box = NewBox();
        OpenBox open;
        box->Window().Load();
        if (hidden) box->SetPasswordChar("X");
        box->SetInputInfo(title, prompt, defaultText);
        PlaceAndShow(box->Window());
        if (box->InputVisible()) box->FocusInput();
        WaitUntilHidden(box->Window());
        answer = box->Window().Tag();
        box->Window().Unload();
    } catch (const std::exception& error) {
        ReportBoxFailure(error, "qvInputBox");
    }
    return answer;
}

std::string InteractPrompt(const std::string& title, const std::string& question,
                           const std::string& defaultAnswer, const std::string& keyword) {
    std::string answer;
    InteractDialog* dialog = &Service<InteractDialog>();
    try {
        const HWND active = ActiveFormHandle();
        forms::Form& form = dialog->Window();
        form.Load();
        dialog->SetTitle(title);
        dialog->SetQuestion(question);
        dialog->SetAnswerText(defaultAnswer);
        form.SetTag(keyword);
        dialog->Initialize();
        // The keywords that need no living character are decided before the party is asked:
        // a character is loaded before there is a party.
        const bool needsLiving = !(keyword.empty() || keyword == "PASSWORD" || keyword == "LOADCHAR");
        if (needsLiving && !Service<PartyLeader>().Alive()) {
            answer.clear(); // a dead character cannot act on a choice: nothing is asked
        } else if (dialog->OnlyTarget() && !keyword.empty()) {
            // The spell can only go to the caster.
            answer = std::to_string(Flags().Connected ? Multiplayer().OwnUserNumber()
                                                      : Service<PartyLeader>().UserKey());
        } else {
            OpenBox open;
            PlaceAndShow(form);
            WaitUntilHidden(form);
            answer = form.Tag();
        }
        form.Unload();
        if (forms::Form* back = LoadedFormOf(active)) back->SetFocus();
    } catch (...) {
        // Not reported: the answer reached so far stands.
    }
    return answer;
}

} // namespace vx
