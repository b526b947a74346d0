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

void ProgramEnd::EndProgramNow(int exitCode) {
    std::exit(exitCode);
}

VX_DEFINE_SERVICE(ProgramEnd, ProgramEnd)

} // namespace vx
