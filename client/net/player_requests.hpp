// What players ask of each other through the server, on this client: the party (code 47),
// and gifts, raises and carries as requests and answers (codes 13, 15 to 19), with the
// commands that send them. An answer acts only on a request this client sent to the player
// who answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// ---- the party ------------------------------------------------------------------------------
// CheckSingleParty: the local player is in a party, if only one of its own, with a leader;
// the party's icons and portraits shown again. False after a reported error.
bool CheckSingleParty();
// SendLeaveParty: a party of more than one is left (47/1) and a party of one remains.
bool SendLeaveParty();
// ProcessPartyMove: the members that were with the leader follow its step (47/9); -1.
int ProcessPartyMove();
// The connection ids of the party's members; none without a connection.
std::vector<std::int32_t> PartyMemberConnectionIds();
// mulConfigurePartyIcons: the other members' figures marked on the automap by their places.
bool mulConfigurePartyIcons();

// ---- the connected commands -----------------------------------------------------------------
bool GiveToPlayer();
bool PickUpPlayer();
bool RaisePlayer(int caster, int spell);

// ---- what ends with a player or the connection ----------------------------------------------
// A user left the game: a carry with it ends either way, gold held for a gift to it and a
// morgue's fee for a raise of it come back, an item give to it ends with the item kept. Safe
// for any key; never raises.
void ForgetUserRequests(const std::string& key);
// The same for everybody: the connection ended.
void ForgetAllRequests();
// A look at the requests left unanswered too long (a raise's fee comes back); reads the clock
// only while a raise waits. Run with every queue pass.
void ExpireOpenRequests();

} // namespace vx
