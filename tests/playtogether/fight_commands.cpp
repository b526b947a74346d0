// The player's commands of a fight in the shared dungeon: the walk to a monster group's area,
// cell by cell as the server's data for each area entered arrives, up to its figure; and the
// fight watched through the server's rounds to its end. With them the words of the state that
// tell the group, its figures and the share of its gold.
#include "tests/playtogether/player_commands.hpp"

#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/key_commands.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vxplay {
namespace {

using namespace std::chrono_literals;
using vxui::Player;

// The server's data for an area entered, and each round of a fight, come within this.
constexpr auto kServerBound = 60s;
// Steps a walk takes at most, each tried again at most this often where it did not go on.
constexpr int kMostSteps = 80;
constexpr int kMostStalls = 3;
// A fight on the way ends within this, or the walk stops with the fight's state: with the wait
// for the area's data it stays inside the test's bound for one command, so a fight that never
// ends is told by the player, not by a command gone silent.
constexpr std::chrono::milliseconds kFightOnTheWay = 120s;
constexpr auto kLookAgain = 5s; // out of reach, the player looks again after this
constexpr int kFightOrder = 1;  // a member's order to fight, as the F key gives it

Answer Ok(const std::string& text) {
    return {"ok " + text};
}

Answer Error(const std::string& why) {
    return {"error " + why};
}

int PartyGroup() {
    return vx::Party().Member(0).CellGroup;
}

bool KnownGroup(int group) {
    return group > 0 && static_cast<std::size_t>(group) < vx::Groups().TreasureInfoTable.size();
}

// The cells where the figures of a group stand in the view, as cells of the level.
std::set<std::pair<int, int>> FigureCells(int group) {
    std::set<std::pair<int, int>> cells;
    for (const auto& entry : vx::Maze().monsterObjects) {
        std::array<float, 6> at{};
        if (entry.handle <= 0 || entry.group != group ||
            vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(entry.handle, at) == 0)
            continue;
        cells.emplace(static_cast<int>(std::lround(at[0])) + 1, static_cast<int>(std::lround(at[2])) + 1);
    }
    return cells;
}

// The whole gold of the "Your share is N Gold!" line the view shows last; -1 without one.
long long ShownShare() {
    const std::string prefix = "Your share is ";
    long long share = -1;
    for (const auto& line : Player::CombatLines()) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string digits;
        for (const char c : line.substr(prefix.size())) {
            if (c >= '0' && c <= '9')
                digits += c;
            else if (c != ',')
                break;
        }
        share = digits.empty() ? -1 : std::stoll(digits);
    }
    return share;
}

// Whether the view's combat text tells of a victory after the last encounter it announced.
bool WonTheEncounter() {
    const auto lines = Player::CombatLines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (*line == "Victory!") return true;
        if (line->rfind("An Encounter!", 0) == 0) return false;
    }
    return false;
}

bool InReach(int group) {
    return vx::monGetNearestMonsterGroup(group) >= 0;
}

std::string CellText(const std::pair<int, int>& cell) {
    return std::to_string(cell.first) + "," + std::to_string(cell.second);
}

} // namespace

void AddFightWords(StateWords& words) {
    if (vx::Party().PartyCharacters.empty()) return;
    const int group = PartyGroup();
    words["waiting"] = vx::monWaitingForGroup() ? "1" : "0";
    words["order"] = std::to_string(vx::Party().CombatActions[0].Action);
    const long long share = ShownShare();
    words["share"] = share < 0 ? "-" : std::to_string(share);
    words["won"] = WonTheEncounter() ? "1" : "0";
    if (!KnownGroup(group)) return;
    words["foe.count"] = std::to_string(vx::monNumMonsters(group));
    words["foe.hostile"] = std::to_string(vx::GroupSlot(group, 0).Hostile);
    const auto cells = FigureCells(group);
    std::string shown;
    for (const auto& cell : cells)
        shown += (shown.empty() ? "" : ";") + CellText(cell);
    words["figures"] = shown.empty() ? "-" : shown;
    const vx::TreasureInfo& chest = vx::GroupTreasure(group);
    words["chest"] = std::to_string(chest.ContainerKind) + "," + std::to_string(chest.Opened);
    words["inreach"] = InReach(group) ? "1" : "0";
}

std::optional<Answer> PlayerCommands::RunFight(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "route") return Route(words);
    if (command == "awaitcombat") return AwaitCombat(words);
    if (command == "openchest") return OpenChest();
    if (command == "awaitview" && words.size() >= 3) {
        // awaitview <seconds> <text>: the client runs until the view's combat text shows the text.
        std::string text;
        for (std::size_t w = 2; w < words.size(); ++w)
            text += (text.empty() ? "" : " ") + words[w];
        const auto bound = std::chrono::milliseconds(static_cast<long>(std::stod(words[1]) * 1000));
        if (!RunUntil([&] { return vxui::ViewHas(text); }, bound)) {
            std::string shown;
            for (const auto& line : Player::CombatLines())
                shown += line + " / ";
            return Error("not in the view: " + text + "; the view: " + shown + StateLine(ReadState()));
        }
        return Ok(StateLine(ReadState()));
    }
    return std::nullopt;
}

std::optional<Answer> PlayerCommands::StepTo(int column, int row, int most, int goal) {
    Player& p = *player_;
    auto dataHere = [] { return !vx::monWaitingForGroup(); };
    int stalls = 0;
    const int steps = most < 0 ? kMostSteps : most;
    for (int step = 0; step < steps; ++step) {
        const vxui::Spot here = vxui::Here();
        if (here.column == column && here.row == row) break;
        const std::string way = vxui::Way(here.column, here.row, column, row, here.level);
        if (way.empty()) return Error("no way from " + vxui::Text(here) + " to " + CellText({column, row}));
        int facing = here.facing;
        vxui::Walk(p, facing, way.substr(0, 1));
        p.Play(who_ + "_route");
        if (!RunUntil(dataHere, kServerBound))
            return Error("the server's data for the area never came; " + StateLine(ReadState()));
        const vxui::Spot now = vxui::Here();
        const int held = PartyGroup();
        const bool stopped = now.column == here.column && now.row == here.row;
        // The group walked to holds the player in its area: the walk is done, the fight is the
        // caller's.
        if (stopped && goal > 0 && held == goal) break;
        if (stopped && KnownGroup(held) && vx::monNumMonsters(held) > 0 &&
            vx::GroupSlot(held, 0).Hostile == 1) {
            // A hostile group on the way holds the player: it is fought off first, or left
            // where its monsters keep away.
            const Answer fought = Fight(held, kFightOnTheWay, true);
            if (fought.text.rfind("ok", 0) != 0) return fought;
            continue;
        }
        if (stopped && ++stalls > kMostStalls)
            return Error("the walk does not go on at " + vxui::Text(now) + "; " + StateLine(ReadState()));
    }
    const vxui::Spot reached = vxui::Here();
    if (most < 0 && (reached.column != column || reached.row != row) && !(goal > 0 && PartyGroup() == goal))
        return Error("the walk ended at " + vxui::Text(reached) + "; " + StateLine(ReadState()));
    return std::nullopt;
}

// route <group> [<column> <row>] [steps=<n>]: the player walks by the arrows to the cell of
// the group's area given (else the nearest), a step at a time: each area entered is held until
// the server's data for its group came. Without a cell given the player then steps up to the
// group's nearest figure and faces it. A hostile group on the way that holds the player is
// fought off first, as a user must. With steps=<n> it takes at most that many steps, so a
// party's members can step after their leader; `arrived` tells whether the walk is done.
Answer PlayerCommands::Route(std::vector<std::string> words) {
    int most = -1;
    if (words.size() > 2 && words.back().rfind("steps=", 0) == 0) {
        most = std::stoi(words.back().substr(6));
        words.pop_back();
        if (most < 1) return Error("steps=<n> counts one step at least");
    }
    if (words.size() != 2 && words.size() != 4) return Error("route <group> [<column> <row>] [steps=<n>]");
    Player& p = *player_;
    const int group = std::stoi(words[1]);
    if (!KnownGroup(group)) return Error("no group " + words[1] + " in this dungeon");
    const vxui::Spot start = vxui::Here();
    std::vector<vx::GroupCellEntry> area;
    vx::mazGetGroupCoords(group, area, 0, true);
    std::erase_if(area, [&](const vx::GroupCellEntry& c) { return c.level != start.level; });
    if (area.empty()) return Error("group " + words[1] + " has no area on this level");
    vxui::Cell to{area.front().column, area.front().row};
    if (words.size() == 4) {
        to = {std::stoi(words[2]), std::stoi(words[3])};
    } else {
        std::size_t best = 0;
        for (const auto& c : area) {
            const std::string way = vxui::Way(start.column, start.row, c.column, c.row, start.level);
            if (!way.empty() && (best == 0 || way.size() < best)) {
                best = way.size();
                to = {c.column, c.row};
            }
        }
    }
    if (auto stopped = StepTo(to.column, to.row, most, group)) return *stopped;
    const vxui::Spot reached = vxui::Here();
    const bool held = words.size() == 2 && PartyGroup() == group;
    if (!held && (reached.column != to.column || reached.row != to.row))
        return Ok(StateLine(ReadState()) + " arrived=0");
    if (words.size() == 2) {
        if (PartyGroup() != group)
            return Error("the cell reached is not the group's: " + StateLine(ReadState()));
        if (!RunUntil([group] { return !FigureCells(group).empty(); }, kServerBound))
            return Error("no figure of the group in sight; " + StateLine(ReadState()));
        vxui::Approach(p);
        p.Play(who_ + "_up_to_the_group");
    }
    return Ok(StateLine(ReadState()) + " arrived=1");
}

// awaitcombat <seconds>: the player watches the server's rounds until the group where it
// stands has no monster left; where its order to fight was spent, F gives it again.
Answer PlayerCommands::AwaitCombat(const std::vector<std::string>& words) {
    if (words.size() != 2) return Error("awaitcombat <seconds>");
    const int group = PartyGroup();
    if (!KnownGroup(group)) return Error("in no group's area: " + StateLine(ReadState()));
    return Fight(group, std::chrono::milliseconds(static_cast<long>(std::stod(words[1]) * 1000)), false);
}

Answer PlayerCommands::Fight(int group, std::chrono::milliseconds bound, bool onTheWay) {
    const auto since = std::chrono::steady_clock::now();
    auto over = [group] { return vx::monNumMonsters(group) <= 0; };
    auto orderSpent = [] { return vx::Party().CombatActions[0].Action != kFightOrder; };
    while (!over()) {
        const auto left = bound - std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - since);
        if (left <= 0ms) return Error("the fight goes on; " + StateLine(ReadState()));
        if (orderSpent() && vx::Party().Member(0).DeathState == 0) {
            player_->Key(vxui::kDungeon, 'F');
            player_->Play(who_ + "_fight_order");
        }
        // A monster that keeps out of reach is walked up to, as the view tells the user.
        std::size_t stepsNearer = 0;
        if (!InReach(group) && !FigureCells(group).empty()) {
            stepsNearer = vxui::Approach(*player_);
            player_->Play(who_ + "_up_to_the_group");
        }
        // A refused order (the player dead, the group gone from the view) is not given again;
        // out of reach, the player looks again a moment later.
        const bool ordered = !orderSpent(), reached = InReach(group);
        RunUntil([&] { return over() || (ordered && orderSpent()) || (reached && !InReach(group)); },
                 reached ? left : std::min<std::chrono::milliseconds>(left, kLookAgain));
        // A monster walks only inside its group's area, so one whose way to the player leaves
        // the area may never come: on the way, the player walks on once a look showed none in
        // reach and no step inside the area brought it nearer. One that comes after all blocks
        // the next step, and is fought then.
        if (onTheWay && !reached && stepsNearer == 0 && !over() && !InReach(group)) {
            std::cerr << who_ << ": group " << group << " keeps out of reach at " << vxui::Text(vxui::Here())
                      << "; walking on\n";
            return Ok(StateLine(ReadState()));
        }
    }
    return Ok(StateLine(ReadState()));
}

// openchest: the player walks to the container of the group where it stands, its monsters
// beaten, and opens it with O; the server shares what it holds.
Answer PlayerCommands::OpenChest() {
    const int group = PartyGroup();
    if (!KnownGroup(group)) return Error("in no group's area: " + StateLine(ReadState()));
    const vx::TreasureInfo chest = vx::GroupTreasure(group);
    if (chest.ContainerKind <= 0 || chest.Opened == -1)
        return Error("no closed container: " + StateLine(ReadState()));
    if (auto stopped = StepTo(chest.ContainerColumn, chest.ContainerRow)) return *stopped;
    player_->Key(vxui::kDungeon, 'O');
    player_->Play(who_ + "_open_chest");
    return Ok(StateLine(ReadState()));
}

} // namespace vxplay
