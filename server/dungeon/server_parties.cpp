/*
 * Runs the parties of players on the server: joining, leaving, kicking, leaving behind, and
 * passing a leader's moves to the members. A request is sorted by its first field, changes the
 * shared party list and the users' places, and the members are told over their connections. A
 * party is founded when someone joins a user who has none, and it ends when its leader goes or
 * fewer than two members remain. Place 0 belongs to the leader and the others follow in joining
 * order without gaps, which both joining and removal must keep up.
 */
#include "server/dungeon/server_parties.hpp"

#include "server/net/client_dispatch.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vx {
VX_DEFINE_SERVICE(server::PartiesWindow, server::PartiesWindow)
} // namespace vx

namespace vx::server {
namespace {

// The members' connection ids in joining order (the keys are ids this file wrote).
std::vector<std::int32_t> MemberIds(const clsPartyInfo& party) {
    std::vector<std::int32_t> ids;
    for (const std::string& key : party.Members())
        ids.push_back(static_cast<std::int32_t>(std::strtol(key.c_str(), nullptr, 10)));
    return ids;
}

// A member's place; a member whose user is gone counts as none.
std::int16_t PositionOf(std::int32_t id) {
    const clsUserInfo* user = ServerUser(id);
    return user ? user->PartyPosition : -1;
}

// The answers of 47 that carry a status alone.
constexpr std::int32_t kLeft = 1, kNotJoined = 2, kPartyFull = 3, kAlignment = 4, kKicked = 6,
                       kPartyEnded = 7, kLeftBehind = 8;

msg::PartyPlace PlaceOf(std::int32_t member) {
    return msg::PartyPlace{member, PositionOf(member)};
}

void Refuse(std::int32_t joiner, std::int32_t status) {
    Send(ToConnection(joiner), msg::PartyAnswer{status});
}

clsUserInfo* LoggedInUser(std::int32_t id) {
    // A connection that has not logged in gives null just like an unknown one, so callers need a
    // single test for both.
    return IsLoggedIn(id) ? ServerUser(id) : nullptr;
}

void DropParty(const std::string& key) {
    // The key may be a reference into the very party that is erased, so it must not be read after
    // the erase. Pointers to parties held by a caller must not be used afterwards either.
    auto& parties = PartiesState().Parties;
    const auto found = std::find_if(parties.begin(), parties.end(),
                                    [&](const clsPartyInfo& party) { return party.Key == key; });
    if (found != parties.end()) parties.erase(found);
}

// Kicking and leaving behind: field 2 names a member of the party the requester leads.
void RemoveLedMember(ClientMessage& message, const std::string& key, bool kicked) {
    const std::int32_t member = msg::KeyNumber(message.fields, 2, key);
    const clsPartyInfo* party = PartyLedBy(message.sender);
    // Only the leader may remove others, and only members of the same party. Leaders cannot name
    // themselves here; their own leaving comes as request 1 and ends the party.
    if (!party || member == message.sender || !party->HasMember(std::to_string(member)))
        throw MessageRefused("a removal of a member of a party the sender does not lead");
    RemovePlayerFromParty(member, kicked, !kicked);
}

// The leader's move (6 bytes of place and a number) or teleport (6 bytes of place), passed
// to every member, the leader too, while its party has others in it.
template <class Passed> void PassToMembers(const ClientMessage& message, const Passed& passed) {
    const clsPartyInfo* party = PartyLedBy(message.sender);
    // A party of one has nobody to follow the leader, and a sender who leads none is ignored
    // without an error.
    if (!party || party->Members().size() < 2) return;
    Send(ToConnections(MemberIds(*party)), passed);
}

void ProcessPartyMessage(ClientMessage& message) {
    MessageReader& fields = message.fields;
    switch (fields.Number(1)) {
    case 0:
        AddPlayerToParty(message.sender, msg::KeyNumber(fields, 2, msg::Read<msg::JoinParty>(fields).target));
        break;
    case 1:
        RemovePlayerFromParty(message.sender);
        break;
    case 6:
        RemoveLedMember(message, msg::Read<msg::KickFromParty>(fields).member, true);
        break;
    case 8:
        RemoveLedMember(message, msg::Read<msg::LeaveMemberBehind>(fields).member, false);
        break;
    case 9: { // the facing: a number, passed on as it came
        const auto moved = msg::Read<msg::LeaderMovedReport>(fields);
        PassToMembers(message, msg::LeaderMoved{moved.place, moved.facing.units});
        break;
    }
    case 10:
        PassToMembers(message, msg::Read<msg::LeaderTeleported>(fields));
        break;
    default:
        break;
    }
    // Reached after unknown requests too, but not when a request is refused by an exception.
    Service<PartiesWindow>().UpdateParties();
}

} // namespace

ServerPartiesState& PartiesState() {
    static ServerPartiesState state;
    return state;
}

void ResetServerParties() {
    PartiesState() = ServerPartiesState{};
}

clsPartyInfo* PartyOf(std::int32_t id) {
    const std::string key = std::to_string(id);
    // The result points into the party list, so it holds only until a party is added or dropped.
    for (clsPartyInfo& party : PartiesState().Parties)
        if (party.HasMember(key)) return &party;
    return nullptr;
}

clsPartyInfo* PartyLedBy(std::int32_t id) {
    const std::string key = std::to_string(id);
    // A party's key is its leader's connection id from its founding on, so comparing keys finds
    // the leader.
    for (clsPartyInfo& party : PartiesState().Parties)
        if (party.Key == key) return &party;
    return nullptr;
}

bool AddPlayerToParty(std::int32_t joiner, std::int32_t target) {
    clsUserInfo* joining = LoggedInUser(joiner);
    clsUserInfo* targetUser = LoggedInUser(target);
    // One party at a time: a second would leave the user's places in two parties at odds.
    if (!joining || !targetUser || joiner == target || PartyOf(joiner)) {
        Refuse(joiner, kNotJoined);
        return false;
    }
    auto& parties = PartiesState().Parties;
    clsPartyInfo* party = PartyOf(target);
    const bool made = party == nullptr;
    // The target becomes leader at place 0 before the joiner has passed the checks below, so these
    // can treat a new party like an existing one. A refusal must then drop it again.
    if (made) {
        clsPartyInfo fresh;
        fresh.Key = std::to_string(target);
        fresh.Leader = fresh.Key;
        fresh.AddMember(fresh.Key);
        targetUser->PartyPosition = 0;
        parties.push_back(std::move(fresh));
        party = &parties.back();
    }
    // A copy, because a refusal uses it to drop the party that holds the original.
    const std::string leaderKey = party->Leader;
    const auto refuse = [&](std::int32_t status) {
        Refuse(joiner, status);
        if (made) DropParty(leaderKey);
        return false;
    };
    for (const std::int32_t member : MemberIds(*party)) {
        const clsUserInfo* user = ServerUser(member);
        // The joiner is compared with every member, not just the leader: with members at 2 and 3,
        // a joiner at 1 is refused, since 3 - 1 is more than 1.
        if (user && std::abs(user->Alignment - joining->Alignment) > 1) return refuse(kAlignment);
    }
    if (party->Members().size() + 1 > kMostPartyMembers) return refuse(kPartyFull);
    party->AddMember(std::to_string(joiner));
    // Taken after the member was added: the third member gets 3 - 1 = place 2.
    joining->PartyPosition = static_cast<std::int16_t>(party->Members().size() - 1);
    const std::vector<std::int32_t> members = MemberIds(*party);
    Send(ToConnections(members), msg::PartyJoined{joiner, joining->PartyPosition, leaderKey});
    // The joiner knows only its own place from the message above, so it is sent the place of each
    // other member.
    for (const std::int32_t member : members)
        if (member != joiner) Send(ToConnection(joiner), PlaceOf(member));
    return true;
}

bool RemovePlayerFromParty(std::int32_t id, bool kicked, bool leftBehind) {
    clsPartyInfo* party = PartyOf(id);
    if (!party) return false;
    const std::string key = std::to_string(id);
    const bool leader = party->Leader == key;
    // A member put out by the leader hears it too; one who left or disconnected knows.
    const bool putOut = !leader && (kicked || leftBehind);
    // The receivers are gathered before the member is removed; later the list would no longer
    // contain a member who was put out and must hear of it.
    const SendTarget told = ToConnections(MemberIds(*party), putOut ? 0 : id);
    if (leader)
        Send(told, msg::PartyAnswer{kPartyEnded});
    else
        Send(told, msg::PartyMemberGone{kicked ? kKicked : leftBehind ? kLeftBehind : kLeft, id});
    // Read before anything changes, since the places behind this one are closed up from it.
    const std::int16_t place = PositionOf(id);
    party->RemoveMember(key);
    // One member alone is no party, and without its leader the party's key would name someone who
    // left.
    if (party->Members().size() < 2 || leader) {
        DropParty(party->Key);
        return true;
    }
    const std::vector<std::int32_t> rest = MemberIds(*party);
    // Closes the gap: when place 1 leaves, 2 and 3 become 1 and 2. A user already gone has place
    // -1 and must not enter here, or everyone, the leader included, would move down.
    if (place > 0) {
        for (const std::int32_t member : rest)
            if (clsUserInfo* user = ServerUser(member); user && user->PartyPosition > place)
                --user->PartyPosition;
    }
    // Each remaining member gets all places, its own included, so a party of 3 causes 9 messages.
    for (const std::int32_t receiver : rest)
        for (const std::int32_t member : rest)
            Send(ToConnection(receiver), PlaceOf(member));
    return true;
}

void DungeonConnectionParties::LeaveParties(std::int32_t id) {
    bool left = false;
    // Ends because each true answer has taken the user out of a party or dropped that party.
    while (RemovePlayerFromParty(id))
        left = true;
    if (left) Service<PartiesWindow>().UpdateParties();
}

void InstallPartyHandlers() {
    InstallMessageHandler(MessageCode::Party, ProcessPartyMessage);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server parties", server::ResetServerParties)
} // namespace vx
