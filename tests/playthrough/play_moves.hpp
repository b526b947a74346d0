// The party's moves as the dungeon's arrow, stair and door keys make them. The client has no
// dungeon key handler: these functions do its dispatch and call the maze and monster rules
// for everything else.
#pragma once

namespace vxplay {

enum class Turn { Left, Right, About };

// Turns the party (every member takes the leader's facing).
void TurnParty(Turn turn);
// The up-arrow step: blocking monsters, stairs, the wall ahead, followers, the move and the
// cell's rules. True when the leader's cell or level changed.
bool StepForward();
// Opens the door in the wall the party faces. True when that wall holds a door.
bool OpenDoorAhead();
// Keypad plus (down) or minus (up) for levitating members.
void MoveUpDown(bool down);

} // namespace vxplay
