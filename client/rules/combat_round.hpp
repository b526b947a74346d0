// The party's combat round against the monster group of its cell group: the members act on
// their orders, targets are repaired and the monsters strike back; next to a peaceful group
// the round decides instead whether a frightened monster runs away and whether the group
// turns on the party. In multiplayer the server paces the rounds: an unordered call only
// asks it for one.
#pragma once

namespace vx {

// Set while a round runs; the time (seconds since midnight) of the last server-ordered round.
struct CombatRoundState {
    bool RoundBusy = false;
    float LastRoundTime = 0;
    bool OutOfReachSaid = false; // this round told that nothing is in reach
};
CombatRoundState& CombatRound();
void ResetCombatRound();
// True when the line that nothing is in reach may be shown: once a round, whichever member
// meets it first (every time outside a round), so the view does not fill with one line per member.
bool FirstOutOfReachLineOfTheRound();

// Runs one round for `cellGroup`; `ordered` marks a round the server ordered. True when the
// round ran to its end, false when it returned early (or met an error, which is reported).
bool qvmulInitiateCombatRound(int cellGroup, bool ordered = false);

// The server's combat message (36, sub-code 2) as the multiplayer client hands it over: a
// round ordered (`request` 0) for the leader's group while its monsters live starts the
// fight and runs the round.
void ProcessServerCombatRound(int request, int cellGroup);

} // namespace vx
