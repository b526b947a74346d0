// The views from the first level's cells that hold a model the party stands in or beside: every
// stair cell and every cell beside one, and every cell of a group's chest, facing each way, show
// the maze (walls, floor, ceiling and the model), never one texture over the whole view as when
// the eye stands inside a wall or a model; the chests also with their lids open.
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/party_state.hpp"
#include "client/startup/renderer_library.hpp"
#include "tests/playthrough/play_world.hpp"
#include "tests/support/picture_changes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A view made of two faces or more reads at most about 0.45 here (a wall half a cell ahead, its
// mortar and the floor's strip); an eye inside a wall reads 0.88 and more.
constexpr double kMostOneColour = 0.75;
// The share of the view a model of the cells may cover: less than most of it.
constexpr double kMostModelShare = 0.5;

using Cell = std::pair<int, int>; // column, row

int Level() {
    return vx::Party().Member(0).MazeLevel;
}

struct Places {
    std::vector<Cell> cells;
    std::vector<std::int32_t> models; // the view's objects of the stairs or chests
    std::vector<int> groups;          // the groups whose chests these are
};

// The cells of the party's level holding stairs (up or down), each followed by the open cells
// beside it, east and west before north and south: walked onto facing its way, a stair takes the
// party off the level, so its cell is stood on first, from where the party came down.
Places StairCellsAndTheirNeighbours() {
    const auto& level = vx::LevelAt(Level());
    const auto& kinds = vx::Maze().objectKinds.kinds;
    Places places;
    const auto add = [&](const Cell& c) {
        if (std::find(places.cells.begin(), places.cells.end(), c) == places.cells.end())
            places.cells.push_back(c);
    };
    for (int column = 1; column <= level.columns; ++column)
        for (int row = 1; row <= level.rows; ++row) {
            std::vector<vx::MazeObject> objects;
            std::vector<std::int32_t> ids;
            vx::GetObjects(static_cast<std::int16_t>(Level()), objects, ids,
                           vx::QVCurrentPosition(static_cast<std::int16_t>(column),
                                                 static_cast<std::int16_t>(row),
                                                 static_cast<std::int16_t>(Level())));
            bool stairs = false;
            for (const auto& o : objects) {
                const bool stair = o.kind > 0 && static_cast<std::size_t>(o.kind) < kinds.size() &&
                                   (kinds[static_cast<std::size_t>(o.kind)].classValue == 1 ||
                                    kinds[static_cast<std::size_t>(o.kind)].classValue == 2);
                if (stair) places.models.push_back(o.handle);
                stairs = stairs || stair;
            }
            if (!stairs) continue;
            add({column, row});
            const auto& cell = vx::CellAt(column, row, Level());
            for (int side : {2, 4, 1, 3}) {
                const vx::SideInfo* s = vx::Side(side);
                const int nc = column + s->dColumn, nr = row + s->dRow;
                if (nc < 1 || nr < 1 || nc > level.columns || nr > level.rows) continue;
                if (cell.words[static_cast<std::size_t>(s->wallWord)] == 0) add({nc, nr});
            }
        }
    return places;
}

// The cells of the party's level where a group's chest stands, each group of the level generated
// by the rules; a group whose treasure came without a container is given a chest, placed as the
// rules place one.
Places ChestCells() {
    const auto& level = vx::LevelAt(Level());
    std::set<int> groups;
    for (int column = 1; column <= level.columns; ++column)
        for (int row = 1; row <= level.rows; ++row)
            if (const int g = vx::CellAt(column, row, Level()).words[vx::WordGroup]; g > 0) groups.insert(g);
    Places places;
    for (const int g : groups) {
        EXPECT_TRUE(vx::monGenerateMonsters(g)) << "group " << g;
        vx::TreasureInfo& t = vx::GroupTreasure(g);
        if (t.ContainerKind == 0) {
            t.ContainerKind = 2;
            vx::QVAddChestToMaze(Level(), g, t);
        }
        if (t.ContainerLevel != Level()) continue;
        places.cells.push_back({t.ContainerColumn, t.ContainerRow});
        places.models.push_back(vx::Groups().ChestObjects.at(static_cast<std::size_t>(g)));
        places.groups.push_back(g);
    }
    return places;
}

// The share of the view the models cover: the view with them drawn in one bright texture against
// the view without them, the view's time held.
double ModelShare(vxplay::PlayWorld& world, const std::vector<std::int32_t>& models,
                  const std::string& name) {
    auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride"));
    if (fps == nullptr) return 1;
    auto& objects = vx::Service<vx::RendererObjectExports>();
    const int bright = vx::GetTextureKindFromStringID("LAVA");
    fps(1e9f);
    for (const std::int32_t model : models)
        objects.VXVSetObjectTextureOverride(model, bright);
    vxplay::SteadyLight();
    world.Redraw(name + "_models");
    const forms::Picture with = world.LastShot();
    for (const std::int32_t model : models)
        objects.VXVSetObjectScale(static_cast<std::uint32_t>(model), 0.0001f);
    vxplay::SteadyLight();
    world.Redraw(name + "_without_models");
    for (const std::int32_t model : models) {
        objects.VXVSetObjectScale(static_cast<std::uint32_t>(model), 1.0f);
        objects.VXVSetObjectTextureOverride(model, -1);
    }
    fps(4.0f);
    return vxtest::ChangedShare(with, world.LastShot(), 0, 0, 1, 1);
}

void ExpectEveryWayShowsTheMaze(vxplay::PlayWorld& world, const Places& places, const std::string& what) {
    for (const auto& [column, row] : places.cells) {
        if (!world.WalkTo(column, row)) {
            ADD_FAILURE() << what << " " << column << "," << row << " not reached";
            continue;
        }
        for (int facing = 1; facing <= 4; ++facing) {
            world.Face(facing);
            const std::string name = what + "_" + std::to_string(column) + "_" + std::to_string(row) + "_" +
                                     std::to_string(facing);
            vxplay::SteadyLight();
            world.Shot(name);
            EXPECT_LT(vxtest::LargestColourShare(world.LastShot()), kMostOneColour)
                << name << ": one face covers the view";
            EXPECT_LT(ModelShare(world, places.models, name), kMostModelShare)
                << name << ": the model covers the view";
        }
    }
}

TEST(CellViews, EveryWayFromTheStairAndChestCellsOfTheFirstLevelShowsTheMaze) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.EnterTheDungeonWithANewParty(2)) << testing::PrintToString(world.Errors());
    ASSERT_EQ(Level(), 1);
    const Places stairs = StairCellsAndTheirNeighbours();
    ASSERT_FALSE(stairs.cells.empty());
    ASSERT_EQ(stairs.cells.front(), Cell(1, 1)) << "the entry stair";
    const Places chests = ChestCells();
    ASSERT_FALSE(chests.cells.empty()) << "the first level's groups keep chests";
    ExpectEveryWayShowsTheMaze(world, stairs, "stair");
    ExpectEveryWayShowsTheMaze(world, chests, "chest");
    // Opened, as after a won fight: the lid thrown back stays out of the eye's way too.
    for (const int g : chests.groups)
        EXPECT_TRUE(vx::QVOpenChest(g)) << "group " << g;
    world.Tick(2.0);
    ExpectEveryWayShowsTheMaze(world, chests, "chest_open");
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
