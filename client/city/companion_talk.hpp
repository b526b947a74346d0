// Talking with the companion the main window's misc pane shows: the companion says one of
// its kind's talk texts, whose story markup may publish news or keep it silent.
#pragma once

namespace vx {

// panMiscTalk_Click for the shown companion's monster kind `kind` (-1: none shown).
void TalkWithCompanion(int kind);

} // namespace vx
