/*
 * Forwards the roster's two windows to the free functions of the same names, handing the character
 * list a callback that loads the chosen member's character.
 */
#include "client/screens/character_roster_windows.hpp"

#include "client/screens/frm_create_char.hpp"

namespace vx::screens {

void CharacterRosterWindows::ShowCharacterList(ListMode mode) {
    screens::ShowCharacterList(static_cast<int>(mode),
                               [](int member, int charIndex) { return FrmMenu::modLoadCharacter(member, charIndex); });
}

void CharacterRosterWindows::ShowCharacterCreation() { screens::ShowCharacterCreation(); }

} // namespace vx::screens
