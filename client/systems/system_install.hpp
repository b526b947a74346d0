// Installing a packed game system file (new or as an update of an installed system),
// undoing a started install, and deleting an installed system. The callable operations
// the system manager's windows build on.
#pragma once

#include <string>

#include "client/data/system_list.hpp"

namespace vx {

struct SystemHeader;

// Installs the packed system file at `path` (in the System folder): 0 installed, -1 not.
// With `noLoad` the installed system is not loaded afterwards. Every file of the package is
// checked before any system's folder changes, and the files arrive all together or not at
// all (install_staging.hpp). Whatever happens, the packed file keeps its name.
int sysInstallSystem(const std::string& path, bool noLoad = false);
// The system list's installer: sysInstallSystem, the installed system loaded.
class PackedSystemInstaller : public SystemInstaller {
  public:
    int InstallSystem(const std::string& packedFilePath) override { return sysInstallSystem(packedFilePath); }
};
// Removes a started install's unpack folder and the packed file's second name; 0.
int sysRemoveSystemFiles(const std::string& unpackFolder, const std::string& identifier,
                         const std::string& packedPath);
// At start, before any system is looked for: finishes the installs a crash stopped after
// their commit (a new system among them joins the list in memory) and removes what the
// others and dead writers left.
void FinishInterruptedInstalls();
// Deletes the installed system in `folder` (one folder directly inside the System folder)
// and takes it out of the system list: -1 done, 0 refused (an empty name, "." or "..", a
// path, a folder that is not there) or after an error in the list step.
int sysDeleteSystem(const std::string& folder);
// Brings the stored game state of an updated system in line with its new data: 0, -1.
int sysUpdateSystemFiles(const SystemHeader& header);
// Runs the conversion of an update whose mark says it is still to run, as one group of
// writes with the mark's end; kDone, or kInvalid after "Error updating system files!" (the
// mark stays, so the next load tries again from the same stored state).
int sysFinishUpdateConversion(const SystemHeader& header);

// The name as one file or folder name, without a trailing separator; empty when it is not
// one (empty, ".", "..", a path, control characters).
std::string BareName(const std::string& name);
// Orders two version texts as whole texts: runs of digits by their numbers, everything
// else by its characters (case ignored), so "1.00r10" follows "1.00r9" and "1.00v3"
// follows "1.00r2". Negative, 0 or positive.
int CompareVersionTexts(const std::string& a, const std::string& b);

} // namespace vx
