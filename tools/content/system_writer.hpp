// Writes the default game system: every shipped file with the game's own writers,
// sealed with the system's key (the header with the fixed key), then packed into one
// packed system file with the renderer library's packer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/game_system.hpp"

namespace vx::content {

// The names of the files WriteSystemFiles writes into a system folder.
std::vector<std::string> SystemFileNames(const GameSystem& system);

// Writes every file of the system into `folder` (created when missing); throws
// ContentError when a writer fails. Uses the data layer's key texts and the maze state.
void WriteSystemFiles(const GameSystem& system, const std::filesystem::path& folder);

// The files shipped beside the programs: the boot file and the help pages under
// Help/html/ (the general phrases travel in the general graphic server's pack).
void WriteProgramFiles(const GameSystem& system, const std::filesystem::path& programFolder);

// Packs `folder` into `folder`.VXI, replacing an old packed file; ContentError on failure.
void PackSystemFolder(const std::filesystem::path& folder);

// The whole default system: its files, the archives of its textures, models, bitmaps and
// sounds, and the packed music written into <work>/VEXMOR/ and packed into <work>/VEXMOR.VXI
// (returned). The install puts the archives under Resource/ and the music beside the files,
// where the resource set-up, the sound set-up and the music player look for them.
std::filesystem::path WritePackedSystem(const GameSystem& system, const std::filesystem::path& work);

} // namespace vx::content
