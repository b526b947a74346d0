// A small scene for the monster figures, containers and lists: the monster tests' tables,
// a recording view, object kinds with container and figure definitions, the textures the
// overlays name, floors on every cell, and helpers to lay out a group's area.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/monster_view.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/client/monsters/monster_view_fixture.hpp"

namespace monstertest {

// Object kinds of the scene: a walking figure and a swimming figure (fifth install value
// 1 and 0), a staircase and a blocking rock.
inline constexpr int kWalkerKind = 20, kSwimmerKind = 21, kStairKind = 22, kRockKind = 23;
// Textures: numbers equal to their rows.
inline constexpr int kInvisTexture = 1, kSelectTexture = 2, kWarTexture = 3, kPeaceTexture = 4;
inline constexpr int kWalkerTexture = 5, kSwimmerTexture = 6;
// Wall kinds used as floors: plain, with the first flag, the third, both.
inline constexpr int kPlainFloor = 1, kFlag1Floor = 2, kFlag3Floor = 3, kBothFlagsFloor = 4;

using Cell = std::tuple<int, int, int>; // column, row, level

class MonsterSceneTest : public MonsterViewTest {
  protected:
    void SetUp() override {
        MonsterViewTest::SetUp();
        std::vector<vx::ObjectKind> kinds(50);
        for (std::size_t i = 0; i < kinds.size(); ++i)
            kinds[i] = mazetest::Kind("K" + std::to_string(i + 1));
        kinds[kWalkerKind - 1].defArg5 = 1;
        kinds[kWalkerKind - 1].scale = 0; // corrected to 1 on first use
        kinds[kSwimmerKind - 1].defArg5 = 0;
        kinds[kSwimmerKind - 1].scale = 2;
        kinds[kStairKind - 1].classValue = 1;
        kinds[kRockKind - 1].blocking = 1;
        mazetest::SetObjectKinds(kinds);
        auto& textures = vx::Maze().textures;
        textures.textures.assign(7, vx::Texture{});
        const char* ids[] = {"", "INVIS", "GRPSEL", "WAR", "PEACE", "FIGA", "FIGW"};
        for (std::size_t i = 0; i < textures.textures.size(); ++i) {
            textures.textures[i].number = static_cast<std::int16_t>(i);
            textures.textures[i].stringId = ids[i];
        }
        textures.textures[kWalkerTexture].figureObjectKind = kWalkerKind;
        textures.textures[kSwimmerTexture].figureObjectKind = kSwimmerKind;
        textures.wallKinds.assign(5, vx::WallKind{});
        textures.wallKinds[kFlag1Floor].door = 1;
        textures.wallKinds[kFlag3Floor].walkThrough = 1;
        textures.wallKinds[kBothFlagsFloor].door = 1;
        textures.wallKinds[kBothFlagsFloor].walkThrough = 1;
        for (int column = 1; column <= 4; ++column)
            for (int row = 1; row <= 4; ++row)
                SetFloor({column, row, 1}, kPlainFloor);
        auto& leader = Leader();
        leader.MazeX = 1;
        leader.MazeZ = 1;
        leader.MazeLevel = 1;
        leader.CellGroup = 1;
    }

  public:
    // Scene helpers, also for test tables outside the fixture.
    static std::int16_t CellNumber(const Cell& c) {
        return vx::QVCurrentPosition(static_cast<std::int16_t>(std::get<0>(c)),
                                     static_cast<std::int16_t>(std::get<1>(c)),
                                     static_cast<std::int16_t>(std::get<2>(c)));
    }
    static void SetFloor(const Cell& c, std::int16_t floor) {
        const auto index = vx::QVCurrentDataPosition(static_cast<std::int16_t>(std::get<0>(c)),
                                                     static_cast<std::int16_t>(std::get<1>(c)),
                                                     static_cast<std::int16_t>(std::get<2>(c)));
        vx::Maze().dungeon.cells.at(static_cast<std::size_t>(index)).words[vx::WordFloor] = floor;
    }
    static void AddModifier(const Cell& c, std::int16_t kind) {
        vx::CellModifier m;
        m.kind = kind;
        vx::AddModifier(static_cast<std::int16_t>(std::get<2>(c)), m, CellNumber(c));
    }
    static void AddObject(const Cell& c, std::int16_t kind) {
        vx::MazeObject o;
        o.kind = kind;
        vx::AddObject(static_cast<std::int16_t>(std::get<2>(c)), o, CellNumber(c));
    }
    // The group's area: these cells in this order (each group's block appended).
    static void SetGroupCells(int group, const std::vector<Cell>& cells) {
        auto& dungeon = vx::Maze().dungeon;
        dungeon.groupCellIndex.resize(vx::Groups().TreasureInfoTable.size());
        auto& range = dungeon.groupCellIndex.at(static_cast<std::size_t>(group));
        range.first = static_cast<std::int32_t>(dungeon.groupCells.size());
        range.count = static_cast<std::int16_t>(cells.size());
        for (const auto& [column, row, level] : cells)
            dungeon.groupCells.push_back({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                          static_cast<std::int16_t>(level)});
    }
    // A kind drawn with the walking (or swimming) figure.
    static int AddFigureKind(const std::string& name, std::int16_t id, float power, bool swimmer = false) {
        vx::MonsterRecord k = Kind(name, id);
        k.Figure = static_cast<std::int16_t>(swimmer ? kSwimmerTexture : kWalkerTexture);
        k.Power = power;
        return AddKind(k);
    }
    // The handles of a sub-group's chain, head first.
    static std::vector<std::int32_t> Chain(int group, int sub) {
        std::vector<std::int32_t> handles;
        const auto& list = vx::Maze().groupMonsterObjects.at(static_cast<std::size_t>(group));
        for (std::int32_t e = list.first[sub]; e >= 0;
             e = vx::Maze().monsterObjects.at(static_cast<std::size_t>(e)).next)
            handles.push_back(vx::Maze().monsterObjects.at(static_cast<std::size_t>(e)).handle);
        return handles;
    }
};

} // namespace monstertest
