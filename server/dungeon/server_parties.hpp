// The players' parties on the server: up to four users who move and fight together, led by
// the user whose party the first joiner asked for. A party's members are kept by their
// connection ids in joining order; each member's place (0 the leader, then 1 to 3) is its
// user's PartyPosition, closed up after a removal. A party ends when its leader leaves or
// fewer than two remain. Every change is told to the members with code 47.
#pragma once

#include "server/net/server_connections.hpp"

#include "client/foundation/service_slot.hpp"
#include "client/rules/party_state.hpp"

#include <cstdint>
#include <vector>

namespace vx::server {

inline constexpr std::size_t kMostPartyMembers = 4;

// Parties: in the order made; each keyed by its leader's connection id as text (`Key`, also
// `Leader`), its members by theirs.
struct ServerPartiesState {
    std::vector<clsPartyInfo> Parties;
};
ServerPartiesState& PartiesState();
void ResetServerParties();

// The party that holds the connection, or null.
clsPartyInfo* PartyOf(std::int32_t id);
// The party led by the connection, or null.
clsPartyInfo* PartyLedBy(std::int32_t id);

// The joiner enters the target's party, or a new party led by the target. Refused, with the
// reason sent to the joiner and nothing kept: (47, 2) when either is not logged in, when the
// joiner is the target or already in a party; (47, 4) when a member's alignment is more than
// one step from the joiner's; (47, 3) when the party has four members. True when admitted.
bool AddPlayerToParty(std::int32_t joiner, std::int32_t target);
// The connection leaves its party, the others told (47/7 when it led it, else 47/6 kicked,
// 47/8 left behind or 47/1 left, with its id; a member kicked or left behind is told too);
// the rest close up their places and hear them all, or the party ends. False, and nothing
// sent, when it is in no party.
bool RemovePlayerFromParty(std::int32_t id, bool kicked = false, bool leftBehind = false);

// The admin console's list of the parties; nothing shows it until the console installs it.
class PartiesWindow {
  public:
    virtual ~PartiesWindow() = default;
    // modUpdateParties, after every party request and every removal at a disconnection.
    virtual void UpdateParties() {}
};

// The end of a connection: its user leaves every party, and the parties' window follows.
class DungeonConnectionParties : public ConnectionParties {
  public:
    void LeaveParties(std::int32_t id) override;
};

// The entry of code 47: joining, leaving, the leader's kicks and leaving behind, and the
// leader's moves and teleports passed to the members.
void InstallPartyHandlers();

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::PartiesWindow);
} // namespace vx
