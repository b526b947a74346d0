// A small but complete game system written with the game's own writers: its header, the
// base tables (sounds, races and guilds, titles, items, spells, monsters), the story, quest
// and bounty material and the starter dungeon. Tests build their systems with it, being
// small and quick to write; the shipped system comes from the content tool.
#pragma once

#include <string>

#include "client/data/system_state.hpp"

namespace vx::generator {

// The header of the starter system: code "VEXMOR-STARTER", name "Vexmor", version `version`.
SystemHeader StarterHeader(const std::string& version = "1.00v3");

// Writes every file of the system into `folder` (a full path ending in '/'), sealed with
// the header's key. Leaves the header loaded as the system's key. 0, or the first failure.
int WriteStarterSystem(const std::string& folder, const SystemHeader& header = StarterHeader());

} // namespace vx::generator
