// Giving gold and items between the local party's members, and picking up a dead character of
// this client: the steps the multiplayer client takes while there is no server connection.
#pragma once

namespace vx {

// QVInterfaceGive within the local party: asks for a receiver, gold and an inventory slot and
// gives them; false when refused or declined.
bool GiveInLocalParty();
// QVInterfacePickup of a stored character of this client lying on the active character's
// square; false when refused or declined.
bool PickUpLocalCharacter();

} // namespace vx
