// The party's place kept in step with the view, the users of the game and the group areas:
// the camera and figures after a move, the single-player users, the sound tick, entering
// another group area, and the automap file's level checks.
#pragma once

#include <cstdint>

#include "client/rules/game_users.hpp"

namespace vx {

// The camera to the cell, the server told (multiplayer), carried bodies and the party's users
// moved (their figures too with `moveFigures`), then a look around. -1.
std::int16_t QVUpdateVXVPosition(int column, int level, int row, int facing, bool moveFigures = false);
// Single-player play: one user per roster character under its slot, figures made, and the
// local party object rebuilt; -1. In a multiplayer game only the own user is marked; 0.
std::int16_t QVmazGetChars();
// The users of the game rebuilt by QVmazGetChars, with the figures the maze makes for them.
class MazeGameUsers : public GameUsersBuilder {
  public:
    void BuildGameUsers() override { QVmazGetChars(); }
};
// The dungeon screen's sound tick: a neighbouring group within two cells in a random
// direction is brought up to date and its general sound plays.
void qvmazHearSounds();
// The party entered another cell group (or level): the parting attack of a hostile group
// left behind, the new group, message 37, the area text and background sound. 0 when
// nothing changed, -1 otherwise.
std::int16_t qvmazCheckGroupChange();
// Repairs the member's level (outside the dungeon: 1) and opens the automap file (a box
// when that fails). -1; 0 only when an error ends it.
std::int16_t mazValidateLevel(int index);
// The cell number of the member's column and row on the leader's level.
std::int16_t mazGetCharCellNumber(int index);

} // namespace vx
