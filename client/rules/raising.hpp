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
// The raise spell's body without a server connection: the caster picks a dead character of
// this client (tag "SPELLRAISE"); its chance is stored as a pending raise on its stored
// record, resolved when the character is next played. True when the raise was arranged.
// A dead companion's raise belongs to the companions' owner and is not available here.
bool RaiseLocalCharacter(int caster, int spell);
// New random Hits (1 to MaxHits) and SpellPoints (1 to the maximum spell points).
void qvcharRollHits(int index);

} // namespace vx
