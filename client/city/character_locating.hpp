// The seer's search for another character known to the client: where it was last seen and
// whether it is among the dead.
#pragma once

namespace vx {

// modLocateCharacter: true when the seer looked (or the player declined the fee); false for
// no choice, a character in the city and a fee that could not be paid.
bool modLocateCharacter();

} // namespace vx
