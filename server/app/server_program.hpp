// The server program from its command line to its end.
#pragma once

#include <string>
#include <vector>

namespace vx::server {

// The server's data folder: $XDG_DATA_HOME/vexmor-server/ (default ~/.local/share), standing
// for the program folder (settings, daily log) and the current folder (error log).
std::string DefaultServerDataFolder();

// Why a server with windows does not start where there is no display.
inline constexpr const char* kNoDisplayText =
    "there is no display for the server's windows (neither DISPLAY nor WAYLAND_DISPLAY is set).  "
    "Start it with --unattended to run it without one.";

// Takes the server role and runs the server; the program's exit code.
int RunServerProgram(const std::vector<std::string>& arguments);

} // namespace vx::server
