// Opening a beaten group's chest: its trap disarmed or set off, its lid opened, its treasure
// handed to the party (or, connected, the server told), and the rounds an opening under fire
// still needs.
#pragma once

#include <cstdint>

namespace vx {

// The party member `character` opens the chest of `group`. True when the chest was opened
// and its treasure handed on; false when nothing happened, a trap ended the opening or the
// opener fell. The busy flag is cleared on every way out.
bool monOpenChest(int character, int group);

// The group's container opened in the view (its sound, the lid) and marked opened; false
// after a reported error.
bool QVOpenChest(int group);

// The combat line of the rounds the active character still needs to open the chest.
void monShowChestRounds();

// The rounds an opening under fire takes for a Thieving ability `thieving`: CInt(10 - 2 Log t),
// at least 2. An ability below 1 counts as 1 (10 rounds): the formula has no value at 0.
std::int16_t ChestOpeningRounds(float thieving);
// The open-chest key under fire: a running countdown of `member` is cancelled, else one starts.
void StartChestOpening(int member);
// Another action of `member` cancels its countdown.
void CancelChestOpening(int member);

} // namespace vx
