/*
 * Puts a sub-group's figures into the maze view, takes them out again and gives the reach of an
 * attack. Creation first has the placement work out one position per figure, then adds a maze
 * entry and a renderer object for each. Placement and scaling both draw from vb::Rnd under one
 * seed when connected, so the number and order of draws must stay alike on every client. Errors
 * are reported here, and the create and placement calls then return false.
 */
#include "client/monsters/monster_figures.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <utility>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORMonsters";
constexpr float kDefaultPower = 0.27f;

// A negative or too large index raises the VB subscript error instead of reading outside the
// table.
template <class T> T& At(std::vector<T>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// Draws an index 0 .. size - 1 as Int(Rnd x size).
std::size_t DrawCell(std::size_t size) {
    // `size` must be at least 1. With 4 cells a draw of 0.6 gives floor(2.4) = 2.
    const float drawn = vb::Rnd() * static_cast<float>(size);
    return std::min(static_cast<std::size_t>(std::floor(drawn)), size - 1);
}

// Connected, the group's seed before its figures are placed and shaped and the clock after,
// on every way out, so that no later draw of this client follows the seed.
class GroupSeed {
  public:
    // The flag is kept from the start, so the destructor undoes just what was done here even if
    // the connection changes meanwhile. If `At` raises, nothing was seeded and the destructor does
    // not run.
    explicit GroupSeed(int group) : seeded_(Flags().Connected) {
        if (seeded_) vb::SeedRandom(At(Groups().GroupSeeds, group));
    }
    ~GroupSeed() {
        if (seeded_) vb::RandomizeFromClock();
    }
    GroupSeed(const GroupSeed&) = delete;
    GroupSeed& operator=(const GroupSeed&) = delete;

  private:
    bool seeded_;
};

// Steps from the party's cell to each cell of its level through open sides and doors; -1 where no
// way leads. Indexed column - 1 + columns x (row - 1).
std::vector<int> StepsFromTheParty(const CharacterRecord& leader, const DungeonLevel& level) {
    // The leader must stand inside the level, as its cell is indexed without a check. With 10
    // columns, column 3 of row 2 is index 12.
    std::vector<int> steps(static_cast<std::size_t>(level.columns * level.rows), -1);
    const auto index = [&](int column, int row) {
        return static_cast<std::size_t>(column - 1 + level.columns * (row - 1));
    };
    std::deque<std::pair<int, int>> queue{{leader.MazeX, leader.MazeZ}};
    steps[index(leader.MazeX, leader.MazeZ)] = 0;
    // The queue is first in, first out, so a cell is first reached by a shortest way. Its count is
    // set when it is queued, which keeps it from entering twice and ends the search on loops.
    while (!queue.empty()) {
        const auto [column, row] = queue.front();
        queue.pop_front();
        const DungeonCell& cell = CellAt(column, row, leader.MazeLevel);
        for (int side = 1; side <= 4; ++side) {
            const SideInfo* s = Side(side);
            const int nc = column + s->dColumn, nr = row + s->dRow;
            if (nc < 1 || nr < 1 || nc > level.columns || nr > level.rows || steps[index(nc, nr)] >= 0)
                continue;
            if (!PassableWord(cell.words[static_cast<std::size_t>(s->wallWord)], true)) continue;
            steps[index(nc, nr)] = steps[index(column, row)] + 1;
            queue.emplace_back(nc, nr);
        }
    }
    return steps;
}

// Single play meets a group where the party stands: its figures take the cells of the area
// nearest the party by the open ways, the party's own cell last, as many as they fill, so the
// group announced is the group the party sees come. Internet play keeps the whole area: every
// client places a group alike, wherever its own party stands.
void KeepTheCellsNearTheParty(std::vector<GroupCellEntry>& cells, std::size_t keep) {
    const CharacterRecord& leader = Party().Member(0);
    if (Flags().Connected || leader.MazeLevel < 1 || keep >= cells.size()) return;
    const DungeonLevel& level = LevelAt(leader.MazeLevel);
    const std::vector<int> steps = StepsFromTheParty(leader, level);
    // Sort keys: reachable cells by steps, then the party's own cell, then cells off the level or
    // with no way to them. Steps of 3, 0, -1 and 1 are thus taken in the order 1, 3, 0, -1.
    const auto distance = [&](const GroupCellEntry& c) {
        if (c.level != leader.MazeLevel || c.column < 1 || c.row < 1 || c.column > level.columns ||
            c.row > level.rows)
            return std::numeric_limits<int>::max();
        const int s = steps[static_cast<std::size_t>(c.column - 1 + level.columns * (c.row - 1))];
        if (s < 0) return std::numeric_limits<int>::max();
        return s == 0 ? std::numeric_limits<int>::max() - 1 : s;
    };
    // A stable sort leaves cells at equal distance in the order mazGetGroupCoords gave them.
    std::stable_sort(cells.begin(), cells.end(), [&](const GroupCellEntry& a, const GroupCellEntry& b) {
        return distance(a) < distance(b);
    });
    cells.resize(keep);
}

} // namespace

bool monCreateMonsterObjects(int group, int sub, std::vector<ViewLocation6>& positions, const MonsInfo& info,
                             bool invisible) {
    MonsterView& view = MonsterViewHooks();
    if (!view.RendererDataInstalled()) return false;
    RendererObjectExports& renderer = Service<RendererObjectExports>();
    bool result = false;
    RunReported(kModule, "monCreateMonsterObjects", [&] {
        result = false;
        // Must come before the placement and live until the scales are drawn, since both use the
        // seeded sequence.
        const GroupSeed seed(group);
        MazeState& maze = Maze();
        const std::int16_t t = GetTextureFromIndex(MonsterKind(info.KindIndex).Figure);
        const Texture& texture = At(maze.textures.textures, t);
        const int k = texture.figureObjectKind;
        const std::int32_t definition = At(maze.objectKinds.defHandles, k);
        ObjectKind& objectKind = At(maze.objectKinds.kinds, k);
        renderer.VXVSetObjectDefRadius(definition, MonsterKind(info.KindIndex).Power);
        if (!monGetMonsterPlacement(group, info, positions)) {
            ReportError("Error getting monster placement!");
            return;
        }
        const int count = static_cast<int>(positions.size());
        for (int i = 0; i < count; ++i) {
            const std::int32_t entry = AddMonsterObject(group, sub);
            const std::int32_t object =
                view.VXVAddObject(positions[static_cast<std::size_t>(i)], definition, 0);
            At(maze.monsterObjects, entry).handle = object;
            if (object == 0) {
                ReportError("Error Adding Monster Object! " + std::to_string(k));
                return;
            }
            renderer.VXVSetObjectTextureOverride(object, invisible ? GetTextureKindFromStringID("INVIS")
                                                                   : texture.number);
            renderer.VXVSetMonsterGroup(object, group);
            // `objectKind` is a reference, so the replaced scale stays in the table for later
            // figures.
            if (objectKind.scale == 0) objectKind.scale = 1;
            // Each figure takes two draws, first the direction, then the amount. At scale 1, draws
            // of 0.7 and 0.5 give 1 + 0.05 = 1.05.
            const bool larger = vb::Rnd() * 10.0f >= 5.0f;
            const float spread = vb::Rnd() * 0.1f;
            renderer.VXVSetObjectScale(object,
                                       larger ? objectKind.scale + spread : objectKind.scale - spread);
        }
        monSetMonsterMode(group, sub, info.Count, 1);
        result = true;
    });
    return result;
}

bool monGetMonsterPlacement(int group, const MonsInfo& info, std::vector<ViewLocation6>& positions) {
    bool result = false;
    RetryOrReport(kModule, "monGetMonsterPlacement", [&] {
        result = false;
        // Only the checked record's count, never below 0 or beyond what a server may send.
        const int count = std::clamp<int>(info.Count, 0, kMaxSubGroupCount);
        positions.assign(static_cast<std::size_t>(count), ViewLocation6{});
        std::vector<GroupCellEntry> cells;
        if (!mazGetGroupCoords(group, cells, info.KindIndex)) {
            ReportError("monGetMonsterPlacement: Can't find group #" + std::to_string(group));
            return;
        }
        MonsterRecord kind = MonsterKind(info.KindIndex);
        // A power of 0 would divide by zero below. The replacement is written back to the table,
        // so later readers of this kind get it too.
        if (kind.Power == 0) {
            kind.Power = MonsterKind(0).Power;
            if (kind.Power == 0) kind.Power = kDefaultPower;
            SetMonsterKind(info.KindIndex, kind);
        }
        // Power 0.27 gives 3.70, rounded to 4. For 9 figures the next line then asks for 9 / 4 + 2
        // = 4 cells.
        const int perCell = vb::CInt(1.0f / kind.Power);
        KeepTheCellsNearTheParty(cells, static_cast<std::size_t>(count / std::max(perCell, 1) + 2));
        int n = 0;
        std::size_t pick = DrawCell(cells.size());
        for (int placed = 0; placed < count; ++placed) {
            const GroupCellEntry& cell = cells[pick];
            // Cells count from 1 and positions from 0, in the order column, level, row: column 3,
            // level 2, row 5 becomes 2, 1, 4.
            positions[static_cast<std::size_t>(placed)] = {static_cast<float>(cell.column - 1),
                                                           static_cast<float>(cell.level - 1),
                                                           static_cast<float>(cell.row - 1),
                                                           0,
                                                           0,
                                                           0};
            // The test follows the placing, so with `perCell` 4 the first cell takes five figures
            // and later ones four. A full cell is overwritten by the last and the list shortened,
            // so it cannot be drawn again; `cell` must not be used after that. The last cell left
            // is kept and takes all remaining figures.
            if (n == perCell && cells.size() >= 2) {
                if (pick != cells.size() - 1) cells[pick] = cells.back();
                cells.pop_back();
                pick = DrawCell(cells.size());
                n = 0;
            }
            ++n;
        }
        result = true;
    });
    return result;
}

bool monRemoveMonsterObjects(int group, int sub, int count, bool fromView, std::int32_t objectId) {
    return RunReported(kModule, "monRemoveMonsterObjects", [&] {
        // `objectId` applies to the first removal; the others pass -1. Without `fromView` just the
        // maze's entry goes and the renderer is not called.
        std::int32_t id = objectId;
        int last = 0;
        for (int i = 1; i <= count; ++i) {
            const std::int32_t removed = RemoveMonsterObject(group, sub, id);
            if (fromView) {
                if (removed != 0) last = MonsterViewHooks().VXVRemoveObject(removed);
                if (last == 0) ReportError("RemoveObject Error Object #" + std::to_string(removed));
            }
            id = -1;
        }
    });
}

// `spell` matters for kind 1 alone. If its lookup raises, the error is reported and the reach
// stays 0.
float monGetRadius(int kind, int spell) {
    float reach = 0;
    RunReported("modVEXMORMonstersShared", "monGetRadius", [&] {
        switch (kind) {
        case 1:
            reach = static_cast<float>(SpellAt(spell).Range);
            break;
        case 2:
            reach = 3.0f;
            break;
        case 3:
            reach = 5.0f;
            break;
        case 4:
            reach = 2.0f;
            break;
        default:
            reach = 1.0f;
            break;
        }
    });
    return reach;
}

} // namespace vx
