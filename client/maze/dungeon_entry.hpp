// Entering the dungeon from the city, which the main loop asks for through DungeonEntry.
#pragma once

#include "client/foundation/main_loop.hpp"

namespace vx {

// Entering the dungeon after EnterDungeonMessage was dispatched: party entry 0 at the loaded
// system's entrance facing north, the city hidden, the dungeon screen activated and the cell's
// rules run.
void EnterDungeonFromCity();

// The main loop's dungeon entry; the wiring installs it.
class MazeDungeonEntry : public DungeonEntry {
  public:
    void EnterDungeonFromCity() override { vx::EnterDungeonFromCity(); }
};

} // namespace vx
