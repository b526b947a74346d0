// The generator's default dungeon as the maze tests load it: written into a game system
// folder and read back with the game's own readers into a fresh maze state.
#pragma once

#include <string>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/texture_table.hpp"
#include "tools/generator/dungeon_writer.hpp"

namespace mazetest {

// `folder` ends in a separator. The name of the first step that failed; "" when none did.
inline std::string LoadGeneratedDungeon(const std::string& folder) {
    if (vx::generator::WriteDungeonFiles(vx::generator::BuildStarterDungeon(), folder) != 0)
        return "WriteDungeonFiles";
    vx::ResetMazeState();
    if (vx::QVReadDungeonFile() != 0) return "QVReadDungeonFile";
    if (vx::LoadMazeObjectIndexData(false) != 0) return "LoadMazeObjectIndexData";
    if (vx::LoadObjects() != 0) return "LoadObjects";
    if (vx::LoadTextures(vx::Maze().textures) != 0) return "LoadTextures";
    if (vx::qvReadDungeonGroupFile() != 0) return "qvReadDungeonGroupFile";
    return "";
}

} // namespace mazetest
