// Raising the dead: the price and chance of a raise, a raise by another character that the
// dead character's player accepts, and new random hits and spell points.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Gold to raise the character of the user `key` (0 after an error, e.g. an unknown key).
std::int32_t qvcharGetRaiseCost(const std::string& key);
std::int32_t qvcharGetRaiseCost(int key);
// Chance in percent, 0 when refused. `target` -1 or below: the active character, no
// refusals; else a user key. `kind`: the raising spell's effect code (20 to 23), -1 the morgue.
int qvcharGetRaisePercent(int target, int kind);
// Asks the player to accept the member's pending raise and carries it out; true when raised.
bool qvcharAttemptRaise(int index);
// New random Hits (1 to MaxHits) and SpellPoints (1 to the maximum spell points).
void qvcharRollHits(int index);

} // namespace vx
