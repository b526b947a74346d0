// The server program from its command line to its end.
#pragma once

#include <string>
#include <vector>

namespace vx::server {

// The server's data folder: $XDG_DATA_HOME/vexmor-server/ (default ~/.local/share), standing
// for the program folder (settings, daily log) and the current folder (error log).
std::string DefaultServerDataFolder();

// Takes the server role and runs the server; the program's exit code.
int RunServerProgram(const std::vector<std::string>& arguments);

} // namespace vx::server
