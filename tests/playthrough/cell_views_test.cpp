// The views from the first level's cells that hold a model the party stands in or beside: every
// stair cell and every cell beside one, and every cell of a group's chest, facing each way, show
// the maze (walls, floor, ceiling, the model), never one texture over the whole view as when the
// eye stands inside a wall or a model.
#include "client/maze/dungeon_file.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/party_state.hpp"
#include "tests/playthrough/play_world.hpp"
#include "tests/support/picture_changes.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A view made of two faces or more reads at most about 0.45 here (a wall half a cell ahead, its
// mortar and the floor's strip); an eye inside a wall or a model reads 0.88 and more.
constexpr double kMostOneColour = 0.75;

using Cell = std::pair<int, int>; // column, row

int Level() {
    return vx::Party().Member(0).MazeLevel;
}

// The cells of the party's level holding stairs (up or down) and the open cells beside them.
std::set<Cell> StairCellsAndTheirNeighbours() {
    const auto& level = vx::LevelAt(Level());
    const auto& kinds = vx::Maze().objectKinds.kinds;
    std::set<Cell> cells;
    for (int column = 1; column <= level.columns; ++column)
        for (int row = 1; row <= level.rows; ++row) {
            std::vector<vx::MazeObject> objects;
            std::vector<std::int32_t> ids;
            vx::GetObjects(static_cast<std::int16_t>(Level()), objects, ids,
                           vx::QVCurrentPosition(static_cast<std::int16_t>(column),
                                                 static_cast<std::int16_t>(row),
                                                 static_cast<std::int16_t>(Level())));
            bool stairs = false;
            for (const auto& o : objects)
                stairs = stairs || (o.kind > 0 && static_cast<std::size_t>(o.kind) < kinds.size() &&
                                    (kinds[static_cast<std::size_t>(o.kind)].classValue == 1 ||
                                     kinds[static_cast<std::size_t>(o.kind)].classValue == 2));
            if (!stairs) continue;
            cells.insert({column, row});
            const auto& cell = vx::CellAt(column, row, Level());
            for (int side = 1; side <= 4; ++side) {
                const vx::SideInfo* s = vx::Side(side);
                const int nc = column + s->dColumn, nr = row + s->dRow;
                if (nc < 1 || nr < 1 || nc > level.columns || nr > level.rows) continue;
                if (cell.words[static_cast<std::size_t>(s->wallWord)] == 0) cells.insert({nc, nr});
            }
        }
    return cells;
}

// The cells of the party's level where a group's chest or box stands.
std::set<Cell> ChestCells() {
    std::set<Cell> cells;
    for (const auto& t : vx::Groups().TreasureInfoTable)
        if (t.ContainerKind > 0 && t.ContainerLevel == Level())
            cells.insert({t.ContainerColumn, t.ContainerRow});
    return cells;
}

void ExpectEveryWayShowsTheMaze(vxplay::PlayWorld& world, const std::set<Cell>& cells,
                                const std::string& what) {
    for (const auto& [column, row] : cells) {
        if (!world.WalkTo(column, row)) {
            ADD_FAILURE() << what << " " << column << "," << row << " not reached";
            continue;
        }
        for (int facing = 1; facing <= 4; ++facing) {
            world.Face(facing);
            const std::string name = what + "_" + std::to_string(column) + "_" + std::to_string(row) + "_" +
                                     std::to_string(facing);
            world.Shot(name);
            EXPECT_LT(vxtest::LargestColourShare(world.LastShot()), kMostOneColour)
                << name << ": one face covers the view";
        }
    }
}

TEST(CellViews, EveryWayFromTheStairAndChestCellsOfTheFirstLevelShowsTheMaze) {
    vxplay::PlayWorld world;
    auto party = vxplay::DefaultParty();
    party.resize(2);
    ASSERT_TRUE(world.Start() && world.CreateParty(party) && world.EnterDungeon())
        << testing::PrintToString(world.Errors());
    ASSERT_EQ(Level(), 1);
    const std::set<Cell> stairs = StairCellsAndTheirNeighbours();
    ASSERT_TRUE(stairs.count({1, 1})) << "the entry stair";
    const std::set<Cell> chests = ChestCells();
    ASSERT_FALSE(chests.empty()) << "the first level's groups keep chests";
    ExpectEveryWayShowsTheMaze(world, stairs, "stair");
    ExpectEveryWayShowsTheMaze(world, chests, "chest");
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
