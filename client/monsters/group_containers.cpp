/*
 * Lists the cells of a group's area that can take a container or a monster, and keeps a group's
 * container record in step with the object that shows it. mazGetGroupCoords walks the area's
 * stretch of the group cell table and filters it with CellSuits; QVAddChestToMaze draws from that
 * list and puts each draw to the stricter ContainerCellSuits. The view's handle is kept in
 * Groups().ChestObjects, where a value above 0 means a container is shown: adding refuses then,
 * and QVRemoveChestFromMaze sets it back to 0. The server only chooses the place and never reaches
 * the view.
 */
#include "client/monsters/group_containers.hpp"

#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/group_state.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/rules/monster_record.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kSearchTries = 50;
constexpr std::int16_t kStaircaseClass = 1;
constexpr std::int16_t kWaterOnly = 1; // Breathing of a kind that lives under water

// A bad index becomes a subscript error, which the reporting wrappers around the callers can
// handle, instead of a read outside the table.
template <class T> T& At(std::vector<T>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// What the searches look at of one cell.
struct CellView {
    std::int16_t number = 0; // within its level
    std::vector<CellModifier> modifiers;
    std::vector<MazeObject> objects;
    std::int16_t floor = 0;
    const WallKind* floorKind = nullptr;

    CellView(std::int16_t column, std::int16_t row, std::int16_t level) {
        number = QVCurrentPosition(column, row, level);
        std::vector<std::int32_t> ids;
        // Modifiers and objects are found by the cell's number within its level, the cell table by
        // its position in the whole data. A count of 0 or less leaves the list empty.
        if (GetModifiers(level, modifiers, ids, number) <= 0) modifiers.clear();
        if (GetObjects(level, objects, ids, number) <= 0) objects.clear();
        const std::int32_t index = QVCurrentDataPosition(column, row, level);
        floor = At(Maze().dungeon.cells, index).words[WordFloor];
        // A floor word of 0 or less has no kind, so both floor flags then answer false.
        if (floor > 0) floorKind = WallKindOfWord(floor);
    }
    bool HasModifier(std::int16_t kind) const { return QVCheckForModifier(kind, modifiers) >= 0; }
    bool HasStaircase() const { return GetObjectIndexByClass(kStaircaseClass, objects) >= 0; }
    // A floor that a party moving between levels passes: its kind's first or third flag.
    bool FloorFlag1() const { return floorKind != nullptr && floorKind->door != 0; }
    bool FloorFlag3() const { return floorKind != nullptr && floorKind->walkThrough != 0; }
};

// Pits, staircases and blocking objects rule a cell out for everything; with `kindIndex` 0 or less
// the test ends there, and the ground is not looked at.
bool CellSuits(const GroupCellEntry& cell, int kindIndex) {
    const CellView view(cell.column, cell.row, cell.level);
    if (view.HasModifier(ModPit) || view.HasStaircase()) return false;
    if (QVGetBlockingObjects(cell.level, view.number) != 0) return false;
    if (kindIndex <= 0) return true;
    const MonsterRecord kind = MonsterKind(kindIndex);
    const std::int16_t t = GetTextureFromIndex(kind.Figure);
    if (t <= 0) return true;
    // The fifth install value of the figure's object kind tells walkers from swimmers.
    const std::int32_t d =
        At(Maze().objectKinds.kinds, At(Maze().textures.textures, t).figureObjectKind).defArg5;
    // A value other than 0 and 2 needs a floor, and one without both flags together: floor word 3
    // with only the first flag suits, floor word 0 does not. With 0 or 2 only a kind breathing
    // water is held to a cell under water.
    if (d != 0 && d != 2) return !(view.floor <= 0 || (view.FloorFlag1() && view.FloorFlag3()));
    return !(kind.Breathing == kWaterOnly && !view.HasModifier(ModUnderWater));
}

// Here either floor flag alone is enough to refuse the cell, and a teleporter too. Pits are not
// tested because the list from mazGetGroupCoords has already dropped them.
bool ContainerCellSuits(const GroupCellEntry& cell) {
    const CellView view(cell.column, cell.row, cell.level);
    return view.floor >= 1 && !view.FloorFlag1() && !view.FloorFlag3() &&
           QVCheckForObject(1, view.objects) < 0 && !view.HasModifier(ModTeleporter) &&
           !view.HasStaircase() && QVGetBlockingObjects(cell.level, view.number) == 0;
}

int ContainerDefinitionKind(std::int16_t containerKind) {
    if (containerKind == 1) return kBoxObjectKind;
    if (containerKind == 2) return kChestObjectKind;
    return kOtherContainerObjectKind;
}

} // namespace

bool mazGetGroupCoords(int group, std::vector<GroupCellEntry>& cells, int kindIndex, bool anyCell) {
    cells.clear();
    RunReported("modMazeModule", "mazGetGroupCoords", [&] {
        const DungeonTables& dungeon = Maze().dungeon;
        if (group < 0 || static_cast<std::size_t>(group) >= dungeon.groupCellIndex.size())
            vb::Raise(vb::ErrSubscript);
        const GroupCellRange range = dungeon.groupCellIndex[static_cast<std::size_t>(group)];
        for (std::int32_t i = 0; i < range.count; ++i) {
            // Added in 64 bits, so a large start cannot overflow before the range test.
            const std::int64_t at = static_cast<std::int64_t>(range.first) + i;
            if (at < 0 || static_cast<std::size_t>(at) >= dungeon.groupCells.size())
                vb::Raise(vb::ErrSubscript);
            const GroupCellEntry& cell = dungeon.groupCells[static_cast<std::size_t>(at)];
            if (anyCell || CellSuits(cell, kindIndex)) cells.push_back(cell);
        }
    });
    return !cells.empty();
}

bool QVAddChestToMaze(int /*level*/, int group, TreasureInfo& treasure, int useStoredPosition) {
    bool result = false;
    RetryOrReport("modVEXMORMonstersShared", "QVAddChestToMaze", [&] {
        // Reset inside the body, so that a repeated run starts from false again.
        result = false;
        const bool server = IsServer();
        // The stored place is taken as it is: no cell is tested or drawn.
        if (server && useStoredPosition != 0) {
            result = true;
            return;
        }
        if (treasure.ContainerKind == 0 || At(Groups().ChestObjects, group) > 0) return;
        if (useStoredPosition == 0) {
            std::vector<GroupCellEntry> cells;
            if (!mazGetGroupCoords(group, cells)) return;
            // One coordinate of 0 is enough to count as no place yet. A complete place is kept,
            // but the area must still have a suitable cell, or the call has ended above.
            if (treasure.ContainerColumn == 0 || treasure.ContainerRow == 0 || treasure.ContainerLevel == 0) {
                // The list is not empty here, so the subtraction cannot wrap. With 5 cells the
                // factor is 4, and a draw of 0.9 gives 3.6, rounded to index 4.
                const double highest = static_cast<double>(cells.size() - 1);
                bool found = false;
                for (int attempt = 0; attempt < kSearchTries && !found; ++attempt) {
                    // CInt rounds halves to even: the first and last cells are drawn half as often.
                    const GroupCellEntry& cell =
                        cells.at(static_cast<std::size_t>(vb::CInt(vb::Rnd() * highest)));
                    if (!ContainerCellSuits(cell)) continue;
                    treasure.ContainerColumn = cell.column;
                    treasure.ContainerRow = cell.row;
                    treasure.ContainerLevel = cell.level;
                    found = true;
                }
                if (!found) {
                    // Clearing the kind in the caller's record makes later calls return at the
                    // first test instead of searching again.
                    treasure.ContainerKind = 0;
                    return;
                }
            }
        }
        if (server) {
            result = true;
            return;
        }
        const std::int16_t c = treasure.ContainerColumn, r = treasure.ContainerRow,
                           l = treasure.ContainerLevel;
        // A kept or stored place has not been through the search, so it is tested here. A blocked
        // one still counts as placed, but nothing is shown.
        if (QVGetBlockingObjects(l, QVCurrentPosition(c, r, l)) != 0) {
            result = true;
            return;
        }
        const std::int32_t definition =
            At(Maze().objectKinds.defHandles, ContainerDefinitionKind(treasure.ContainerKind));
        // The yaw is drawn whether or not the view can show the container, so the draws of
        // every client stay in step.
        const float yaw = vb::Rnd();
        MonsterView& view = MonsterViewHooks();
        if (!view.RendererDataInstalled()) {
            result = true;
            return;
        }
        // The view counts from 0 and takes column, level, row: column 3, row 5, level 2 becomes 2,
        // 1, 4.
        const ViewLocation6 location{
            static_cast<float>(c - 1), static_cast<float>(l - 1), static_cast<float>(r - 1), 0, yaw, 0};
        const std::int32_t id = view.VXVAddObject(location, definition, 0);
        // Stored before the chest is opened, since QVOpenChest is given the group and not the
        // handle.
        At(Groups().ChestObjects, group) = id;
        if (treasure.Opened != 0) {
            QVOpenChest(group);
        }
        result = true;
    });
    return result;
}

bool QVRemoveChestFromMaze(int group) {
    return RunReported("MONSMOD", "QVRemoveChestFromMaze", [&] {
        // A reference, so the assignment at the end clears the table's entry and a new container
        // can be shown.
        std::int32_t& shown = At(Groups().ChestObjects, group);
        if (shown > 0) MonsterViewHooks().VXVRemoveObject(shown);
        TreasureInfo& treasure = GroupTreasure(group);
        // With the place at 0, the next QVAddChestToMaze searches for a new cell. The record is
        // cleared whether or not a container was shown.
        treasure.ContainerColumn = 0;
        treasure.ContainerRow = 0;
        treasure.ContainerLevel = 0;
        treasure.ContainerKind = 0;
        treasure.Gold = 0;
        treasure.ItemID = -1;
        shown = 0;
    });
}

} // namespace vx
