// Loading a game system (every base table, the resources mounted, the files a new world
// lacks created, the world's changing state read) and unloading it again.
#pragma once

#include <string>

namespace vx {

// Makes the system in `folder` (inside the System folder) the current one. On return the
// caller's folder ends in a separator. 0 loaded; otherwise the failing step's -1, -2 or -3
// after its message. A load that does not finish (a failing step or a run-time error)
// leaves no system marked loaded and nothing marked for saving.
int sysLoadSystem(std::string& folder, bool anyOwner = false);
// Stops the view and the sound of a loaded system and releases its key; true.
bool sysUnloadSystem();
// Points the renderer's and the sound library's search folders at the current system:
// true when every call was made.
bool sysRegisterResources();

// The messages of the load's steps, for callers and tests.
inline constexpr const char* kValidationFailureText =
    "An error occurred validating system data.  This is usually caused by file corruption, hacking, "
    "or attempting to manually move files around.  You must now restore your last set of saved data "
    "in order to play the game.";

} // namespace vx
