// The party of players on the client: the server's party messages (code 47), the party of one
// that every change ends with, leaving and dropping members, the leader's steps and the
// watch that hurries missing members and tells a member where its leader is.
#include <cmath>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_exports.hpp"
#include "client/foundation/server_link.hpp"
#include "client/maze/movement_state.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_requests.hpp"
#include "client/net/server_handlers.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kMessages = "modClientMessages";
constexpr const char* kClient = "modVEXMORClient";
constexpr std::int32_t kLightYellow = 0x00FFFF; // colour 14: red 255, green 255
constexpr std::int32_t kMagenta = 0x800080;     // colour 5: red 128, blue 128
constexpr int kPartyPlacesText = 3;             // the dungeon window's text of the party's places
constexpr double kHurryEvery = 3;
constexpr double kMostWait = 15;
constexpr int kFirstIcon = 128;

std::string OwnKey() {
    return std::to_string(NetState().mpOwnConnectionID);
}

// A connection id field as the users' key.
std::string KeyField(const MessageReader& message, std::size_t field) {
    return std::to_string(message.Number(field));
}

clsPartyInfo& Info() {
    return Party().PartyInfo;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void RequireUser(const std::string& key) {
    if (!HasGameUser(key)) vb::Raise(vb::ErrInvalidCall, "No user " + key + " in the game");
}

void PartyPlacesLine(const std::string& text) {
    DungeonScreen().AddDungeonText(kPartyPlacesText, text, -1, -1);
}

// The leader's direction seen from this character, in the step rules' senses: facing East
// (2) a step raises X, facing North (1) it raises Z.
std::string DirectionWord(int towardsX, int towardsZ) {
    const std::string northSouth = towardsZ > 0 ? "North" : towardsZ < 0 ? "South" : "";
    const std::string eastWest = towardsX > 0 ? "East" : towardsX < 0 ? "West" : "";
    return northSouth + eastWest;
}

void Joined(const MessageReader& message) {
    const std::string joiner = KeyField(message, 2);
    const std::int16_t position = IntegerField(message, 3);
    const std::string leader = KeyField(message, 4);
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
    info.AddMember(leader);
    info.Leader = leader;
    GameUser(joiner).PartyPosition = position;
}

void Left(const MessageReader& message) {
    const std::string leaver = KeyField(message, 2);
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

void Placed(const MessageReader& message) {
    const std::string member = KeyField(message, 2);
    const std::int16_t position = IntegerField(message, 3);
    RequireUser(member);
    Info().AddMember(member);
    GameUser(member).PartyPosition = position;
    Screens().UpdatePartyInfo();
}

void Removed(const MessageReader& message, bool kicked) {
    const std::string member = KeyField(message, 2);
    if (!HasGameUser(member)) return;
    auto& info = Info();
    if (member == OwnKey()) {
        LogMessage(kicked ? "You have been kicked out of the party!" : "You have been left behind by the party!");
        info.SetMembers({});
        return;
    }
    if (!info.HasMember(member)) vb::Raise(vb::ErrInvalidCall, "No member " + member + " in the party");
    LogMessage(Quoted(GameUser(member).CharName) + (kicked ? " was kicked out of the party!" : " was left behind!"),
               kMagenta);
    info.RemoveMember(member);
}

void Ended(const std::string& line) {
    LogMessage(line);
    Info().SetMembers({});
}

// The leader's hurry of its missing members; the report line.
std::string HurryMembers(double now) {
    const auto& me = Party().Member(0);
    const std::string own = OwnKey();
    int missing = 0;
    // A drop changes the members: the pass goes over the party as it stood.
    const std::vector<std::string> members = Info().Members();
    for (const std::string& key : members) {
        if (!HasGameUser(key)) continue;
        clsUserInfo& member = GameUser(key);
        if (member.Group() == me.CellGroup) {
            member.PartyTime = now;
            continue;
        }
        if (key == own) continue;
        if (member.PartyTime == 0) member.PartyTime = now;
        const double waited = std::nearbyint(std::abs(member.PartyTime - now));
        if (waited > kMostWait) {
            KickPlayerFromParty(key);
            break;
        }
        ++missing;
        if (std::fmod(waited, kHurryEvery) == 0) {
            LogMessage("The party is waiting for " + Quoted(member.CharName) + "!", kLightYellow);
            LinkToServer().Send(4, TextFields({key, "1", "The party is waiting for you!  Hurry up!"}));
        }
    }
    return missing > 0 ? "Missing " + std::to_string(missing) + " party members!" : "All party members are here";
}

// Where the leader is, as a member reads it.
std::string LeaderPlace() {
    const auto& me = Party().Member(0);
    const clsUserInfo& leader = GameUser(Info().Leader);
    if (leader.Group() == me.CellGroup) return std::string("Party Leader is ") + " in area";
    if (leader.Group() >= 0)
        return "Party Leader is " + DirectionWord(leader.LocationX() - me.MazeX, leader.LocationZ() - me.MazeZ) +
               " of you.";
    return "in the city";
}

} // namespace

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
    case 9: // the leader's move: nothing to change here
        break;
    case 10: // the leader's teleport
        break;
    default:
        break;
    }
    CheckSingleParty();
}

bool CheckSingleParty() {
    return RunReported(kMessages, "CheckSingleParty", [] {
        auto& party = Party();
        auto& info = party.PartyInfo;
        if (Flags().Connected) party.Member(0).UserKey = NetState().mpOwnConnectionID;
        const std::string key = std::to_string(party.Member(0).UserKey);
        info.AddMember(key);
        if (info.Members().size() <= 1 && !info.Leader.empty() && info.Leader != key) info.Leader.clear();
        if (info.Leader.empty() || info.Members().size() == 1) info.Leader = key;
        mulConfigurePartyIcons();
        Screens().UpdatePartyList();
    });
}

bool SendLeaveParty() {
    return RunReported(kMessages, "SendLeaveParty", [] {
        if (!Flags().Connected) return;
        auto& info = Info();
        if (info.Members().size() > 1) {
            LogMessage("You are no longer in the party...");
            LinkToServer().Send(47, {MessageField::Text("1")});
            info.SetMembers({});
            CheckSingleParty();
        }
        if (!info.Members().empty() && HasGameUser(info.Members().front()))
            GameUser(info.Members().front()).PartyPosition = 0;
    });
}

int KickPlayerFromParty(const std::string& key) {
    int result = 0;
    RunReported(kClient, "KickPlayerFromParty", [&] {
        if (!Flags().Connected) return;
        LinkToServer().Send(47, TextFields({"6", key}));
        Info().RemoveMember(key);
        CheckSingleParty();
        result = -1;
    });
    return result;
}

int ProcessPartyMove() {
    RunReported(kClient, "ProcessPartyMove", [] {
        if (!Flags().Connected) return;
        auto& info = Info();
        if (info.Members().size() <= 1 || info.Leader != OwnKey()) return;
        const auto& me = Party().Member(0);
        const std::int16_t before = Movement().LastStepGroup;
        for (const std::string& key : info.Members()) {
            if (!HasGameUser(key)) continue;
            clsUserInfo& member = GameUser(key);
            if (member.Group() != me.CellGroup && member.Group() != before) continue;
            member.SetLocationX(me.MazeX);
            member.SetLocationY(me.MazeLevel);
            member.SetLocationZ(me.MazeZ);
            member.SetGroup(me.CellGroup);
        }
        CheckSingleParty();
        if (info.Members().size() > 1)
            LinkToServer().Send(47, {MessageField::Text("9"), LeaderPositionField(),
                                     MessageField::Text(std::to_string(me.Facing))});
    });
    return -1;
}

int CheckPartyLocation() {
    int result = 0;
    RunReported(kClient, "CheckPartyLocation", [&] {
        auto& info = Info();
        if (info.Members().size() <= 1) {
            PartyPlacesLine("");
            return;
        }
        if (info.Leader.empty()) return;
        result = -1;
        const bool inDungeon = Party().Member(0).MazeLevel > 0;
        std::string report;
        if (info.Leader == OwnKey()) {
            report = HurryMembers(vb::MonotonicSeconds());
        } else {
            if (!Flags().RendererDataLoaded) return;
            report = LeaderPlace();
        }
        if (inDungeon) PartyPlacesLine(report);
    });
    return result;
}

std::vector<std::int32_t> PartyMemberConnectionIds() {
    std::vector<std::int32_t> ids;
    if (!Flags().Connected) return ids;
    // The members' keys are their connection ids in decimal.
    for (const std::string& key : Info().Members())
        if (const auto id = LenientNumber(std::u16string(key.begin(), key.end()))) ids.push_back(*id);
    return ids;
}

bool mulConfigurePartyIcons() {
    bool done = false;
    RunReported("modMultiplayer", "mulConfigurePartyIcons", [&] {
        if (Party().Member(0).MultiplayerCharacter == 0) return;
        RendererExports& view = Service<RendererExports>();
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
