// A server's home as an administrator leaves it before the first start, for the tests that run
// the real server program: the default system installed and registered as the client's first run
// does it, the working folder named for the server, and the server's own settings on the loopback.
#pragma once

#include "client/foundation/settings.hpp"
#include "client/systems/system_install.hpp"
#include "platform/winapi/data_folder.hpp"
#include "server/shell/server_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace vxtest {

// Installs `packed` into `systemFolder`, loads it once through `load` (the client's first load
// registers the installation, which the server asks for) and names `workingFolder` for the
// server. `whileLoaded` reads what it needs of the loaded system. False (with the failure
// recorded) when a step fails.
inline bool InstallServerSystem(const std::string& packed, const std::string& systemFolder,
                                const std::string& workingFolder, const std::function<int()>& load,
                                const std::function<void()>& whileLoaded = {}) {
    std::filesystem::copy_file(packed, systemFolder + "VEXMOR.VXI");
    if (vx::sysInstallSystem(systemFolder + "VEXMOR.VXI", true) != 0) {
        ADD_FAILURE() << "the system does not install";
        return false;
    }
    if (load() != 0) {
        ADD_FAILURE() << "the installed system does not load";
        return false;
    }
    if (whileLoaded) whileLoaded();
    vx::sysUnloadSystem();
    if (!vx::WriteSetting("WorkingDirectory", workingFolder)) {
        ADD_FAILURE() << "the working folder cannot be named";
        return false;
    }
    return true;
}

// The server's settings file: the loopback address and `port` ("0": any free port), the rest the
// defaults.
inline void WriteServerSettings(const std::string& port) {
    auto& settings = vx::server::Settings();
    vx::server::ApplyServerDefaults(settings);
    vx::server::AssignFixed(settings.Info.Address, "127.0.0.1", 128);
    vx::server::AssignFixed(settings.Info.Port, port, 5);
    const std::string folder = winapi::ServerDataFolder();
    std::filesystem::create_directories(folder);
    const auto bytes = vx::server::EncodeServerSettings(settings);
    std::ofstream(folder + vx::server::kServerDataFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vxtest
