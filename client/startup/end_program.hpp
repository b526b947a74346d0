// The client's orderly end: the server left, the game data saved, the renderer, the system
// and every window closed, and the clean end recorded for the next start.
#pragma once

namespace vx {

// With `skipSave` the game data are not saved (after a restore). A failed save is told,
// marks SaveFailed and leaves SuccessfulExit "False", so the next start does not write its
// automatic backup over the last good set.
void qvEndProgram(bool skipSave = false);

// What a start ended part-way (EndProgramNow) still holds, released in order while
// everything it uses is alive: the renderer's view, the sound, every window, open files.
// Does nothing to what an orderly end already released.
void ReleaseEndedStart();

// The most rounds the form loop of the end makes over forms that refuse to unload.
inline constexpr int kUnloadRounds = 3;

} // namespace vx
