// Stages 3 (its rest) and 4 of the play through the windows: the party walks by the arrows
// through a door, down a stair and up again and once by the view's mouse zones; then it fights
// the group met on its way with the fight key, shares the gold, opens the chest, and walks back
// to the city.
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/key_commands.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace vxui {

namespace keys = vx::screens::keys;

namespace {

const std::string kMain = "frmMain";

enum Facing { North = 1, East = 2, South = 3, West = 4 };

struct Spot {
    int column, row, level, facing;
    bool operator==(const Spot&) const = default;
};

Spot Here() {
    const auto& leader = vx::Party().Member(0);
    return {leader.MazeX, leader.MazeZ, leader.MazeLevel, leader.Facing};
}

std::string Text(const Spot& s) {
    return "(" + std::to_string(s.column) + "," + std::to_string(s.row) + ") level " + std::to_string(s.level) +
           " facing " + std::to_string(s.facing);
}

// A line of the view's combat text holds `text`.
bool ViewHas(const std::string& text) {
    const auto lines = Player::CombatLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void Dump(const std::string& what) {
    const auto& leader = vx::Party().Member(0);
    const int g = leader.CellGroup;
    std::cerr << "FIGHT " << what << ": " << Text(Here()) << " group " << g << " monsters " << vx::monNumMonsters();
    if (g > 0) std::cerr << " kind " << vx::GroupSlot(g, 0).KindIndex << " hostile " << vx::GroupSlot(g, 0).Hostile;
    std::cerr << "\n";
    for (int m = 0; m <= vx::Party().UpperBound(); ++m)
        std::cerr << "   member " << m << " hits " << vx::Party().Member(m).Hits << " sp " << vx::Party().Member(m).SpellPoints
                  << " gold " << vx::Party().Member(m).Gold << " order " << vx::Party().CombatActions[m].Action << "/"
                  << vx::Party().CombatActions[m].Spell << "\n";
    const auto lines = Player::LogLines();
    for (std::size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
        std::cerr << "   log: " << lines[i] << "\n";
    for (const auto& l : Player::CombatLines())
        std::cerr << "   view: " << l << "\n";
    if (auto* d = Player::Window(kDungeon))
        for (const auto& c : Player::Captions(*d))
            if (!c.empty()) std::cerr << "   dungeon: " << c << "\n";
}

// The first level as the player drew it, north at the top: '|' and '-' walls, 'D' a door, 'S'
// a secret door (not taken), letters the special squares ('c' leads to the city).
constexpr std::array<const char*, 33> kFirstLevel = {
    "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+", "|       |         |       |     |", "+ +D+-+-+ +-+-+-+ + +-+-+ + +-+ +",
    "|         |       | |   |     | |", "+ +-+-+-+-+ + +-+-+ + + +-+-+-+ +", "|   |     | | |   | |     |     |",
    "+-+ + + +-+ + + + + +-+ +-+ +-+ +", "| |   | |   | | | |  w|   | |   |", "+ +-+-+ + +-+ + + +-+ +-+ + +-+-+",
    "| |   | | |   | |   |   | |     |", "+ + + + + +-+-+ + +-+-+ + + + + +", "| | |   |     D |       | |   | |",
    "+ + +-+ +-+-+ + +-+ +-+-+ +-+-+ +", "| | |       | | |       |     | |", "+ + + +-+-+ + + +-+-+ + +-+ +-+ +",
    "| |   |   |c| | |     |   | |   |", "+ + +-+ + +-+ + + +-+-+-+ + + + +", "| | |   |   |  h  |         | | |",
    "+ + + +-+-+ + +-+S+ +-+-+-+-+ +-+", "| | |     |   |       |     |   |", "+ + +-+-+ +-+ + +-+-+-+ +-+ + + +",
    "| |     |   | |   |     |   | | |", "+ + +-+-+-+ + + +-+ +-+-+ +-+-+ +", "|   |         | |   |     |     |",
    "+-+-+ +-+-+-+ + + +-+ +-+-+ +-+ +", "|     |   S   | |   |     D   | |", "+ +-+-+ +-+-+-+-+-+ +-+-+ + + +-+",
    "| |   | |        w| D | | | |   |", "+ +-+ + + + +-+-+ +-+ + + + +-+ +", "| | | | | |     | |   | | D   | |",
    "+ + + + +-+ + + + + +-+ +-+-+ + +", "|   |       | |     |           |", "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+"};
constexpr int kSize = 16;

char MapAt(int column, int row, int dx, int dy) {
    // Cell (column, row) sits at line 2 * (16 - row) + 1, character 2 * column - 1.
    return kFirstLevel[static_cast<std::size_t>(2 * (kSize - row) + 1 - dy)][static_cast<std::size_t>(2 * column - 1 + dx)];
}

// The sides (N, E, S, W) of the shortest way on the first level between two cells through open
// sides and doors, never over the stairwell down nor onto the square that leads to the city.
std::string Way(int fromColumn, int fromRow, int toColumn, int toRow) {
    constexpr std::array<std::array<int, 2>, 4> step{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    const std::string names = "NESW";
    std::map<std::pair<int, int>, std::pair<int, int>> from;
    std::deque<std::pair<int, int>> queue{{fromColumn, fromRow}};
    from[{fromColumn, fromRow}] = {0, 0};
    while (!queue.empty()) {
        const auto [c, r] = queue.front();
        queue.pop_front();
        if (c == toColumn && r == toRow) break;
        for (std::size_t s = 0; s < 4; ++s) {
            const int nc = c + step[s][0], nr = r + step[s][1];
            const char wall = MapAt(c, r, step[s][0], step[s][1]);
            if (wall != ' ' && wall != 'D') continue;
            if (nc < 1 || nr < 1 || nc > kSize || nr > kSize || from.count({nc, nr})) continue;
            const bool stairwell = nc == 16 && nr == 8;
            if ((stairwell || MapAt(nc, nr, 0, 0) == 'c') && !(nc == toColumn && nr == toRow)) continue;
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
            if (pc + step[s][0] == at.first && pr + step[s][1] == at.second) sides.insert(sides.begin(), names[s]);
        at = it->second;
    }
    return sides;
}

// The arrows that take the party along a way read off the map: each letter a side to go
// (N, E, S, W); the party turns to it by the left, right or back arrow and steps with the up
// arrow. `facing` is where the party faces when the keys begin, and after them.
void Walk(Player& p, int& facing, const std::string& sides) {
    for (const char side : sides) {
        const int wanted = side == 'N' ? North : side == 'E' ? East : side == 'S' ? South : West;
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
        p.Key(kDungeon, keys::kUp);
    }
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
    p.Shot("stage3_mouse_step");
    facing = Here().facing;
    Dump("mouse");

    // North and east into the warren, north into the dens to their door.
    Walk(p, facing, Way(1, 1, 7, 11));
    p.Play("to the door");
    Dump("to the door");
    p.Shot("stage3_door_closed");
    Walk(p, facing, "E");
    p.Play("through the door");
    Dump("through the door");
    p.Shot("stage3_door_passed");
    ExpectNoErrorReport(p, "stage 3");
}

void StageFight(Player& p) {
    Dump("fight");
    for (int round = 0; round < 40 && !ViewHas("Victory!"); ++round) {
        for (int m = 0; m <= vx::Party().UpperBound(); ++m) {
            p.Key(kDungeon, keys::kDigit1 + m, keys::kAlt);
            p.Key(kDungeon, 'F');
        }
        p.Wait(kDungeon, 1.5);
        p.Idle(20);
        p.Play("round " + std::to_string(round));
        Dump("round " + std::to_string(round));
        p.Shot("fight_round" + std::to_string(round));
    }
}

void StageStairsAndBack(Player& p) {
    int facing = Here().facing;
    Walk(p, facing, Way(8, 11, 16, 9));
    p.Play("to the stairwell");
    Dump("before the stairwell");
    Walk(p, facing, "S");
    p.Play("down the stairwell");
    Dump("down");
    p.Shot("stage3_level2");
    Walk(p, facing, "N");
    p.Play("up the stair");
    Dump("up");
    p.Shot("stage3_level1_again");
}

} // namespace vxui
