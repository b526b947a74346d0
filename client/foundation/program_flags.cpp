#include "client/foundation/program_flags.hpp"

#include <cstdlib>

namespace vx {

ProgramFlags& Flags() {
    static ProgramFlags flags;
    return flags;
}

void ResetProgramFlags() {
    Flags() = ProgramFlags{};
}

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
