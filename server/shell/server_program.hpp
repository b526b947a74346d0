// The server program from its command line to its end.
#pragma once

#include <string>
#include <vector>

namespace vx::server {

// Takes the server role and runs the server; the program's exit code.
int RunServerProgram(const std::vector<std::string>& arguments);

} // namespace vx::server
