#include "client/net/party_leader_watch.hpp"

#include <cmath>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/server_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_handlers.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORClient";
constexpr std::int32_t kYellowRgb = 0x00FFFF; // red 255, green 255, blue 0

void ShowPartyLine(const std::string& text) {
    DungeonScreen().AddDungeonText(kPartyTextArea, text, -1, -1);
}

// The leader's pass: members in its area are seen now; the others are hurried every few
// seconds and dropped after the limit, which ends the pass.
void WatchMembers(const std::vector<std::string>& members, const std::string& own) {
    const CharacterRecord& me = Party().Member(0);
    const double now = vb::MonotonicSeconds();
    int missing = 0;
    for (const std::string& key : members) {
        clsUserInfo& user = GameUser(key);
        if (user.Group() == me.CellGroup) {
            user.PartyTime = now;
            continue;
        }
        if (key == own) continue;
        if (user.PartyTime == 0) user.PartyTime = now;
        const long long waited = std::llround(std::fabs(user.PartyTime - now));
        if (waited > kPartyWaitLimit) {
            KickPlayerFromParty(key);
            break;
        }
        ++missing;
        if (waited % kPartyHurryStep == 0) {
            MessageLog().qvcharMessage("The party is waiting for \"" + user.CharName + "\"!", kYellowRgb);
            LinkToServer().Send(4, TextFields({key, "1", "The party is waiting for you!  Hurry up!"}));
        }
    }
    const std::string report =
        missing > 0 ? "Missing " + std::to_string(missing) + " party members!" : "All party members are here";
    if (me.MazeLevel > 0) ShowPartyLine(report);
}

void ReportLeader(const std::string& leaderKey) {
    const CharacterRecord& me = Party().Member(0);
    const clsUserInfo& leader = GameUser(leaderKey);
    std::string report;
    if (leader.Group() == me.CellGroup)
        report = std::string("Party Leader is ") + " in area";
    else if (leader.Group() >= 0)
        report = "Party Leader is " +
                 LeaderDirectionWord(me.MazeX - leader.LocationX(), me.MazeZ - leader.LocationZ()) +
                 " of you.";
    else
        report = "in the city";
    if (me.MazeLevel > 0) ShowPartyLine(report);
}

} // namespace

std::string LeaderDirectionWord(int dx, int dz) {
    const char* northSouth = dz < 0 ? "North" : dz > 0 ? "South" : "";
    const char* eastWest = dx < 0 ? "East" : dx > 0 ? "West" : "";
    return std::string(northSouth) + eastWest;
}

int CheckPartyLocation() {
    int result = 0;
    RunReported(kModule, "CheckPartyLocation", [&] {
        const clsPartyInfo& party = Party().PartyInfo;
        // A copy: a member dropped on the way changes the party.
        const std::vector<std::string> members = party.Members();
        if (members.size() <= 1) {
            ShowPartyLine("");
            return;
        }
        if (party.Leader.empty()) return;
        result = -1;
        const std::string own = std::to_string(NetState().mpOwnConnectionID);
        if (party.Leader == own)
            WatchMembers(members, own);
        else if (Flags().RendererDataLoaded)
            ReportLeader(party.Leader);
    });
    return result;
}

int KickPlayerFromParty(const std::string& memberKey) {
    int result = 0;
    RunReported(kModule, "KickPlayerFromParty", [&] {
        if (!Flags().Connected) return;
        LinkToServer().Send(47, TextFields({"6", memberKey}));
        Party().PartyInfo.RemoveMember(memberKey);
        Users().CheckSingleParty();
        result = -1;
    });
    return result;
}

} // namespace vx
