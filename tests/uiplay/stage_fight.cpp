// Stages 3 (its rest) and 4 of the play through the windows: the party walks by the arrows
// through a door, down a stair and up again and once by the view's mouse zones; then it fights
// the group met on its way with the fight key, shares the gold, opens the chest, and walks back
// to the city.
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vxui {

namespace keys = vx::screens::keys;

namespace {

const std::string kMain = "frmMain"; // the main window, by its form's name
constexpr int kMostLegs = 8;         // walks towards a place before the play gives up
constexpr int kParalysed = 2;        // the condition that holds a member's keys
constexpr int kMostSecondsHeld = 60; // the play waits for a paralysed party to come free

} // namespace

Spot Here() {
    const auto& leader = vx::Party().Member(0);
    return {leader.MazeX, leader.MazeZ, leader.MazeLevel, leader.Facing};
}

std::string Text(const Spot& s) {
    return "(" + std::to_string(s.column) + "," + std::to_string(s.row) + ") level " +
           std::to_string(s.level) + " facing " + std::to_string(s.facing);
}

void PrintTo(const Spot& s, std::ostream* out) {
    *out << Text(s);
}

bool ViewHas(const std::string& text) {
    const auto lines = Player::CombatLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

bool AutomapSays(const std::string& text) {
    auto* main = Player::Window(kMain);
    if (main == nullptr) return false;
    const auto labels = Player::Captions(*main);
    return std::any_of(labels.begin(), labels.end(),
                       [&](const std::string& l) { return l.rfind(text, 0) == 0; });
}

namespace {

// The first level as the player drew it, north at the top: '|' and '-' walls, 'D' a door, 'S'
// a secret door (not taken), letters the special squares ('c' leads to the city).
constexpr std::array<const char*, 33> kFirstLevel = {
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+", "|       |         |       |     |",
    "+ +D+-+-+ +-+-+-+ + +-+-+ + +-+ +", "|         |       | |   |     | |",
    "+ +-+-+-+-+ + +-+-+ + + +-+-+-+ +", "|   |     | | |   | |     |     |",
    "+-+ + + +-+ + + + + +-+ +-+ +-+ +", "| |   | |   | | | |  w|   | |   |",
    "+ +-+-+ + +-+ + + +-+ +-+ + +-+-+", "| |   | | |   | |   |   | |     |",
    "+ + + + + +-+-+ + +-+-+ + + + + +", "| | |   |     D |       | |   | |",
    "+ + +-+ +-+-+ + +-+ +-+-+ +-+-+ +", "| | |       | | |       |     | |",
    "+ + + +-+-+ + + +-+-+ + +-+ +-+ +", "| |   |   |c| | |     |   | |   |",
    "+ + +-+ + +-+ + + +-+-+-+ + + + +", "| | |   |   |  h  |         | | |",
    "+ + + +-+-+ + +-+S+ +-+-+-+-+ +-+", "| | |     |   |       |     |   |",
    "+ + +-+-+ +-+ + +-+-+-+ +-+ + + +", "| |     |   | |   |     |   | | |",
    "+ + +-+-+-+ + + +-+ +-+-+ +-+-+ +", "|   |         | |   |     |     |",
    "+-+-+ +-+-+-+ + + +-+ +-+-+ +-+ +", "|     |   S   | |   |     D   | |",
    "+ +-+-+ +-+-+-+-+-+ +-+-+ + + +-+", "| |   | |        w| D | | | |   |",
    "+ +-+ + + + +-+-+ +-+ + + + +-+ +", "| | | | | |     | |   | | D   | |",
    "+ + + + +-+ + + + + +-+ +-+-+ + +", "|   |       | |     |           |",
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+"};
// The second level as the player drew it, the same way ('u' water over the head, 'w' water,
// 'f' fog, 'e' a square that puts the lights out).
constexpr std::array<const char*, 33> kSecondLevel = {
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+", "|                 | D     |   |w|",
    "+-+-+ +-+-+-+-+-+ + +-+-+ + + + +", "|     |             |       |   |",
    "+ +-+-+ +-+-+-+-+-+-+-+-+-+-+-+ +", "| |       |                 | | |",
    "+ +-+-+-+ + +-+-+-+-+-+-+-+ + + +", "| |u    | |   |         |   |  f|",
    "+ + +-+ + +-+ +-+-+-+ +-+ +-+ +-+", "| | | | |           | |   | |   |",
    "+ + + + +-+-+-+-+S+ + + +-+ +-+S+", "|   | |       |       | |     | |",
    "+ +-+ +-+-+ +-+ +-+-+-+ + + +-+ +", "| |       |     |       |     | |",
    "+ + + +-+ +-+-+-+ +-+-+-+ +-+ + +", "|   | | | |     | |     |   |   |",
    "+ +-+ + + + +-+ + + + +-+-+ +-+-+", "|u  | |   |       | |     | |   |",
    "+-+ + + +-+ + +-+-+ +D+ +D+ +-+ +", "|   | |     | |       | | |     |",
    "+ +-+ +-+ +-+ + +-+ + + +-+-+-+ +", "|   | |       | | | D   |   |   |",
    "+-+ + + +-+-+-+ + + +-+-+ + + +-+", "|     | |   |     |       |   | |",
    "+-+-+-+ + + +-+-+ +-+-+-+-+-+-+ +", "|     |   |   | | |     | |     |",
    "+ +-+ + +-+-+ + + + +-+ + + +-+ +", "|e  | | |       |       |   |   |",
    "+-+ + + + +-+-+ +-+-+ +-+-+-+ + +", "| | | | |   |       |  u|     | |",
    "+ +-+ +-+-+D+ + +-+-+-+ + +-+-+ +", "|           | |           |     |",
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+"};
constexpr int kSize = 16;

char MapAt(int level, int column, int row, int dx, int dy) {
    // Cell (column, row) sits at line 2 * (16 - row) + 1, character 2 * column - 1.
    const auto& map = level == 2 ? kSecondLevel : kFirstLevel;
    return map[static_cast<std::size_t>(2 * (kSize - row) + 1 - dy)]
              [static_cast<std::size_t>(2 * column - 1 + dx)];
}

// The sides of a cell in the order of their facings (north 1 to west 4), and the step across
// each (rows count up to the north).
constexpr std::string_view kSideNames = "NESW";
constexpr std::array<std::array<int, 2>, 4> kSideSteps{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};

// The cell beyond a side of `at`.
Cell Neighbour(const Cell& at, char side) {
    const auto& step = kSideSteps.at(kSideNames.find(side));
    return {at.column + step[0], at.row + step[1]};
}

} // namespace

std::string Way(int fromColumn, int fromRow, int toColumn, int toRow, int level) {
    std::map<std::pair<int, int>, std::pair<int, int>> from;
    std::deque<std::pair<int, int>> queue{{fromColumn, fromRow}};
    from[{fromColumn, fromRow}] = {0, 0};
    while (!queue.empty()) {
        const auto [c, r] = queue.front();
        queue.pop_front();
        if (c == toColumn && r == toRow) break;
        for (std::size_t s = 0; s < 4; ++s) {
            const int nc = c + kSideSteps[s][0], nr = r + kSideSteps[s][1];
            const char wall = MapAt(level, c, r, kSideSteps[s][0], kSideSteps[s][1]);
            if (wall != ' ' && wall != 'D') continue;
            if (nc < 1 || nr < 1 || nc > kSize || nr > kSize || from.count({nc, nr})) continue;
            // The first level's stairwell down and the second's stair up share the cell; the
            // second's is taken only when walked onto northward, its way.
            const bool stairwell = nc == 16 && nr == 8 && (level != 2 || kSideSteps[s][1] == 1);
            const char square = MapAt(level, nc, nr, 0, 0);
            // The second level's water, fog and dark are passed through: a square of water over
            // the head is crossed within a breath.
            const bool shunned = level == 1 && square == 'c';
            if ((stairwell || shunned) && !(nc == toColumn && nr == toRow)) continue;
            from[{nc, nr}] = {c, r};
            queue.push_back({nc, nr});
        }
    }
    std::string sides;
    for (std::pair<int, int> at{toColumn, toRow}; at != std::pair<int, int>{fromColumn, fromRow};) {
        const auto it = from.find(at);
        if (it == from.end()) return {};
        const auto [pc, pr] = it->second;
        for (std::size_t s = 0; s < 4; ++s)
            if (pc + kSideSteps[s][0] == at.first && pr + kSideSteps[s][1] == at.second)
                sides.insert(sides.begin(), kSideNames[s]);
        at = it->second;
    }
    return sides;
}

int SideFacing(char side) {
    return side == 'N' ? North : side == 'E' ? East : side == 'S' ? South : West;
}

void TurnTo(Player& p, int& facing, int wanted) {
    switch ((wanted - facing + 4) % 4) {
    case 1:
        p.Key(kDungeon, keys::kRight);
        break;
    case 2:
        p.Key(kDungeon, keys::kDown);
        break;
    case 3:
        p.Key(kDungeon, keys::kLeft);
        break;
    default:
        break;
    }
    facing = wanted;
}

void Walk(Player& p, int& facing, const std::string& sides) {
    for (const char side : sides) {
        TurnTo(p, facing, SideFacing(side));
        p.Key(kDungeon, keys::kUp);
    }
}

namespace {

constexpr int kMostWatched = 30;  // seconds the user watches for the group to come into sight
constexpr int kTurnsASecond = 20; // turns of the loop, each a frame of the view, in a second watched
const std::string kNoneInSight = "<none in sight!>";

// The list under the view: a line per sub-group of the party's group, "1. <none in sight!>" until
// a figure of it is seen.
std::vector<std::string> ListUnderTheView() {
    std::vector<std::string> lines;
    for (int sub = 0; sub < 4; ++sub)
        for (const auto& line : vx::screens::ShownDungeonText(vx::screens::kTextMonsterLabel, sub))
            lines.push_back(line);
    return lines;
}

bool FiguresListed() {
    const auto lines = ListUnderTheView();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find(kNoneInSight) == std::string::npos; });
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += (all.empty() ? "" : " | ") + line;
    return all;
}

} // namespace

namespace {

// The party walks the way a step at a time, as a player walks, and stops where the list under the
// view names a figure of the group it is in: the group is met on sight. False when the way ended
// with none seen.
bool WalkUntilAFigureIsSeen(Player& p, int& facing, const std::string& way) {
    for (const char side : way) {
        Walk(p, facing, std::string(1, side));
        p.Play("a step");
        if (FiguresListed()) return true;
    }
    return false;
}

// From the dens' door (walked to from wherever the party stands) through it, east.
void PassTheDensDoor(Player& p) {
    // The pane selector brings the automap pane back, whose lines tell the place.
    p.Click(kMain, Player::Tip("Automap"), "the automap pane");
    int facing = Here().facing;
    WalkTo(p, facing, {7, 11}, "the dens' door");
    if (testing::Test::HasFatalFailure()) return;
    facing = Here().facing;
    TurnTo(p, facing, North);
    p.Play("at the door");
    EXPECT_EQ(Here(), (Spot{7, 11, 1, North}));
    p.Shot("stage3_door_closed");
    Walk(p, facing, "E");
    p.See("the automap pane's place", [] { return AutomapSays("At 8,11,1 (East)"); });
    p.Play("through the door");
    EXPECT_EQ(Here(), (Spot{8, 11, 1, East})) << "the door opened as the party walked into it";
    p.Shot("stage3_door_passed");
}

} // namespace

void StageDoorAndMouse(Player& p) {
    int facing = Here().facing;
    ASSERT_EQ(Here(), (Spot{2, 1, 1, South})) << "where the walk left the party";
    // The view's mouse zones: the left quarter turns left, the right quarter right, the middle
    // steps on. Each click types the arrow, which the window takes at the loop's next turn.
    const Player::Finder view = Player::Place(0.5, 0.5);
    p.ClickAt(kDungeon, view, 0.125, 0.5, "the view's left quarter");
    p.Idle(2);
    p.Play("the view turns left");
    EXPECT_EQ(Here(), (Spot{2, 1, 1, East}));
    p.ClickAt(kDungeon, view, 0.875, 0.5, "the view's right quarter");
    p.ClickAt(kDungeon, view, 0.875, 0.5, "the view's right quarter");
    p.Idle(2);
    p.Play("the view turns right twice");
    EXPECT_EQ(Here(), (Spot{2, 1, 1, West}));
    p.ClickAt(kDungeon, view, 0.5, 0.5, "the view's middle");
    p.Idle(2);
    p.Play("the view steps on");
    EXPECT_EQ(Here(), (Spot{1, 1, 1, West})) << "the stair to the city is taken facing south only";
    p.See("the automap pane's place", [] { return AutomapSays("At 1,1,1 (West)"); });
    p.Play("the place shown");
    p.Shot("stage3_mouse_step");
    facing = Here().facing;

    // North and east into the warren, north into the dens to their door, a step at a time: the
    // walk stops where a group met comes into sight, and the fight stage fights it there.
    const bool seen = WalkUntilAFigureIsSeen(p, facing, Way(1, 1, 7, 11));
    EXPECT_TRUE(ViewHas("An Encounter!")) << "the view tells of the group met";
    ASSERT_TRUE(seen) << "no figure came into sight on the way to the dens' door; at " << Text(Here());
    std::cout << "a group seen at " << Text(Here()) << ": " << Joined(ListUnderTheView()) << "\n";
    p.Shot("stage3_group_seen");
    ExpectNoErrorReport(p, "stage 3");
}

namespace {

// The cells where the figures of the party's group stand, as the view shows them.
std::vector<std::pair<int, int>> FigureCells() {
    std::vector<std::pair<int, int>> cells;
    const int group = vx::Party().Member(0).CellGroup;
    for (const auto& entry : vx::Maze().monsterObjects) {
        std::array<float, 6> at{};
        if (entry.handle <= 0 || entry.group != group ||
            vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(entry.handle, at) == 0)
            continue;
        cells.emplace_back(static_cast<int>(std::floor(at[0] + 0.5f)) + 1,
                           static_cast<int>(std::floor(at[2] + 0.5f)) + 1);
    }
    return cells;
}

} // namespace

// The party walks up to the nearest figure it sees and faces it: the way to the figure's cell
// but its last step, then a turn toward it. Answers the steps walked.
std::size_t Approach(Player& p) {
    const Spot here = Here();
    std::string best;
    for (const auto& [column, row] : FigureCells()) {
        const std::string way = Way(here.column, here.row, column, row, here.level);
        if (!way.empty() && (best.empty() || way.size() < best.size())) best = way;
    }
    if (best.empty()) return 0;
    // The walk ends where the way would leave the group's area: out of it, the party would
    // leave the fight behind. A figure walks only inside its area too, so one whose way to the
    // party leaves the area may never come: the caller waits for it or walks on.
    const int group = vx::Party().Member(0).CellGroup;
    std::size_t steps = 0;
    for (Cell at{here.column, here.row}; steps + 1 < best.size(); ++steps) {
        const Cell next = Neighbour(at, best[steps]);
        if (vx::GetCellGroup(static_cast<std::int16_t>(next.column), static_cast<std::int16_t>(next.row),
                             static_cast<std::int16_t>(here.level)) != group)
            break;
        at = next;
    }
    int facing = here.facing;
    Walk(p, facing, best.substr(0, steps));
    TurnTo(p, facing, SideFacing(best[steps]));
    return steps;
}

bool LastLineSays(const std::string& text) {
    const auto lines = Player::CombatLines();
    return !lines.empty() && lines.back().find(text) != std::string::npos;
}

void OrderRound(Player& p, int order, int skip) {
    for (int m = 0; m <= vx::Party().UpperBound(); ++m) {
        if (m == skip) continue;
        p.Key(kDungeon, keys::kDigit1 + m, keys::kAlt);
        p.Key(kDungeon, order);
    }
}

void PlayRound(Player& p, const std::string& what) {
    p.Wait(kDungeon, 1.5);
    p.Idle(5);
    p.Play(what);
}

vx::TreasureInfo OpenGroupChest(Player& p, int group) {
    const vx::TreasureInfo chest = vx::GroupTreasure(group);
    if (chest.ContainerKind <= 0 || chest.Opened == -1) return chest;
    int facing = Here().facing;
    WalkTo(p, facing, {chest.ContainerColumn, chest.ContainerRow}, "the group's chest");
    if (testing::Test::HasFatalFailure()) return chest;
    p.Key(kDungeon, keys::kDigit4, keys::kAlt);
    p.Key(kDungeon, 'O');
    p.Idle(2);
    p.Play("the chest opened");
    EXPECT_EQ(vx::GroupTreasure(group).Opened, -1) << "the chest was opened";
    return chest;
}

namespace {

// The whole gold of a "Your share is N Gold!" line shown in the view; -1 when none is shown.
std::int64_t ShownShare() {
    const std::string prefix = "Your share is ";
    for (const auto& line : Player::CombatLines())
        if (line.rfind(prefix, 0) == 0) {
            std::string digits;
            for (char c : line.substr(prefix.size())) {
                if (c >= '0' && c <= '9')
                    digits += c;
                else if (c != ',')
                    break;
            }
            return digits.empty() ? -1 : std::stoll(digits);
        }
    return -1;
}

} // namespace

namespace {

constexpr int kMostRoundsOnTheWay = 30; // rounds fought against a group that holds the party

bool HeldByAGroup() {
    const int group = vx::Party().Member(0).CellGroup;
    return group > 0 && vx::monNumMonsters(group) > 0 && vx::GroupSlot(group, 0).Hostile == 1;
}

void FightOffTheGroupOnTheWay(Player& p) {
    const int group = vx::Party().Member(0).CellGroup;
    const std::vector<std::string> before = MemberNames();
    std::cout << "the party is held at " << Text(Here()) << " by group " << group << ": "
              << Joined(ListUnderTheView()) << "\n";
    for (int round = 0; round < kMostRoundsOnTheWay && vx::monNumMonsters(group) > 0; ++round) {
        if (LastLineSays("within attack range")) {
            Approach(p);
            p.Play("up to the group on the way");
        }
        OrderRound(p, 'F');
        PlayRound(p, "the group on the way, round " + std::to_string(round));
    }
    // A group that keeps out of reach need not be beaten: the walk goes on, and the next leg
    // fights it again if it still holds the party.
    if (vx::monNumMonsters(group) > 0)
        std::cout << "the group on the way keeps " << vx::monNumMonsters(group) << " after "
                  << kMostRoundsOnTheWay << " rounds at " << Text(Here()) << "; walking on\n";
    CarryTheFallen(p, before);
}

} // namespace

void FightTheGroupHere(Player& p) {
    const int group = vx::Party().Member(0).CellGroup;
    if (group > 0 && vx::monNumMonsters(group) > 0) FightOffTheGroupOnTheWay(p);
}

namespace {

bool Free(const vx::CharacterRecord& c) {
    return c.Conditions[kParalysed] == 0 && c.DeathState == 0 && c.Hits > 0;
}

// The arrow keys do nothing while the active member is paralysed: the player picks a member that
// can act, by its portrait, or waits for the paralysis to wear off when none can.
void ActiveMemberFree(Player& p) {
    auto& party = vx::Party();
    for (int second = 0; second < kMostSecondsHeld; ++second) {
        if (party.Member(party.ActiveCharacter).Conditions[kParalysed] == 0) return;
        for (int m = 0; m <= party.UpperBound(); ++m) {
            if (!Free(party.Member(m))) continue;
            const std::string name = vb::RTrim(party.Member(m).Name);
            p.Click(kMain, Player::Tip(name), name);
            p.Play(name + " leads the walk");
            return;
        }
        p.Idle(kTurnsASecond);
        p.Play("the party held");
    }
}

} // namespace

void WalkTo(Player& p, int& facing, const Cell& to, const std::string& what) {
    const auto there = [&to](const Spot& at) { return at.column == to.column && at.row == to.row; };
    for (int leg = 0; leg < kMostLegs && !there(Here()); ++leg) {
        ActiveMemberFree(p);
        if (leg > 0 && HeldByAGroup()) {
            FightOffTheGroupOnTheWay(p);
            if (testing::Test::HasFatalFailure()) return;
            // Walking up to a figure, or back to a body, may end where the walk was going.
            if (there(Here())) break;
        }
        // The fight walks the party up to the figures: the leg sets out from where it left it.
        const Spot at = Here();
        const std::size_t steps = Way(at.column, at.row, to.column, to.row, at.level).size();
        ASSERT_GT(steps, 0u) << "no way from " << Text(at) << " to " << what;
        std::vector<std::string> before = MembersAndCarried();
        // As many steps as the way is long, each from the cell the party stands in: the game
        // refuses a step while a group blocks the way or the active member is held, and a square
        // may turn or move the party, so the way read at the leg's start may not be where it is.
        for (std::size_t step = 0; step < steps && !there(Here()); ++step) {
            ActiveMemberFree(p);
            const Spot here = Here();
            const std::string way = Way(here.column, here.row, to.column, to.row, here.level);
            ASSERT_FALSE(way.empty()) << "no way from " << Text(here) << " to " << what;
            facing = here.facing;
            Walk(p, facing, way.substr(0, 1));
            p.Play("to " + what);
            // A member a group fells on the way lies in the cell the party stands in, and is
            // carried on from there.
            CarryTheFallen(p, before);
            if (testing::Test::HasFatalFailure()) return;
            before = MembersAndCarried();
        }
    }
    const Spot at = Here();
    ASSERT_TRUE(there(at)) << "after " << kMostLegs << " legs the party stands at " << Text(at) << ", not at "
                           << what << "; the view's last lines: " << Joined(Player::CombatLines());
}

void StageFight(Player& p) {
    auto& party = vx::Party();
    const int group = party.Member(0).CellGroup;
    ASSERT_GT(group, 0) << "the party stands in no group's area";
    ASSERT_GT(vx::monNumMonsters(group), 0) << "the group seen on the way is in the area";
    EXPECT_TRUE(ViewHas("An Encounter!"));
    // Refused: leaving the game while the group is near; no question is asked.
    p.Key(kDungeon, keys::kEscape);
    p.See("the exit refused", [] { return LogHas("Cannot exit while monsters are in the area!"); });
    p.Play("exit refused");
    EXPECT_TRUE(vx::Flags().InDungeon);
    std::vector<std::int64_t> goldBefore;
    for (int m = 0; m <= party.UpperBound(); ++m)
        goldBefore.push_back(party.Member(m).Gold);

    // Round by round: every member is given the fight order with F (Alt and the member's digit
    // make it the active one), the combat timer ticks the round, and the party walks up to the
    // figures when the view says none is in reach. The fight opens with a damage spell the
    // arcanist chooses in the spell pane, the others defending until it goes off (the front
    // fighter would kill the one rat in its reach first).
    // The party stands where it saw the group and defends; the user watches the view a second at
    // a time until the list under it names the group's figures.
    ASSERT_FALSE(ListUnderTheView().empty()) << "the list under the view names the group's sub-groups";
    const bool farAtFirst = !FiguresListed();
    if (farAtFirst) p.Shot("stage4_coming");
    OrderRound(p, 'D');
    p.Play("the party defends");
    int watched = 0;
    for (; watched < kMostWatched && !FiguresListed(); ++watched) {
        p.Wait(kDungeon, 1.0);
        p.Idle(kTurnsASecond);
        p.Play("watching for the group, second " + std::to_string(watched));
    }
    ASSERT_TRUE(FiguresListed()) << "after " << watched
                                 << " seconds the list under the view reads: " << Joined(ListUnderTheView());
    std::cout << "the group met " << (farAtFirst ? "came into sight after " : "was in sight at once, ")
              << watched << " seconds: " << Joined(ListUnderTheView()) << "\n";
    p.Shot("stage4_in_sight");
    Approach(p);
    p.Play("up to the group");
    p.Shot("stage4_met");
    constexpr int kCaster = 1; // Ysolde
    bool ordered = false, cast = false;
    std::int16_t pointsBefore = 0;
    int cost = 0;
    for (int round = 0; round < 40 && !ViewHas("Victory!"); ++round) {
        if (LastLineSays("within attack range")) {
            Approach(p);
            p.Play("up to the group");
        }
        const bool casting = ordered && !cast;
        OrderRound(p, casting || (round == 0 && !cast) ? 'D' : 'F', casting ? kCaster : -1);
        if (!ordered && round == 0) {
            p.Key(kDungeon, keys::kDigit1 + kCaster, keys::kAlt);
            p.Key(kDungeon, keys::kF10);
            p.Click(kMain, Player::Tip("Fire Spell Class"), "the fire class");
            p.Click(kMain, Player::Caption("Ember Dart"), "Ember Dart");
            p.Play("spell chosen");
            // The selected spell's line: name (guild/level/points).
            std::string line;
            for (const auto& c : Player::Captions(*Player::Window(kMain)))
                if (c.rfind("Ember Dart (", 0) == 0) line = c;
            ASSERT_FALSE(line.empty()) << "the selected spell's line";
            cost = std::stoi(line.substr(line.rfind('/') + 1));
            EXPECT_GT(cost, 0) << line;
            pointsBefore = party.Member(kCaster).SpellPoints;
            p.Click(kMain, Player::Tip("Click to cast selected spell"), "cast");
            p.Play("spell cast");
            EXPECT_GE(party.CombatActions[kCaster].Spell, 0)
                << "the spell is the arcanist's order for the round";
            ordered = true;
        }
        PlayRound(p, "round " + std::to_string(round));
        if (ordered && !cast && party.Member(kCaster).SpellPoints != pointsBefore) {
            cast = true;
            p.Shot("stage4_spell");
            // The spell stays the order and may go off again in a round that follows; each
            // cast is paid in full.
            const int spent = pointsBefore - party.Member(kCaster).SpellPoints;
            EXPECT_TRUE(spent > 0 && spent % cost == 0) << spent << " points spent, the spell costs " << cost;
            EXPECT_TRUE(ViewHas("\"Ysolde\" cast \"Ember Dart\"")) << "the cast in the view's combat text";
        }
    }
    ASSERT_TRUE(ViewHas("Victory!")) << vx::monNumMonsters(group) << " monsters left";
    EXPECT_EQ(vx::monNumMonsters(group), 0);
    EXPECT_TRUE(cast) << "a damage spell went off in the fight";
    p.Shot("stage4_victory");

    // The treasure: in a container it waits where the view shows it, and the thief opens it
    // with O; else it was shared at the victory.
    const vx::TreasureInfo chest = OpenGroupChest(p, group);
    if (chest.ContainerKind > 0 && chest.Opened != -1) {
        if (chest.TrapKind > 0) {
            EXPECT_TRUE(ViewHas("disarmed a '") || ViewHas("Opened Chest: "))
                << "the trap disarmed or set off";
        } else {
            EXPECT_TRUE(ViewHas("Opened Chest: Not Trapped!"));
        }
        p.Shot("stage4_chest");
    }
    const std::int64_t share = ShownShare();
    ASSERT_GE(share, 0) << "the share of the gold shown";
    // Whole shares to each member, the rest of the division to the first.
    for (int m = 0; m <= party.UpperBound(); ++m) {
        const std::int64_t gained =
            (party.Member(m).Gold - goldBefore[static_cast<std::size_t>(m)]) / vb::kCurrencyScale;
        if (m == 0)
            EXPECT_TRUE(gained >= share && gained < share + party.UpperBound() + 1)
                << gained << " of " << share;
        else
            EXPECT_EQ(gained, share) << vb::Trim(party.Member(m).Name);
    }
    ExpectNoErrorReport(p, "stage 4");
    PassTheDensDoor(p);
    ExpectNoErrorReport(p, "the dens' door");
}

void StageStairsDown(Player& p) {
    // Beyond the dens the stairwell drops the party onto the second level's stair, which leads
    // up north to the cell beyond the stairwell.
    int facing = Here().facing;
    // The pane selector brings the automap pane back, whose lines tell the place and level.
    p.Click(kMain, Player::Tip("Automap"), "the automap pane");
    WalkTo(p, facing, {16, 9}, "the stairwell");
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Here(), (Spot{16, 9, 1, facing}));
    Walk(p, facing, "S");
    p.Play("down the stairwell");
    EXPECT_EQ(Here(), (Spot{16, 8, 2, South}));
    p.See("the automap pane's level", [] { return AutomapSays("Level 2"); });
    p.See("the automap pane's place", [] { return AutomapSays("At 16,8,2"); });
    p.Play("level 2 seen");
    p.Shot("stage3_level2");
    ExpectNoErrorReport(p, "down the stairwell");
}

void StageStairsAndBack(Player& p) {
    // From wherever the party stands on the second level, back to its stair and up.
    ASSERT_EQ(Here().level, 2) << "the party is on the second level";
    int facing = Here().facing;
    p.Click(kMain, Player::Tip("Automap"), "the automap pane");
    WalkTo(p, facing, {16, 8}, "the stair");
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(Here(), (Spot{16, 8, 2, facing}));
    Walk(p, facing, "N");
    p.See("the automap pane's place", [] { return AutomapSays("At 16,9,1 (North)"); });
    p.Play("up the stair");
    EXPECT_EQ(Here(), (Spot{16, 9, 1, North})) << "the stair leads up to the cell beyond the stairwell";
    p.Shot("stage3_level1_again");

    // Back to the entry's stair: walked onto facing south, its way, from the cell north of it, it
    // takes the party up to the city.
    ASSERT_EQ(Way(1, 2, 1, 1), "S");
    WalkTo(p, facing, {1, 2}, "the cell north of the entry's stair");
    if (testing::Test::HasFatalFailure()) return;
    Walk(p, facing, "S");
    p.Play("to the city");
    EXPECT_FALSE(vx::Flags().InDungeon);
    EXPECT_EQ(vx::Party().Member(0).MazeLevel, 0);
    ASSERT_NE(Player::Window(kCity), nullptr) << "the city";
    RaiseTheFallen(p);
    if (testing::Test::HasFatalFailure()) return;
    for (int m = 0; m <= vx::Party().UpperBound(); ++m)
        EXPECT_EQ(vx::Party().Member(m).DeathState, 0) << vb::Trim(vx::Party().Member(m).Name);
    p.Shot("stage3_city");
    ExpectNoErrorReport(p, "back in the city");
}

} // namespace vxui
