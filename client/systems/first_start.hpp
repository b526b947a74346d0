// A home's first start: the default packed system that ships beside the programs is installed
// into the current system's folder, loaded once (the load makes the installation's identity and
// a new world's files) and saved. A mark beside the folder makes the whole of it one step
// (install_staging.hpp): a start that finds the mark makes it anew. The client runs the steps
// between its own windows; the server, which has no windows of that kind, runs them whole.
#pragma once

#include <string>

namespace vx {

// The default packed system, beside the programs and, until it is installed, in the System folder.
inline constexpr const char* kDefaultSystemFile = "VEXMOR.VXI";

// True when the current system's folder holds no installed system, or one whose first start
// never ended.
bool FirstStartNeeded();
// The System folder exists; when the first start is needed, the default packed file that ships
// in `programFolder` (ending in '/') waits in it to be installed, unless one is there already.
void PlaceShippedSystem(const std::string& programFolder);
// Marks the first start begun and installs the default packed file from the System folder,
// without loading it: 0 installed, else not (the install said why).
int InstallDefaultSystem();
// After the first load: the first save, then the mark taken away. A system that did not load
// keeps the mark, so the next start makes it anew.
void FinishFirstStart();

// The whole first start, as the client makes it, for a program without the client's windows:
// the system list read, installs a crash stopped finished, the default system installed,
// loaded, saved and unloaded again. It runs in the client's form, since the files it makes are
// the client's. 0 done, else what failed was reported and the installed systems are unchanged.
int RunFirstStart(const std::string& programFolder);

} // namespace vx
