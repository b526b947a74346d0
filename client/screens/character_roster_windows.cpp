#include "client/screens/character_roster_windows.hpp"

#include "client/screens/frm_create_char.hpp"

namespace vx::screens {

void CharacterRosterWindows::ShowCharacterCreation() { screens::ShowCharacterCreation(); }

} // namespace vx::screens
