// The front end (web window, help pages, welcome screen, main menu) as the layers below the screens reach it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The front end: the game's web window, help pages and the welcome screen.
class FrontEndHooks {
  public:
    virtual ~FrontEndHooks() = default;
    // frmWebWindow.Initialize(topic): false when the game has no web window to show it in.
    virtual bool ShowWebWindow(int /*topic*/) { return false; }
    // The topic's page: a web address with `web`, else a local page; empty for none.
    virtual std::string GetHelpLessonPath(int /*topic*/, bool /*web*/) { return {}; }
    // frmWelcome.lblLoading, shown only while the welcome screen is loaded.
    virtual void ShowLoadingLabel(const std::string& /*text*/) {}
    // frmWelcome.Initialize (inside the main window when full screen) and its unloading.
    virtual void ShowWelcome(bool /*insideMainWindow*/) {}
    virtual void UnloadWelcome() {}
    // Hands the loaded client to the main menu (frmMenu shown); false when there is none yet.
    virtual bool ShowMainMenu() { return false; }
    virtual void UnloadMainMenu() {}
    // frmCombatPaused shown top-most while combat is paused; false when there is none.
    virtual bool ShowCombatPaused() { return false; }
    virtual void UnloadCombatPaused() {}
    // frmPartyOptions, shown until the player closes it; false when there is none.
    virtual bool ShowPartyOptions() { return false; }
};

VX_DECLARE_SERVICE(FrontEndHooks);

inline FrontEndHooks& FrontEnd() {
    return Service<FrontEndHooks>();
}

} // namespace vx
