// Raising the dead: the price and chance of a raise, a raise by another character that the
// dead character's player accepts, and new random hits and spell points.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vx {

struct SpellRecord;

// Gold to raise the character of the user `key` (0 after an error, e.g. an unknown key).
std::int32_t qvcharGetRaiseCost(const std::string& key);
std::int32_t qvcharGetRaiseCost(int key);
// Chance in percent, 0 when refused. `target` -1 or below: the active character, no
// refusals; else a user key. `kind`: the raising spell's effect code (20 to 23), -1 the morgue.
int qvcharGetRaisePercent(int target, int kind);
// Asks the player to accept the member's pending raise and carries it out; true when raised.
bool qvcharAttemptRaise(int index);
// What a connected client does with a raise of another player's character: given the
// choice dialog's answer (the user's key) and the spell; true when the request went out.
using RemoteRaise = std::function<bool(const std::string& key, const SpellRecord& spell)>;
// The raise spell's body (QVInterfaceRaise): the caster picks a dead character or one of its
// own dead companions (tag "SPELLRAISE"). A companion is raised at once, by chance. A
// character of this client gets its chance stored as a pending raise on its stored record,
// resolved when it is next played; another player's goes to `remote`. True when the raise
// was carried out or arranged.
bool RaiseByChoice(int caster, int spell, const RemoteRaise& remote = {});
// New random Hits (1 to MaxHits) and SpellPoints (1 to the maximum spell points).
void qvcharRollHits(int index);

} // namespace vx
