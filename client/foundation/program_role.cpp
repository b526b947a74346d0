#include "client/foundation/program_role.hpp"

namespace vx {
namespace {
// not game state: the program's role, chosen once at start
ProgramRole g_role = ProgramRole::Client;
} // namespace

ProgramRole CurrentProgramRole() {
    return g_role;
}
void SetProgramRole(ProgramRole role) {
    g_role = role;
}

} // namespace vx
