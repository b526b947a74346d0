/*
 * Keeps the party together as it moves, with member 0, the leader, as the measure for all the
 * others. One function copies the leader's place to every member and user entry, one drops members
 * whose level or cell group differs, one refuses a parting while monsters are near, and one lets a
 * lost leader recover. After positions are copied with keepGroup false, everyone matches the
 * leader and a break-up finds nobody to drop. Errors are reported here and come back as a result
 * of 0 where there is one.
 */
#include "client/rules/party_movement.hpp"

#include <array>
#include <cmath>
#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kPerceptionAbility = 5;

std::string RTrim(const std::string& text) {
    // A text of blanks alone has no such position and becomes empty.
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::array<float, 3> FigurePoint(int x, int level, int z) {
    // Maze cells count from 1 and figure places from 0, with the level in the middle: x 5, level
    // 1, z 3 becomes 4, 0, 2.
    return {static_cast<float>(x - 1), static_cast<float>(level - 1), static_cast<float>(z - 1)};
}

bool Lost(std::int16_t flag) {
    return flag == -1;
}

// A roll against a chance of 0 to 100: Rnd x 100 in single precision.
float Roll() {
    return vb::Rnd() * 100.0f;
}

void ReportBreakUp(const vb::RuntimeError& err) {
    ReportError("Error '" + err.description() + "' in (" + ProgramTitle() + ")MULTIMOD:qvmulBreakUpParty!");
}

} // namespace

void qvmulUpdatePosition(bool keepGroup) {
    RunReported("MULTIMOD", "qvmulUpdatePosition", [&] {
        auto& party = Party();
        for (int i = 0; i <= party.UpperBound(); ++i) {
            // In the first pass the leader and the member are the same record, so the leader's new
            // cell group is in place before the others are handled.
            const CharacterRecord& leader = party.Member(0);
            CharacterRecord& m = party.Member(i);
            m.MazeX = leader.MazeX;
            m.MazeZ = leader.MazeZ;
            m.MazeLevel = leader.MazeLevel;
            if (!keepGroup) {
                // Level 0 has no cell groups to look up, so its members get -1.
                m.CellGroup = leader.MazeLevel != 0 ? static_cast<std::int16_t>(MazeRules().GetCellGroup(
                                                          leader.MazeX, leader.MazeZ, leader.MazeLevel))
                                                    : std::int16_t{-1};
            }
            m.Facing = leader.Facing;
            const std::string key = std::to_string(m.UserKey);
            clsUserInfo& user = GameUser(key);
            user.CharName = TrimmedName(m.Name);
            user.Hits = m.Hits;
            user.MaxHits = m.MaxHits;
            user.SetDead(m.DeathState);
            // The user entry takes the leader's group even when keepGroup leaves the member's own
            // group alone.
            user.SetGroup(leader.CellGroup);
            user.SetLocationX(leader.MazeX);
            user.SetLocationY(leader.MazeLevel);
            user.SetLocationZ(leader.MazeZ);
            if (user.PlayerObjectID > 0)
                Users().MoveUserFigure(key, FigurePoint(user.LocationX(), user.LocationY(), user.LocationZ()),
                                       true);
        }
    });
}

std::int16_t qvmulBreakUpParty() {
    try {
        auto& party = Party();
        int remembered = party.ActiveCharacter;
        // A leader alone has nobody to lose, and that counts as success.
        if (party.UpperBound() == 0) return -1;
        bool removed = false;
        bool shownOrActiveRemoved = false;
        int i = 1;
        // The index moves on only past a member who stays. An unload shortens the party, so the
        // next member is then found at the same index: when 1 leaves a party of 0 to 3, the former
        // 2 is the new 1.
        while (i <= party.UpperBound()) {
            const CharacterRecord& leader = party.Member(0);
            CharacterRecord& m = party.Member(i);
            if (m.CellGroup == leader.CellGroup && m.MazeLevel == leader.MazeLevel) {
                ++i;
                continue;
            }
            LogMessage("\"" + RTrim(m.Name) + "\" has disappeared from view!");
            const std::string key = std::to_string(m.UserKey);
            if (HasGameUser(key)) {
                clsUserInfo& user = GameUser(key);
                // The user may go on playing outside this party, so the entry and the figure take
                // the member's own place and not the leader's.
                user.SetLocationX(m.MazeX);
                user.SetLocationY(m.MazeLevel);
                user.SetLocationZ(m.MazeZ);
                if (user.PlayerObjectID != 0)
                    Users().MoveUserFigure(key, FigurePoint(m.MazeX, m.MazeLevel, m.MazeZ), false);
            }
            // Death is settled before the unload, because the unload saves the member. A death
            // state that is already set is kept.
            if (m.Hits < 1) {
                m.Hits = 0;
                if (m.DeathState == 0) qvcharSetDead(i, 1);
            }
            const int before = party.UpperBound();
            // This is noted before the unload, since afterwards the same index may belong to
            // another member.
            const bool shownOrActive = i == party.ShownCharacter || i == party.ActiveCharacter;
            qvcharUnload(i);
            if (party.UpperBound() == before) {
                // Not saved (reported): the member stays rather than being lost.
                ++i;
                continue;
            }
            shownOrActiveRemoved = shownOrActiveRemoved || shownOrActive;
            removed = true;
        }
        if (party.UpperBound() > 0) {
            party.CurrentCharacter = static_cast<std::int16_t>(remembered);
        } else {
            party.CurrentCharacter = 0;
            remembered = 0;
        }
        // When the member on view or in action has left, the leader takes over both roles and the
        // remembered index no longer applies.
        if (shownOrActiveRemoved) {
            qvmulSwitchChar(0);
            party.CurrentCharacter = party.ShownCharacter = party.ActiveCharacter = 0;
            remembered = 0;
        }
        if (remembered > party.UpperBound()) remembered = party.UpperBound();
        if (removed) {
            // The users are rebuilt first because members may have changed places; the switch
            // comes last, so it works with the new users and lists.
            RebuildGameUsers();
            MazeRules().mazValidateLevel(0);
            if (remembered > party.UpperBound()) remembered = 0;
            party.CurrentCharacter = party.ActiveCharacter = static_cast<std::int16_t>(remembered);
            MainPanes().UpdatePartyList();
            Users().UpdatePlayerList();
            qvmulSwitchChar(party.CurrentCharacter);
        }
        return -1;
    } catch (const std::exception& error) {
        ReportBreakUp(AsRuntimeError(error));
        return 0;
    }
}

std::int16_t QVmulCheckGroupChange(int) {
    std::int16_t result = 0;
    RunReported("MULTIMOD", "QVmulCheckGroupChange", [&] {
        auto& party = Party();
        if (party.UpperBound() == 0) return;
        for (int i = 0; i <= party.UpperBound(); ++i) {
            const CharacterRecord& leader = party.Member(0);
            // Only a different level counts as parting here; a member on the leader's level in
            // another cell group is passed over.
            if (party.Member(i).MazeLevel == leader.MazeLevel) continue;
            // Monsters are looked for around the leader, in the leader's cell group, and not where
            // the member stands.
            if (Environment().monNumMonsters(leader.CellGroup) <= 0) continue;
            AskMessageBox("Party members cannot leave while monsers are around!", 48, "Move Characters");
            // The return below leaves only the lambda, so the answer travels in the captured
            // variable; an error before this point leaves it 0. One such member is enough to
            // refuse.
            result = -1;
            return;
        }
    });
    return result;
}

std::int16_t qvmulCheckIfLost() {
    std::int16_t result = 0;
    RunReported("MULTIMOD", "qvmulCheckIfLost", [&] {
        auto& party = Party();
        CharacterRecord& leader = party.Member(0);
        // The flags stand for the level (0), the location (1) and the direction (2), as the
        // messages below show.
        auto& lost = leader.Disoriented;
        const auto& members = party.PartyInfo.Members();
        const bool multiplayer = Users().MultiplayerGame();
        // Others can help only in a multiplayer game, with two or more in the party and the
        // leader's level lost.
        if (multiplayer && Lost(lost[0]) && members.size() >= 2) {
            struct Help {
                int flag;
                const char* text;
            };
            static constexpr Help kHelp[] = {{1, " has helped you find your location!"},
                                             {0, " has helped you find your level!"},
                                             {2, " has helped you find your direction!"}};
            for (const std::string& key : members) {
                const clsUserInfo& helper = GameUser(key);
                for (const Help& help : kHelp) {
                    const auto f = static_cast<std::size_t>(help.flag);
                    // A helper can give only what the helper has not lost, shown by a 0 in
                    // Automap. Once a flag is cleared, later helpers skip it, so the same help is
                    // not announced twice.
                    if (!Lost(lost[f]) || helper.Automap[f] != 0) continue;
                    MainPanes().ShowDungeonMessage(TrimmedName(helper.Name) + help.text);
                    lost[f] = 0;
                    // The leader's user entry mirrors Disoriented, so both are cleared together;
                    // otherwise the leader would still look lost to code that reads Automap.
                    MemberUser(0).Automap[f] = 0;
                }
            }
        }
        // A lost direction alone draws no rolls; it can be regained here only while the level or
        // the location is lost too.
        if (Lost(lost[0]) || Lost(lost[1])) {
            const float ability = qvcharGetAbility(0, kPerceptionAbility, false);
            if (!(ability > 0)) vb::Raise(vb::ErrInvalidCall); // the logarithm of 0
            // The chances grow with the square of the logarithm. An ability of 50 gives about
            // 3.91, squared 15.3, so the three rolls succeed about 1.0, 0.8 and 0.6 times in 100.
            const double p = std::log(static_cast<double>(ability));
            // Each test draws its roll whether or not its flag is set.
            if (Roll() < p * p / 15 && Lost(lost[0])) {
                lost[0] = 0;
                MemberUser(0).Automap[0] = 0;
                CopyPartyFields(false);
                LogMessage("You've figured out what level you're on...");
            }
            if (Roll() < p * p / 20 && Lost(lost[2])) {
                lost[2] = 0;
                MemberUser(0).Automap[2] = 0;
                CopyPartyFields(false);
                LogMessage("You've figured out what direction you're facing...");
            }
            // The rarest roll clears all three flags at once, whatever the two before it have
            // left.
            if (Roll() < p * p / 25) {
                lost = {0, 0, 0};
                MemberUser(0).Automap = {0, 0, 0};
                LogMessage("You've figured out where you are!");
                CopyPartyFields(false);
            }
        }
        // This says that the check ran to its end, not that the leader is found again.
        result = -1;
    });
    return result;
}

} // namespace vx
