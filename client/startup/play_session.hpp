// Entering play from the main menu and leaving it again, and the short way out when the
// main window is closed from outside during play.
#pragma once

namespace vx {

// The loaded party into play: renderer data, the panes, companions, the character's screen.
// A failing step asks whether to go on; No ends the program with a save.
void EnterGame();
// Back out of play: the party and its characters saved, the play windows closed, the menu
// shown (unless the multiplayer window is in front). An error stops it where it happened.
void qvOutOfGame();
// Saves the party and every member and leaves only the first member in the party.
void DisbandParty();

} // namespace vx
