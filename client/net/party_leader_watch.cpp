#include "client/net/party_leader_watch.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_handlers.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/spells/teleport_moves.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORClient";
constexpr std::int32_t kYellowRgb = 0x00FFFF; // red 255, green 255, blue 0
constexpr int kWalkMove = 11;                 // the move code of a step others see walked

// The party line is one line: each report replaces the one before.
void ShowPartyLine(const std::string& text) {
    DungeonScreen().ClearDungeonText(kPartyTextArea, -1);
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
            LinkToServer().Send(
                msg::ChatRequest{key, ChatKind::Whisper, "The party is waiting for you!  Hurry up!"});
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
    // The leader's name stands between "is" and "in", where the report leaves its blank.
    if (leader.Group() == me.CellGroup)
        report = "Party Leader is " + vb::Trim(leader.CharName) + " in area";
    else if (leader.Group() >= 0)
        report = "Party Leader is " +
                 LeaderDirectionWord(me.MazeX - leader.LocationX(), me.MazeZ - leader.LocationZ()) +
                 " of you.";
    else
        report = "in the city";
    if (me.MazeLevel > 0) ShowPartyLine(report);
}

// The facing whose step goes from one cell to its neighbour (dx, dz); 0 for no single step.
int FacingOfStep(int dx, int dz) {
    for (int facing = 1; facing <= 4; ++facing) {
        const SideInfo* side = Side(facing);
        if (side->dColumn == dx && side->dRow == dz) return facing;
    }
    return 0;
}

// The party turns on its cell from its facing to `facing`, the camera with it.
void TurnTo(CharacterRecord& me, int facing) {
    const int turn = (facing - me.Facing + 4) % 4;
    if (turn == 0) return;
    static constexpr int kCodes[] = {0, RendererMazeExports::kMoveQuarterRight,
                                     RendererMazeExports::kMoveHalfTurn,
                                     RendererMazeExports::kMoveQuarterLeft};
    Service<RendererMazeExports>().VXVMovePlayer(kCodes[turn]);
    me.Facing = static_cast<std::int16_t>(facing);
}

} // namespace

bool LedByAnotherPlayer() {
    const clsPartyInfo& party = Party().PartyInfo;
    return Flags().Connected && party.Members().size() > 1 && !party.Leader.empty() &&
           party.Leader != std::to_string(NetState().mpOwnConnectionID);
}

bool FollowLeaderStep(const std::vector<std::uint8_t>& place, int facing) {
    bool followed = false;
    RunReported(kModule, "FollowLeaderStep", [&] {
        if (!LedByAnotherPlayer()) return;
        const std::optional<PartyPlace> to = PartyPlaceFromBytes(place);
        if (!to || facing < 1 || facing > 4 || !InsideDungeon(to->column, to->row, to->level)) return;
        CharacterRecord& me = Party().Member(0);
        if (me.MazeLevel < 1 || me.DeathState != 0 || !Flags().RendererDataLoaded) return;
        const int dx = to->column - me.MazeX, dz = to->row - me.MazeZ, levels = to->level - me.MazeLevel;
        if (levels == 0) {
            // A member one open step from where the leader came stood where it left, or at its
            // side: it steps after it, as it would step itself.
            const int way = FacingOfStep(dx, dz);
            if (way == 0 ||
                !PassableWord(CellAt(me.MazeX, me.MazeZ, me.MazeLevel).words[Side(way)->wallWord], true))
                return;
            TurnTo(me, way);
            me.MazeX = to->column;
            me.MazeZ = to->row;
            Service<RendererMazeExports>().VXVMovePlayer(RendererMazeExports::kMoveForward);
            TurnTo(me, facing);
            Users().SendPlayerMovement(0, kWalkMove);
            QVmazCheckStep(me.MazeLevel, 0);
        } else if (dx == 0 && dz == 0 && std::abs(levels) == 1) {
            // The leader went up or down from the member's cell: the member comes along.
            me.MazeLevel = to->level;
            me.Facing = static_cast<std::int16_t>(facing);
            QVUpdateVXVPosition(me.MazeX, me.MazeLevel, me.MazeZ, me.Facing, true);
            QVmazCheckStep(me.MazeLevel, 0);
            mazValidateLevel(0);
        } else {
            return;
        }
        if (me.MazeLevel > 0) mazRefreshView();
        followed = true;
    });
    return followed;
}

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
        LinkToServer().Send(msg::KickFromParty{memberKey});
        Party().PartyInfo.RemoveMember(memberKey);
        Users().CheckSingleParty();
        result = -1;
    });
    return result;
}

} // namespace vx
