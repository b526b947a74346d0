// Stepping ahead through walls and doors: whether the party may step, doors opened on the
// way and closed again when due, secret doors sensed, and the sealed portal's effects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/maze/maze_view.hpp"

namespace vx {

// -1 when the member cannot step ahead, 0 when it can. With `openDoors` non-zero the door
// in the faced wall is opened; a blocking object in the cell ahead marks that cell known.
// A call while one runs answers -1 and does nothing.
std::int16_t QVmazGetAheadWall(int index, std::optional<int> openDoors = std::nullopt);
// Opens the door on that side of the cell unless it stands open. -1 while the party is in
// the dungeon; 0 (nothing done) in the city or after a reported error. From the server: shown
// only, without the pause and the message back.
std::int16_t qvmazOpenDoor(std::int32_t direction, Point3i cell, bool fromServer = false);
// -1 (with its message) when the leader perceives the secret door on `side`; the side is named
// relative to the member's facing. The wall word is not read.
std::int16_t QVmazSenseWall(int index, std::int16_t wallWord, int side);
// Starts the sealed portal's effects at its two cells. -1.
std::int16_t ProcessPortalSeal();

// The key of an opened door: its mid-wall x, y and z, separated so that two doors never share one.
std::string DoorKey(Point3i cell, std::int32_t direction);
// The ailment timer's part: every door open for more than 2 s (also across midnight) is
// closed in the view with its sound and dropped.
void CloseDueDoors();
// Message 36 sub-code 0 from the server: the 12 bytes of the cell (three Longs) and the
// door direction as text. False (nothing done) for a malformed message.
bool ProcessDoorMessage(std::span<const std::uint8_t> cellBytes, const std::string& directionText);
// The party walks from the cell (column, row, level) through its wall on `side` (1 to 4): a
// secret door there is found, and both sides of the wall turn visible, on the automap too.
void RevealSecretDoorWalkedThrough(int column, int row, int level, int side);

} // namespace vx
