// The party of players on the client: the server's party messages (code 47), the party of one
// that every change ends with, leaving the party, the leader's steps and the members' marks on
// the automap.
#include <string>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/movement_state.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/party_leader_watch.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_handlers.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/messages.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/spells/teleport_moves.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kMessages = "modClientMessages";
constexpr std::int32_t kLightYellow = 0x00FFFF; // colour 14: red 255, green 255
constexpr std::int32_t kMagenta = 0x800080;     // colour 5: red 128, blue 128
// Added to a member's party position to give its icon number: position 2 shows icon 130.
constexpr int kFirstIcon = 128;

std::string OwnKey() {
    return std::to_string(NetState().mpOwnConnectionID);
}

// A connection id as the users' key.
std::string Key(std::int32_t id) {
    return std::to_string(id);
}

clsPartyInfo& Info() {
    return Party().PartyInfo;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// For handlers that cannot go on without the user. Both callers use it before they change the
// party, so a raise leaves the member list as it was.
void RequireUser(const std::string& key) {
    if (!HasGameUser(key)) vb::Raise(vb::ErrInvalidCall, "No user " + key + " in the game");
}

// Serves both sides of a join. An unknown joiner is ignored, while an unknown leader raises. When
// another user joins, it is added and announced. When this player joins, its own key is normally
// listed already from its party of one, so the second branch reports it. Example: own key 7 joins
// leader 3, so members {7} become {7, 3} and Leader becomes "3".
void Joined(MessageReader& message) {
    const auto joined = msg::Read<msg::PartyJoined>(message);
    const std::string joiner = Key(joined.member);
    const std::int16_t position = joined.place;
    const std::string leader = Key(joined.leaderKey.value);
    if (!HasGameUser(joiner)) return;
    RequireUser(leader);
    auto& info = Info();
    const std::string own = OwnKey();
    if (!info.HasMember(joiner)) {
        if (joiner != own)
            LogMessage(GameUser(joiner).CharName +
                           (leader == own ? " has joined your party!" : " has joined the party!"),
                       kLightYellow);
        info.AddMember(joiner);
    } else if (joiner == own) {
        LogMessage("You have joined " + GameUser(leader).CharName, kLightYellow);
    }
    // The leader may be in the list already, so this relies on AddMember leaving a present key
    // alone.
    info.AddMember(leader);
    info.Leader = leader;
    GameUser(joiner).PartyPosition = position;
}

// A leader's leaving empties the whole list, and the CheckSingleParty at the end of
// ProcessPartyMessage then makes this client a party of one. Another member's leaving takes out
// just that key, and a user who is not in the party is passed over without a line.
void Left(MessageReader& message) {
    const std::string leaver = Key(msg::Read<msg::PartyMemberGone>(message).member);
    if (!HasGameUser(leaver)) return;
    auto& info = Info();
    if (leaver == info.Leader) {
        info.SetMembers({});
        return;
    }
    if (!info.HasMember(leaver)) return;
    LogMessage(Quoted(GameUser(leaver).CharName) + " left the party!");
    info.RemoveMember(leaver);
}

void Placed(MessageReader& message) {
    const auto placed = msg::Read<msg::PartyPlace>(message);
    const std::string member = Key(placed.member);
    const std::int16_t position = placed.place;
    RequireUser(member);
    Info().AddMember(member);
    GameUser(member).PartyPosition = position;
    MainPanes().UpdatePartyInfo();
}

// Codes 6 and 8 differ in their wording alone. If this player is the one removed, the whole list
// is emptied, since the others are no longer its party. For another user, one who is not a member
// raises here, where Left simply returns.
void Removed(MessageReader& message, bool kicked) {
    const std::string member = Key(msg::Read<msg::PartyMemberGone>(message).member);
    if (!HasGameUser(member)) return;
    auto& info = Info();
    if (member == OwnKey()) {
        LogMessage(kicked ? "You have been kicked out of the party!"
                          : "You have been left behind by the party!");
        info.SetMembers({});
        return;
    }
    if (!info.HasMember(member)) vb::Raise(vb::ErrInvalidCall, "No member " + member + " in the party");
    LogMessage(Quoted(GameUser(member).CharName) +
                   (kicked ? " was kicked out of the party!" : " was left behind!"),
               kMagenta);
    info.RemoveMember(member);
}

// Shared by the refused joins and the disbanding: this client's list is emptied without a message
// to the server, and CheckSingleParty puts its own key back afterwards.
void Ended(const std::string& line) {
    LogMessage(line);
    Info().SetMembers({});
}

} // namespace

// Field 1 of the message picks the handler, which reads the rest itself. The handlers may leave
// the member list empty or the leader outdated, because CheckSingleParty follows the switch and
// settles both.
void ProcessPartyMessage(MessageReader& message) {
    switch (message.LenientNumber(1)) {
    case 0:
        Joined(message);
        break;
    case 1:
        Left(message);
        break;
    case 2:
        Placed(message);
        break;
    case 3:
        Ended("The party you joined is already full!");
        break;
    case 4:
        Ended("One or more members of the party you attempted to join is of opposite alignment!");
        break;
    case 5:
        Ended("The party you tried to join is closed!");
        break;
    case 6:
        Removed(message, true);
        break;
    case 7:
        Ended("The party has been disbanded!");
        break;
    case 8:
        Removed(message, false);
        break;
    case 9: // the leader's step: the members with it step after it
        // The leader itself and a player alone skip the message unread. The facing is checked
        // against 1 to 4, the range FollowLeaderStep accepts.
        if (LedByAnotherPlayer()) {
            const auto moved = msg::Read<msg::LeaderMoved>(message);
            FollowLeaderStep(moved.place.bytes, message.InRange(3, moved.facing.value, 1, 4));
        }
        break;
    case 10: // the leader's teleport (relayed from the leader only)
        ProcessLeaderTeleport(Party().PartyInfo.Leader,
                              msg::Read<msg::LeaderTeleported>(message).destination.bytes);
        break;
    default:
        break;
    }
    // Reached for unknown codes too; a handler that raises skips it.
    CheckSingleParty();
}

// Restores the party's rule: this client is a member, and a party of one leads itself. Example:
// own key 7 with an emptied list and Leader "3" gives members {7}, the old leader is cleared and
// Leader becomes "7". With members {7, 3} led by "3" nothing changes.
bool CheckSingleParty() {
    return RunReported(kMessages, "CheckSingleParty", [] {
        auto& party = Party();
        auto& info = party.PartyInfo;
        // While not connected the character keeps the UserKey it has, and the party of one is
        // built on that.
        if (Flags().Connected) party.Member(0).UserKey = NetState().mpOwnConnectionID;
        const std::string key = std::to_string(party.Member(0).UserKey);
        info.AddMember(key);
        if (info.Members().size() <= 1 && !info.Leader.empty() && info.Leader != key) info.Leader.clear();
        if (info.Leader.empty() || info.Members().size() == 1) info.Leader = key;
        // Icons and list are drawn from the members and leader, so they come after both are
        // settled.
        mulConfigurePartyIcons();
        MainPanes().UpdatePartyList();
    });
}

// The server is told before the list is emptied, and CheckSingleParty then rebuilds the party of
// one. A player already alone sends nothing and just has its position reset.
bool SendLeaveParty() {
    return RunReported(kMessages, "SendLeaveParty", [] {
        if (!Flags().Connected) return;
        auto& info = Info();
        if (info.Members().size() > 1) {
            LogMessage("You are no longer in the party...");
            LinkToServer().Send(msg::LeaveParty{});
            info.SetMembers({});
            CheckSingleParty();
        }
        // After a leave the list holds this player's own key alone, so the front member is the
        // player itself.
        if (!info.Members().empty() && HasGameUser(info.Members().front()))
            GameUser(info.Members().front()).PartyPosition = 0;
    });
}

// The leader's side of a step: it moves the records of the members who are with it, then reports
// its new place and facing to the server. The result is -1 in every case, also when nothing was
// sent, so it tells the caller nothing.
int ProcessPartyMove() {
    RunReported("modVEXMORClient", "ProcessPartyMove", [] {
        if (!Flags().Connected) return;
        auto& info = Info();
        if (info.Members().size() <= 1 || info.Leader != OwnKey()) return;
        const auto& me = Party().Member(0);
        const std::int16_t before = Movement().LastStepGroup;
        for (const std::string& key : info.Members()) {
            if (!HasGameUser(key)) continue;
            clsUserInfo& member = GameUser(key);
            // A member counts as being with the leader when its group is the leader's present one
            // or the one held in LastStepGroup. Example: with CellGroup 12 and LastStepGroup 11, a
            // member in group 11 gets the leader's cell and group 12, while one in group 20 keeps
            // its own place.
            if (member.Group() != me.CellGroup && member.Group() != before) continue;
            member.SetLocationX(me.MazeX);
            member.SetLocationY(me.MazeLevel);
            member.SetLocationZ(me.MazeZ);
            member.SetGroup(me.CellGroup);
        }
        CheckSingleParty();
        if (info.Members().size() > 1)
            LinkToServer().Send(msg::LeaderMovedReport{{LeaderPositionBytes()}, me.Facing});
    });
    return -1;
}

std::vector<std::int32_t> PartyMemberConnectionIds() {
    std::vector<std::int32_t> ids;
    if (!Flags().Connected) return ids;
    // The members' keys are their connection ids in decimal.
    for (const std::string& key : Info().Members())
        if (const auto id = LenientNumber(std::u16string(key.begin(), key.end()))) ids.push_back(*id);
    return ids;
}

// Works in two passes: each user's figure loses its icon first, then the present members get
// theirs. Without the first pass someone who left the party would keep the old icon. The own key
// is skipped, and a handle of 0 means the user has no figure.
bool mulConfigurePartyIcons() {
    bool done = false;
    RunReported("modMultiplayer", "mulConfigurePartyIcons", [&] {
        if (Party().Member(0).MultiplayerCharacter == 0) return;
        RendererObjectExports& view = Service<RendererObjectExports>();
        for (const auto& [key, user] : GameUsersData().users)
            if (user.PlayerObjectID != 0) view.VXVSetObjectIconOverride(user.PlayerObjectID, -1);
        const std::string own = OwnKey();
        for (const std::string& key : Info().Members()) {
            if (key == own || !HasGameUser(key)) continue;
            const clsUserInfo& member = GameUser(key);
            if (member.PlayerObjectID != 0)
                view.VXVSetObjectIconOverride(member.PlayerObjectID, member.PartyPosition + kFirstIcon);
        }
        done = true;
    });
    return done;
}

} // namespace vx
