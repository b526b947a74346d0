// The character windows the main menu opens: the creation wizard and the character list.
#pragma once

#include "client/screens/creation/frm_char_list.hpp"
#include "client/screens/front/frm_menu.hpp"

namespace vx::screens {

class CharacterRosterWindows : public CharacterRoster {
  public:
    void ShowCharacterList(ListMode mode) override;
    void ShowCharacterCreation() override;
};

} // namespace vx::screens
