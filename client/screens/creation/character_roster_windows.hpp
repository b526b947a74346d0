// The character windows the main menu opens: the creation wizard and the character list.
#pragma once

#include "client/screens/creation/frm_char_list.hpp"
#include "client/screens/front/frm_menu.hpp"

namespace vx::screens {

class CharacterRosterWindows : public CharacterRoster {
  public:
    void ShowCharacterList(ListMode mode) override;
    void ShowCharacterCreation() override;
    // The menu's modLoadCharacter, which the list's select and delete modes load through;
    // until it is set a load fails with "not available".
    void SetCharacterLoader(FrmCharList::CharacterLoader load) { load_ = std::move(load); }

  private:
    FrmCharList::CharacterLoader load_;
};

} // namespace vx::screens
