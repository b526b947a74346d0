// The front end's own windows as start-up and play reach them: the welcome screen while the
// system loads, the main menu between games, the help lessons, and the combat-paused and
// party-options dialogs of play. Both windows live as long as this object, so a
// menu item may take the menu away (starting play) from inside its own click.
#pragma once

#include "client/foundation/front_end_hooks.hpp"
#include "client/screens/front/frm_combat_paused.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/front/frm_party_options.hpp"
#include "client/screens/front/frm_welcome.hpp"

namespace vx::screens {

class FrontEndScreens : public FrontEndHooks {
  public:
    void ShowLoadingLabel(const std::string& text) override;
    void ShowWelcome(bool insideMainWindow) override;
    void UnloadWelcome() override;
    bool ShowMainMenu() override;
    void UnloadMainMenu() override;
    bool ShowCombatPaused() override;
    void UnloadCombatPaused() override;
    bool ShowPartyOptions() override;
    // The help lessons in the game's own web window, which each opening builds anew.
    bool ShowWebWindow(int topic) override;
    std::string GetHelpLessonPath(int topic, bool web) override;

    FrmWelcome& Welcome() { return welcome_; }
    FrmMenu& Menu() { return menu_; }
    FrmCombatPaused& CombatPaused() { return combatPaused_; }
    FrmPartyOptions& PartyOptions() { return partyOptions_; }

  private:
    FrmWelcome welcome_;
    FrmMenu menu_;
    FrmCombatPaused combatPaused_;
    FrmPartyOptions partyOptions_;
};

} // namespace vx::screens
