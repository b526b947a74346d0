// The encounters of the default system's first levels as a player meets them: the party walks
// into each monster area it can reach and stands still there, attacking a peaceful group with F;
// the group's figures come into the party's sight and within its reach within a bounded number
// of combat rounds.
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/party_state.hpp"
#include "tests/playthrough/play_world.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The rounds a hostile group may take to come to the party (a round is a second of play).
constexpr int kRounds = 20;

vx::PartyState& P() {
    return vx::Party();
}

struct Area {
    int group = 0, column = 0, row = 0, steps = 0;
};

// For every monster area of the party's level, its nearest cell reached through open sides and
// doors (no secret doors), nearest area first (open floors, which drop the party a level, are not stood on).
std::vector<Area> AreasOfTheLevel() {
    const auto& c = P().Member(0);
    const auto& level = vx::LevelAt(c.MazeLevel);
    std::map<std::pair<int, int>, int> steps;
    std::map<int, Area> first;
    std::vector<int> order;
    std::deque<std::pair<int, int>> queue{{c.MazeX, c.MazeZ}};
    steps[{c.MazeX, c.MazeZ}] = 0;
    while (!queue.empty()) {
        const auto [column, row] = queue.front();
        queue.pop_front();
        const auto& cell = vx::CellAt(column, row, c.MazeLevel);
        const int group = cell.words[vx::WordGroup];
        const bool openFloor = vx::PassableWord(cell.words[vx::WordFloor], true);
        if (openFloor) continue;
        if (group > 0 && !first.count(group)) {
            first[group] = Area{group, column, row, steps[{column, row}]};
            order.push_back(group);
        }
        for (int side = 1; side <= 4; ++side) {
            const vx::SideInfo* s = vx::Side(side);
            const int nc = column + s->dColumn, nr = row + s->dRow;
            if (nc < 1 || nr < 1 || nc > level.columns || nr > level.rows) continue;
            const std::int16_t word = cell.words[static_cast<std::size_t>(s->wallWord)];
            if (word < 0 || !vx::PassableWord(word, true) || vx::CellAt(nc, nr, c.MazeLevel).rock != 0 ||
                steps.count({nc, nr}))
                continue;
            steps[{nc, nr}] = steps[{column, row}] + 1;
            queue.emplace_back(nc, nr);
        }
    }
    std::vector<Area> areas;
    for (int group : order)
        areas.push_back(first[group]);
    return areas;
}

bool Hostile(int group) {
    return vx::GroupSlot(group, 0).Hostile == 1;
}

// The figures of the party's group that the party sees.
int InSight() {
    int seen = 0;
    for (int sub = 0; sub < 4; ++sub)
        seen += vx::monGetNumMonstersInSight(sub);
    return seen;
}

TEST(EncounterTable, GroupsOfTheFirstLevelComeIntoSightAndReachWithinTheRounds) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.Start() && world.CreateParty() && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    const std::vector<Area> areas = AreasOfTheLevel();
    ASSERT_GE(areas.size(), 3u) << "the first level has monster areas";
    int met = 0;
    std::ostringstream table;
    for (const Area& area : areas) {
        SCOPED_TRACE("group " + std::to_string(area.group) + " at " + std::to_string(area.column) + "," +
                     std::to_string(area.row));
        if (P().Member(0).DeathState != 0) break;
        if (!world.WalkTo(area.column, area.row) || P().Member(0).CellGroup != area.group) {
            table << area.group << ": not reached\n";
            continue;
        }
        const int group = area.group;
        if (vx::monNumMonsters(group) <= 0) {
            table << group << ": no monsters\n";
            continue;
        }
        // A peaceful group is attacked as the player does, with F.
        const bool peaceful = !Hostile(group);
        if (peaceful) world.Press('F');
        ASSERT_TRUE(Hostile(group));
        ++met;
        int sightRound = -1, reachRound = -1;
        for (int round = 0; round <= kRounds && reachRound < 0; ++round) {
            if (sightRound < 0 && InSight() > 0) sightRound = round;
            if (vx::monGetNearestMonsterGroup(group) >= 0) reachRound = round;
            if (reachRound < 0) world.Tick(1.0);
        }
        table << group << ": " << vx::monNumMonsters(group) << " monsters" << (peaceful ? " (attacked)" : "")
              << ", seen in round " << sightRound << ", in reach in round " << reachRound << "\n";
        EXPECT_GE(sightRound, 0) << "no figure of the group came into sight";
        EXPECT_GE(reachRound, 0) << "no figure of the group came within reach";
        world.Shot("encounter_group_" + std::to_string(group));
    }
    std::cout << table.str();
    EXPECT_GE(met, 2) << "hostile groups met on the first level\n" << table.str();
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
