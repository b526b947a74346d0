/*
 * Sets the process's role and title to the server's, prints one line and returns 0; the arguments
 * are not read.
 */
#include "server/shell/server_program.hpp"

#include "server/shell/server_logs.hpp"

#include "client/foundation/program_role.hpp"

#include <cstdio>

namespace vx::server {

int RunServerProgram(const std::vector<std::string>&) {
    SetProgramRole(ProgramRole::Server);
    SetProgramTitle(kServerTitle);
    std::puts("VEXMOR Internet Server");
    return 0;
}

} // namespace vx::server
