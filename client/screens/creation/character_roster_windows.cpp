/*
 * Forwards the menu's two character windows to the free functions of the same names, handing the
 * list the menu's own character loader.
 */
#include "client/screens/creation/character_roster_windows.hpp"

#include "client/screens/creation/frm_create_char.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {

void CharacterRosterWindows::ShowCharacterList(ListMode mode) {
    screens::ShowCharacterList(static_cast<int>(mode), [](int member, int charIndex) {
        return FrmMenu::modLoadCharacter(member, charIndex);
    });
}

void CharacterRosterWindows::ShowCharacterCreation() {
    screens::ShowCharacterCreation();
}

} // namespace vx::screens
