/*
 * Holds the one shared flags object and the two ways to end the program: the slot's default
 * reports an error, the unwinding form throws the exit code.
 */
#include "client/foundation/program_flags.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"

namespace vx {

ProgramFlags& Flags() {
    static ProgramFlags flags;
    return flags;
}

// Assigns in place, so references taken from Flags() stay valid.
void ResetProgramFlags() {
    Flags() = ProgramFlags{};
}
VX_GAME_STATE_PART(Session, Foundation, "program flags", ResetProgramFlags)

void ProgramEnd::EndProgramNow(int) {
    RaiseNotAvailable("Ending the program");
}

void UnwindingProgramEnd::EndProgramNow(int exitCode) {
    throw ProgramEndRequest{exitCode};
}

VX_DEFINE_SERVICE(ProgramEnd, ProgramEnd)

} // namespace vx
