/*
 * Owns the front end's long-lived windows and turns start-up and play requests into loading,
 * showing and unloading them. The unload calls first check that the window is loaded, so repeating
 * them does no harm.
 */
#include "client/screens/front/front_end_screens.hpp"

#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::screens {

void FrontEndScreens::ShowLoadingLabel(const std::string& text) {
    if (vx::IsFormLoaded(welcome_)) welcome_.SetLoadingText(text);
}

void FrontEndScreens::ShowWelcome(bool insideMainWindow) {
    welcome_.Load();
    // The parent is set before Initialize, because Initialize makes the form visible.
    if (insideMainWindow)
        if (auto* main = forms::MainMdiForm()) SetParent(welcome_.hWnd(), main->hWnd());
    welcome_.Initialize();
    welcome_.Refresh();
}

void FrontEndScreens::UnloadWelcome() {
    if (vx::IsFormLoaded(welcome_)) welcome_.Unload();
}

bool FrontEndScreens::ShowMainMenu() {
    menu_.Load();
    // The menu may be gone again after its own load step; the caller then learns that no menu is
    // open.
    if (!vx::IsFormLoaded(menu_)) return false;
    menu_.Show();
    return true;
}

void FrontEndScreens::UnloadMainMenu() {
    if (vx::IsFormLoaded(menu_)) menu_.Unload();
}

bool FrontEndScreens::ShowCombatPaused() {
    combatPaused_.Load();
    combatPaused_.InitializeForm("", "");
    return true;
}

void FrontEndScreens::UnloadCombatPaused() {
    if (vx::IsFormLoaded(combatPaused_)) combatPaused_.Unload();
}

bool FrontEndScreens::ShowPartyOptions() {
    partyOptions_.Load();
    PlaceGameDialog(partyOptions_);
    partyOptions_.Show(forms::vbModeless, forms::MainMdiForm());
    // The dialog is modeless, so this loop keeps the caller waiting until it is unloaded or
    // hidden.
    while (vx::IsFormLoaded(partyOptions_) && partyOptions_.Visible())
        PumpWhileWaiting();
    return true;
}

bool FrontEndScreens::ShowWebWindow(int topic) {
    FrmWebWindow window;
    return window.Initialize(topic);
}

std::string FrontEndScreens::GetHelpLessonPath(int topic, bool web) {
    // The qualified name reaches the free function instead of this method; -1 is the Integer form
    // of True.
    return screens::GetHelpLessonPath(topic, web ? -1 : 0);
}

} // namespace vx::screens
