#include "server/dungeon/server_parties.hpp"

#include "server/net/client_dispatch.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/message_reader.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vx {
VX_DEFINE_SERVICE(server::PartiesWindow, server::PartiesWindow)
} // namespace vx

namespace vx::server {
namespace {

std::string Id(std::int32_t id) {
    return std::to_string(id);
}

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

std::string PositionMessage(std::int32_t member) {
    return "47~!:2~!:" + Id(member) + "~!:" + std::to_string(PositionOf(member));
}

void Send(std::int32_t id, const std::string& payload) {
    SendToConnection(id, std::string_view(payload));
}

void Refuse(std::int32_t joiner, const char* subCode) {
    Send(joiner, std::string("47~!:") + subCode);
}

clsUserInfo* LoggedInUser(std::int32_t id) {
    return IsLoggedIn(id) ? ServerUser(id) : nullptr;
}

void DropParty(const std::string& key) {
    auto& parties = PartiesState().Parties;
    const auto found = std::find_if(parties.begin(), parties.end(),
                                    [&](const clsPartyInfo& party) { return party.Key == key; });
    if (found != parties.end()) parties.erase(found);
}

// Kicking and leaving behind: field 2 names a member of the party the requester leads.
void RemoveLedMember(ClientMessage& message, bool kicked) {
    const std::int32_t member = message.fields.Number(2);
    const clsPartyInfo* party = PartyLedBy(message.sender);
    if (!party || member == message.sender || !party->HasMember(Id(member)))
        throw MessageRefused("a removal of a member of a party the sender does not lead");
    RemovePlayerFromParty(member, kicked, !kicked);
}

// The leader's move (6 bytes of place and a number) or teleport (6 bytes of place), passed
// to every member, the leader too, while its party has others in it.
void PassToMembers(ClientMessage& message, std::int32_t subCode) {
    MessageReader& fields = message.fields;
    const std::vector<std::uint8_t> place = fields.Block(2, 6);
    std::u16string out = u"47~!:" + std::u16string(subCode == 9 ? u"9" : u"10") +
                         std::u16string(kFieldSeparator) + BytesToUnits(place);
    if (subCode == 9) {
        static_cast<void>(fields.Number(3)); // the facing: a number, passed on as it came
        out += kFieldSeparator;
        out += fields.Units(3);
    }
    const clsPartyInfo* party = PartyLedBy(message.sender);
    if (!party || party->Members().size() < 2) return;
    for (const std::int32_t member : MemberIds(*party))
        SendToConnection(member, std::u16string_view(out));
}

void ProcessPartyMessage(ClientMessage& message) {
    MessageReader& fields = message.fields;
    switch (fields.Number(1)) {
    case 0:
        AddPlayerToParty(message.sender, fields.Number(2));
        break;
    case 1:
        RemovePlayerFromParty(message.sender);
        break;
    case 6:
        RemoveLedMember(message, true);
        break;
    case 8:
        RemoveLedMember(message, false);
        break;
    case 9:
    case 10:
        PassToMembers(message, fields.Number(1));
        break;
    default:
        break;
    }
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
    const std::string key = Id(id);
    for (clsPartyInfo& party : PartiesState().Parties)
        if (party.HasMember(key)) return &party;
    return nullptr;
}

clsPartyInfo* PartyLedBy(std::int32_t id) {
    const std::string key = Id(id);
    for (clsPartyInfo& party : PartiesState().Parties)
        if (party.Key == key) return &party;
    return nullptr;
}

bool AddPlayerToParty(std::int32_t joiner, std::int32_t target) {
    clsUserInfo* joining = LoggedInUser(joiner);
    clsUserInfo* targetUser = LoggedInUser(target);
    // One party at a time: a second would leave the user's places in two parties at odds.
    if (!joining || !targetUser || joiner == target || PartyOf(joiner)) {
        Refuse(joiner, "2");
        return false;
    }
    auto& parties = PartiesState().Parties;
    clsPartyInfo* party = PartyOf(target);
    const bool made = party == nullptr;
    if (made) {
        clsPartyInfo fresh;
        fresh.Key = Id(target);
        fresh.Leader = fresh.Key;
        fresh.AddMember(fresh.Key);
        targetUser->PartyPosition = 0;
        parties.push_back(std::move(fresh));
        party = &parties.back();
    }
    const std::string leaderKey = party->Leader;
    const auto refuse = [&](const char* subCode) {
        Refuse(joiner, subCode);
        if (made) DropParty(leaderKey);
        return false;
    };
    for (const std::int32_t member : MemberIds(*party)) {
        const clsUserInfo* user = ServerUser(member);
        if (user && std::abs(user->Alignment - joining->Alignment) > 1) return refuse("4");
    }
    if (party->Members().size() + 1 > kMostPartyMembers) return refuse("3");
    party->AddMember(Id(joiner));
    joining->PartyPosition = static_cast<std::int16_t>(party->Members().size() - 1);
    const std::vector<std::int32_t> members = MemberIds(*party);
    const std::string joined =
        "47~!:0~!:" + Id(joiner) + "~!:" + std::to_string(joining->PartyPosition) + "~!:" + leaderKey;
    for (const std::int32_t member : members)
        Send(member, joined);
    for (const std::int32_t member : members)
        if (member != joiner) Send(joiner, PositionMessage(member));
    return true;
}

bool RemovePlayerFromParty(std::int32_t id, bool kicked, bool leftBehind) {
    clsPartyInfo* party = PartyOf(id);
    if (!party) return false;
    const std::string key = Id(id);
    const bool leader = party->Leader == key;
    const std::string notice = leader ? std::string("47~!:7")
                                      : std::string("47~!:") +
                                            (kicked       ? "6"
                                             : leftBehind ? "8"
                                                          : "1") +
                                            "~!:" + key;
    // A member put out by the leader hears it too; one who left or disconnected knows.
    const bool putOut = !leader && (kicked || leftBehind);
    for (const std::int32_t member : MemberIds(*party))
        if (member != id || putOut) Send(member, notice);
    const std::int16_t place = PositionOf(id);
    party->RemoveMember(key);
    if (party->Members().size() < 2 || leader) {
        DropParty(party->Key);
        return true;
    }
    const std::vector<std::int32_t> rest = MemberIds(*party);
    if (place > 0) {
        for (const std::int32_t member : rest)
            if (clsUserInfo* user = ServerUser(member); user && user->PartyPosition > place)
                --user->PartyPosition;
    }
    for (const std::int32_t receiver : rest)
        for (const std::int32_t member : rest)
            Send(receiver, PositionMessage(member));
    return true;
}

void DungeonConnectionParties::LeaveParties(std::int32_t id) {
    bool left = false;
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
