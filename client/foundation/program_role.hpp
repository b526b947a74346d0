// The code that the client and the server share decides its form at run time
// from this one value, set once at start-up by each program's main.
#pragma once

namespace vx {

enum class ProgramRole { Client, Server };

ProgramRole CurrentProgramRole();
void SetProgramRole(ProgramRole role);
inline bool IsServer() {
    return CurrentProgramRole() == ProgramRole::Server;
}

} // namespace vx
