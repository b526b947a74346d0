// The game system's life cycle: what a load leaves behind besides the tables (the loaded
// system's name, the sound-data flag, the renderer's one-time preparation) and the calls
// the load and the save make into subsystems that keep their own state (monster groups,
// bounties, the language table, the story index). Those subsystems install their own
// implementation at start-up; the defaults below check the file a step names (so a damaged
// file still stops the load) and keep nothing in memory.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A damaged file met by a start.
struct DamagedFile {
    std::string name; // as the world's file table names it
    std::string copy; // the full path of the copy kept aside
};

struct LifecycleState {
    std::string LoadedSystemName;
    bool SoundDataLoaded = false;     // the sound definitions of the loaded system were read
    bool ResourcesRegistered = false; // the load gave the renderer and the sounds their folders
    bool RendererPrepared = false;    // VXVPreInit has run in this run
    // The essential files the last load found damaged, for the restore offer to name.
    std::vector<DamagedFile> DamagedEssential;
};
LifecycleState& Lifecycle();
void ResetLifecycleState();

class SystemLoadHooks {
  public:
    virtual ~SystemLoadHooks() = default;
    // VEXMORLanguages.VXD: 0 read or missing, -2 refused, -3 resealing failed.
    virtual int LoadLanguages();
    // VEXMORMazeMonsters.VXD read into the monster groups: 0, -2, -3.
    virtual int QVReadMonGroupFile();
    // The monster groups written from memory: 0 written; -1 while no subsystem holds them.
    virtual int QVWriteMonGroupFile() { return -1; }
    // VEXMORGameBounties.VXD read into the bounty table: 0, -2 refused, -3. The default
    // reads a missing board (a world whose records made none) as an empty one.
    virtual int qvReadBountyFile();
    // The story index: with `current` the current index, else one more finished index
    // (0 written). The records keep it; the default reports it not available and gives -1.
    virtual int qvWriteStoryIndex(std::int16_t index, bool current);
    // Why the records file `name` cannot be read as it stands; empty when it can. The records
    // judge their own files; without them nothing is judged here (a sealed file's seal still is).
    virtual std::string RecordsFileProblem(const std::string& /*name*/) { return {}; }
};

VX_DECLARE_SERVICE(SystemLoadHooks);
inline SystemLoadHooks& LoadHooks() {
    return Service<SystemLoadHooks>();
}

// Opens a secured data file of the current system, checks and reseals it: 0, -2 refused
// (also when missing), -3 resealing failed. With `owner` the file is checked against and
// stamped with that owner value.
int CheckSecuredDataFile(const std::string& name, std::int32_t owner = 0);

} // namespace vx
