// The game system's life cycle: what a load leaves behind besides the tables (the loaded
// system's name, the sound-data flag, the renderer's one-time preparation) and the calls
// the load and the save make into subsystems that keep their own state (monster groups,
// bounties, the language table, the story index). Each program's wiring installs who answers
// them: the client the subsystems that keep the data, the server the file checks it needs.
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

// Without an installed answer a read raises "... is not available" (the load stops and
// reports it; no file is set aside), a write fails and a records file is not judged.
class SystemLoadHooks {
  public:
    virtual ~SystemLoadHooks() = default;
    // VEXMORLanguages.VXD: 0 read or missing, -2 refused, -3 resealing failed.
    virtual int LoadLanguages();
    // VEXMORMazeMonsters.VXD read into the monster groups: 0, -2, -3.
    virtual int QVReadMonGroupFile();
    // The monster groups written from memory: 0 written; -1 while no subsystem holds them.
    virtual int QVWriteMonGroupFile() { return -1; }
    // VEXMORGameBounties.VXD read into the bounty table: 0, -2 refused, -3.
    virtual int qvReadBountyFile();
    // The story index: with `current` the current index, else one more finished index
    // (0 written). Without the records it is reported not available and gives -1.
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
// The files of the subsystems checked and resealed, nothing kept in memory: what a program
// that keeps none of them (the server, whose home's first start loads as the client) answers
// for their reads. The language table: 0 also when missing.
int CheckLanguagesFile();
// The monster groups' file, checked against the system's owner: 0, -2, -3.
int CheckMonsterGroupsFile();
// The bounty board checked and resealed, nothing kept: 0, -2, -3. A world whose records
// made no board reads as an empty one.
int CheckBountyBoardFile();

} // namespace vx
