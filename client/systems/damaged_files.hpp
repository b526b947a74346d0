// The files a world's start reads, and what becomes of one that is damaged: a file the world
// can live without is set aside under a dated name and made anew as on a first start; a file
// it cannot live without is left as it is, with a copy beside it, for the restore offer to
// name. Nothing damaged is ever overwritten.
#pragma once

#include "client/systems/lifecycle_state.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct WorldFile {
    const char* name; // in the current system's folder
    const char* held; // what the player loses with it, for the box that names it
    bool essential;   // the world cannot start without it
    bool secured;     // a sealed file whose seal tells damage apart
};

// Every file of a world's start, essential ones first.
std::span<const WorldFile> WorldFiles();
// The entry of `name` (any case), or null for a file not in the table.
const WorldFile* FindWorldFile(std::string_view name);

// The path a damaged file's copy takes: `path` + ".damaged-" + the date, with "-2", "-3"
// and so on added when that name is already taken, so an earlier copy is never replaced.
std::string DamagedCopyPath(const std::string& path);

// True when the secured file `name` of the current system is there and its seal fails: cut,
// overwritten or sealed with another key. A missing or plain file is not judged here; one too
// short for a header only with `shortCounts`.
bool SealBroken(const std::string& name, bool shortCounts = false);

// Renames a damaged file the world can live without aside and says in one box which file it
// was and what it held; the caller makes it anew. False when it could not be moved.
bool SetDamagedFileAside(const std::string& name);

// Keeps a copy of a damaged essential file beside it (the file stays as it was) and notes it
// for the restore offer; noted once per start.
void KeepEssentialCopy(const std::string& name);
// The essential files this start found damaged.
const std::vector<DamagedFile>& DamagedEssentialFiles();
// "Damaged: <name> (a copy is kept as <copy>)".
std::string DamagedFileLine(const DamagedFile& file);

} // namespace vx
