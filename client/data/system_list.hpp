// The list of installed game systems (VexmorSystemMain.MSF in the System folder) and
// each system's header (VexmorSystemHeader.MSF in its folder). Both are secured with
// the fixed key, so they can be read before any system is loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/data/system_state.hpp"
#include "client/foundation/service_slot.hpp"

namespace vx {

inline constexpr const char* kSystemListFile = "VexmorSystemMain.MSF";
inline constexpr const char* kSystemHeaderFile = "VexmorSystemHeader.MSF";

// The list file's path in the System folder.
std::string SystemListPath();

// Reads SystemList and MasterListIdentifier, creating the list first when there is
// none: 0 read (or created but not saved), -2 refused, damaged or not sealed again.
int sysLoadMasterSystemHeader();
// Writes the list file from SystemList: 0 written, -2 failed.
int sysSaveMasterSystemHeader();
// A new list holding the default system: 0 written, else the save's failure.
int sysCreateMasterSystemHeader();
// Reads a header file into `header` (its Folder untouched) and the ten Longs into
// HeaderLongs: 0 read, -1 no file, -2 refused, damaged or not sealed again. Reading into
// the loaded header also makes its key texts the data files' key.
int sysLoadSystemHeader(const std::string& path, SystemHeader& header);
// The installer of packed system files. The game systems' life cycle implements it and the
// wiring installs it; the slot's default installs nothing and answers -1.
class SystemInstaller {
  public:
    virtual ~SystemInstaller() = default;
    // sysInstallSystem(path of a packed system file): 0 installed.
    virtual int InstallSystem(const std::string& /*packedFilePath*/) { return -1; }
};
VX_DECLARE_SERVICE(SystemInstaller);

// Installs a packed system file of the System folder and says how it went.
bool sysAddSystem(const std::string& fileName);

// Writes a header file (the installer copies shipped ones; the system generator and
// tests make them): 0 written, -3 sealing failed.
int WriteSystemHeaderFile(const std::string& path, const SystemHeader& header,
                          const std::array<std::int32_t, 10>& longs = {});

} // namespace vx
