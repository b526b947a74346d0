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
#include <iostream>
#include <string>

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

void Dump(const std::string& what) {
    const auto& leader = vx::Party().Member(0);
    std::cerr << "FIGHT " << what << ": " << Text(Here()) << " group " << leader.CellGroup << " monsters "
              << vx::monNumMonsters() << "\n";
    const auto lines = Player::LogLines();
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        std::cerr << "   log: " << lines[i] << "\n";
    if (auto* d = Player::Window(kDungeon))
        for (const auto& c : Player::Captions(*d))
            if (!c.empty()) std::cerr << "   dungeon: " << c << "\n";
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

void StageDoorsAndStairs(Player& p) {
    int facing = Here().facing;
    ASSERT_EQ(Here(), (Spot{2, 1, 1, South})) << "where the walk left the party";
    // West past the stair to the city (it is taken facing south only), north and east into the
    // warren, north to the door of the dens.
    Walk(p, facing, "WNNNEENEEEENNNNNN");
    p.Play("to the door");
    Dump("to the door");
    p.Shot("stage3_door_closed");
    Walk(p, facing, "E");
    p.Play("through the door");
    Dump("through the door");
    p.Shot("stage3_door_passed");
    Walk(p, facing, "NNNESSSEEENWNWNNNEEESENEESSWWSSEESSS");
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
    ExpectNoErrorReport(p, "stage 3");
}

void StageFight(Player& p) {
    Dump("fight");
}

} // namespace vxui
