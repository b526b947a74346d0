// The monster groups' side of the links the sound and speech code reaches them through:
// speech garbled with the game system's languages, and the sub-group records the sounds read.
#pragma once

namespace vx {

// Installs the languages into the talk texts and the group records into the sound code.
void InstallMonsterServices();

} // namespace vx
