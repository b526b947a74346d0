// A small real maze for tests that need the maze's own rules to run under them: levels of open
// cells laid out by the maze's own writer, with an empty base set and a new world's play set,
// made the loaded dungeon; and the party's automap file, made as a new world's start makes it.
#pragma once

#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/new_world_maze_files.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace vxtest {

// `levels` levels of `rows` x `columns` open cells (level n numbered n), `groups` groups.
inline vx::DungeonTables SmallDungeon(int levels, int rows, int columns, int groups = 1) {
    vx::DungeonTables d;
    d.header.levelCount = static_cast<std::int16_t>(levels);
    d.header.largestRows = static_cast<std::int16_t>(rows);
    d.header.largestColumns = static_cast<std::int16_t>(columns);
    d.header.groupCount = groups;
    d.levels.resize(static_cast<std::size_t>(levels) + 1);
    for (int n = 1; n <= levels; ++n) {
        auto& level = d.levels[static_cast<std::size_t>(n)];
        level.rows = static_cast<std::int16_t>(rows);
        level.columns = static_cast<std::int16_t>(columns);
        level.levelNumber = static_cast<std::int16_t>(n);
    }
    vx::LayOutDungeonCells(d);
    d.groupDefinitions.resize(static_cast<std::size_t>(groups));
    d.groupValues.resize(static_cast<std::size_t>(groups));
    return d;
}

// Makes `tables` the loaded dungeon, with an empty base set and a new world's play set.
inline void LoadMaze(const vx::DungeonTables& tables) {
    vx::Maze().dungeon = tables;
    vx::Maze().baseSet = vx::EmptyObjectSet(tables.header);
    vx::Maze().playSet = vx::NewWorldPlaySet(tables.header);
}

// The automap file of the game system folder with a new world's bytes, its two level records
// (the deepest first arrival, the deepest level entered) then set to `reached` (0: the party
// has never been in the dungeon). The file is left closed.
inline void WriteAutomapFile(std::int16_t reached) {
    const std::filesystem::path path = vx::MazeFilePath(vx::kAutomapFileName);
    std::filesystem::create_directories(path.parent_path());
    vx::CloseAutomapFile();
    const std::vector<std::uint8_t> bytes = vx::NewAutomapFileBytes();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (vx::mazOpenAutomapFile() == 0) throw std::runtime_error("no automap file at " + path.string());
    vx::PutAutomapRecord(vx::kAutomapFirstArrival, reached);
    vx::PutAutomapRecord(vx::kAutomapDeepestEntered, reached);
    vx::CloseAutomapFile();
}

} // namespace vxtest
