// The offer to put back a backup set of the current system after a failed load (or on the
// player's request): the automatic set first, then the manual set.
#pragma once

namespace vx {

// True when a backup set was restored.
bool RestoreGameFiles();

} // namespace vx
