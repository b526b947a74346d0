// The screens on which the player plays a character: at the start of play the dungeon screen
// (the active character is in the maze or dead) or the city hub; at its end both closed and
// the main window's character panes hidden.
#pragma once

namespace vx::screens {

// charLoadCharacterWindows: the active character's screen comes up and the view stands at
// the first member's cell. Errors are reported; the procedure then ends.
void charLoadCharacterWindows();
// qvcharUnloadWindows: the play windows closed; the mouse pointer is the default again on
// every way out, an error included.
void qvcharUnloadWindows();

} // namespace vx::screens
