/*
 * Builds the small dungeon the renderer bridge tests run on and places objects in it. MakeDungeon
 * has to run before PutObject, because it lays out the cells and empties both object sets.
 */
#include "tests/client/presentation/view_bridge_fixture.hpp"

#include "client/maze/dungeon_file.hpp"

namespace vxtest {

void ViewBridgeTest::MakeDungeon(const std::vector<std::pair<int, int>>& levels) {
    vx::DungeonTables& d = vx::Maze().dungeon;
    d.header.levelCount = static_cast<std::int16_t>(levels.size());
    d.header.largestColumns = 0;
    d.header.largestRows = 0;
    // The header keeps the maximum for each axis separately: levels of 4 by 3 and 2 by 5 give 4
    // columns and 5 rows.
    for (const auto& [columns, rows] : levels) {
        d.header.largestColumns =
            std::max<std::int16_t>(d.header.largestColumns, static_cast<std::int16_t>(columns));
        d.header.largestRows = std::max<std::int16_t>(d.header.largestRows, static_cast<std::int16_t>(rows));
    }
    // Levels are numbered from 1, so entry 0 stays blank.
    d.levels.assign(levels.size() + 1, vx::DungeonLevel{});
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        d.levels[n].columns = static_cast<std::int16_t>(levels[n - 1].first);
        d.levels[n].rows = static_cast<std::int16_t>(levels[n - 1].second);
        d.levels[n].levelNumber = static_cast<std::int16_t>(n);
    }
    vx::LayOutDungeonCells(d);
    // Word w of cell i is i * 10 + w, so word 6 of cell 12 holds 126 and a misplaced read shows.
    for (std::size_t i = 1; i < d.cells.size(); ++i)
        for (std::size_t w = 0; w < 8; ++w)
            d.cells[i].words[w] = static_cast<std::int16_t>(i * 10 + w);
    vx::Maze().baseSet = vx::EmptyObjectSet(d.header);
    vx::Maze().playSet = vx::EmptyObjectSet(d.header);
}

std::int32_t ViewBridgeTest::PutObject(int column, int row, int level, const vx::MazeObject& object,
                                       bool fixed) {
    const auto l = static_cast<std::int16_t>(level);
    const std::int16_t cell =
        vx::QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), l);
    return vx::AppendObject(fixed ? vx::Maze().baseSet : vx::Maze().playSet, l, object, cell);
}

} // namespace vxtest
