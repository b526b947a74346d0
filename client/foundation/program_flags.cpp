#include "client/foundation/program_flags.hpp"

#include "client/foundation/game_state.hpp"

#include <cstdlib>

namespace vx {

ProgramFlags& Flags() {
    static ProgramFlags flags;
    return flags;
}

void ResetProgramFlags() {
    Flags() = ProgramFlags{};
}
VX_GAME_STATE_PART(Session, Foundation, "program flags", ResetProgramFlags)

namespace {
void (*g_endProgram)(int) = nullptr;
}

void EndProgramNow(int exitCode) {
    if (g_endProgram) {
        g_endProgram(exitCode);
        return;
    }
    std::exit(exitCode);
}

void SetEndProgramHandler(void (*handler)(int exitCode)) {
    g_endProgram = handler;
}

} // namespace vx
