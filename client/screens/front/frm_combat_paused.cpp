/*
 * Holds a small dialog over the paused combat until the player resumes. InitializeForm shows it
 * and lifts it to the top; Resume, reached from the button or the Space key, takes it away and
 * releases the combat. The code here never starts a pause, it ends one, through the CombatPaused
 * flag and the renderer's VXVPause.
 */
#include "client/screens/front/frm_combat_paused.hpp"

#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::screens {
namespace {

constexpr int kHoverSound = 103;
constexpr int kButton = 1935;
constexpr int kButtonOver = 1936;

} // namespace

FrmCombatPaused::FrmCombatPaused() : forms::Form("frmCombatPaused") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    // Key preview lets the form see a key before the focused control does, so FormKeyDown can take
    // it by setting keyCode to 0.
    SetKeyPreview(true);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, 6735, 3600);
    panCommand.Move(5220, 2730, 1305, 885);
    panCommand.SetBevelOuter(0);
    panCommand.OnClick = [this] { Resume(); };
    panCommand.OnMouseEnter = [this] {
        Service<SoundServices>().VXSPlayWave(kHoverSound);
        panCommand.SetPicture(GetGraphic("UI", kButtonOver));
    };
    panCommand.OnMouseExit = [this] { panCommand.SetPicture(GetGraphic("UI", kButton)); };
    OnKeyDown = [this](int& keyCode, int shift) { FormKeyDown(keyCode, shift); };
    OnLoad = [this] {
        SetPicture(GetGraphic("UI", 1970));
        panCommand.SetPicture(GetGraphic("UI", kButton));
    };
}

void FrmCombatPaused::InitializeForm(const std::string&, const std::string&) {
    Show();
    // The two flags make the call ignore position and size, so the zeros do not move the dialog;
    // just its place in the window order changes.
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void FrmCombatPaused::Resume() {
    Unload();
    Flags().CombatPaused = false;
    Service<RendererViewExports>().VXVPause(0);
}

void FrmCombatPaused::FormKeyDown(int& keyCode, int shift) {
    // A key that fails here must not stop the pause dialog.
    try {
        if (keyCode == keys::kSpace) {
            Resume();
            keyCode = 0;
            return;
        }
        // A taken command key reaches no control of the dialog.
        if (Service<MainWindowSeams>().qvcharProcessKey(keyCode, shift)) keyCode = 0;
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

} // namespace vx::screens
