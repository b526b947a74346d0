// A save of the game's files as one: every file the save replaces reaches its place only when
// the whole save commits, so a crash at any moment leaves the previous save or the new one,
// never some files of each. The commit record lies in the System folder, where start-up
// looks for it before it reads any file of a game system.
#pragma once

#include "platform/vbrt/file_group.hpp"

#include <string>

namespace vx {

class SaveGroup : public vb::FileGroup {
  public:
    SaveGroup();
};

// The commit record of a save.
std::string SaveRecordPath();

// Finishes a save that was interrupted after its commit record was written, else drops
// what an interrupted save staged, in the System folder and each system's folder. The
// number of files put in place (a line in the error log says so when there were any).
int RecoverInterruptedSave();

} // namespace vx
