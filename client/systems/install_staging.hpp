// A game system's files reach its folder all at once or not at all. An install unpacks the
// packed file into a staging folder beside the systems' folders (named by a fresh
// identifier), checks every file there and lays it out as the system's folder is laid out;
// a commit note written into the staging folder is the point of no return. Only then are
// the files moved into the system's folder by renames, its header last. A start that finds
// a staging folder finishes it when it holds the note and throws it away when it does not.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct SystemHeader;

// What a committed install puts where.
struct StagedInstall {
    std::string target; // the system's folder inside the System folder, ending in '/'
    std::string systemCode;
    std::string systemName;
    bool wipe = false; // the target's own files go first (an update's full wipe)
    friend bool operator==(const StagedInstall&, const StagedInstall&) = default;
};

// True for the names an install gives its staging folder and the packed file's second name
// in the System folder: 22 hexadecimal digits, the file with ".VXI" after them.
bool IsInstallLeftoverName(const std::string& name, bool file);

// Checks every file unpacked into `staging` against the package's own header: "" when each
// one passes, else what is wrong (the file named).
std::string CheckStagedFiles(const std::string& staging, const SystemHeader& header);

// Lays the staging folder out (resource archives into "Resource/"), flushes each file once
// and writes the commit note: from here on the install is finished, after a crash too.
void CommitStaging(const std::string& staging, const StagedInstall& install);

// Moves a committed staging folder's files into their system's folder (the header last),
// flushes the folders once and removes the staging folder. Running it again after an
// interruption goes on where it stopped.
void FinishStaging(const std::string& staging);

// Removes a staging folder that was not committed, with all it holds.
void DiscardStaging(const std::string& staging);

// True when `folder` holds the note of a committed install.
bool IsCommitted(const std::string& staging);

// At start: every staging folder in the System folder is finished (committed) or removed
// (not), the packed files' second names go, and so do the temporary files that dead writers
// left in the System folder and in the systems' folders. Returns the installs finished.
std::vector<StagedInstall> RecoverInterruptedInstalls();

// A system's first start (install, first load, first save) is one step as well: a mark
// beside its folder says it has begun, and only its end takes the mark away. A start that
// finds the mark knows the world was never handed to a player and makes it anew.
bool FirstStartUnfinished(const std::string& folder);
// Sets the mark; what an unfinished first start left in `folder` goes first.
void BeginFirstStart(const std::string& folder);
void EndFirstStart(const std::string& folder);

// An update's conversion of the stored game state belongs to the install. Its mark is laid
// into the staging folder, so it arrives with the committed files, and the conversion marks
// itself done in the same group of writes that converts the stored state. A crash before that
// group commits runs the conversion again from the unconverted state; one after it never runs
// it twice. `folder` is the system's folder (or the staging folder).
void MarkUpdateConversionPending(const std::string& folder);
bool UpdateConversionPending(const std::string& folder);
// Inside the conversion's group: the mark says done (the group puts that in place).
void MarkUpdateConversionDone(const std::string& folder);
// After the group committed.
void RemoveUpdateConversionMark(const std::string& folder);

// True when `folder` holds an installed system: its header file (an install places it
// last) or the data file of a world that was started (whose damage is for the restore
// offer, never for a new install over it).
bool HoldsInstalledSystem(const std::string& folder);

} // namespace vx
