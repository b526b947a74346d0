// The end of a fight: the last monster of the party's group has fallen. The lines and the
// camera are cleared, the victory told, the group emptied and stamped with the time of
// its defeat, and the treasure shown in its chest or handed out at once.
#pragma once

namespace vx {

// Closes the fight with `group`. False when the group was already cleared (only the lines
// and the camera are reset then) or after a reported error.
bool monCleanup(int group);

} // namespace vx
