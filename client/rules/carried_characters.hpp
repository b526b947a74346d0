// Carried bodies: a character carries one dead companion of its own or one dead character
// (CarriedCharacter: -1 nothing, 0 to 3 a companion slot, 4 and above a user key + 4, 999
// in a multiplayer game the carry link to another player), the carry line, and the stored
// body that travels with the party.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

inline constexpr std::int16_t kCarryLink = 999;

// Settles which dead companion the member carries (the one with the most maximum hits
// that is not too big) and drops the other dead companions.
void qvcharGetCarry(int index);
// Checks what the active character carries and shows it on the carry line.
void qvcharShowCharry();
// Keeps the stored dead character at the party's position (single player), or tells the
// carried player where the carrier is (multiplayer); with `raiseChance` above 0 it also
// stores a pending raise.
void UpdateCarriedCharacter(int key, int raiseChance, int raiseKind);
// Ends the carrying of a dead character; true when something was carried and dropped.
bool DropCarried(int index, bool quiet = false);

// The carry line of a multiplayer carry (QVcharQVUpdateCarryInfo).
void QVcharQVUpdateCarryInfo();
// The first member's position as six bytes (X, Z, level, low byte first), as carries and the
// party's moves send it.
std::vector<std::uint8_t> LeaderPositionBytes();
// Tells the carried player that it was dropped where the party stands (SendDropChar).
void SendDropChar();

// Set while qvcharShowCharry runs.
bool& CarryBusy();

} // namespace vx
