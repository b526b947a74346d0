// The game server. The shared game code takes its server form from the role set here;
// the server's own start-up comes with its subsystems.
#include "client/foundation/program_role.hpp"

#include <cstdio>

int main() {
    vx::SetProgramRole(vx::ProgramRole::Server);
    std::puts("VEXMOR Internet Server");
    return 0;
}
