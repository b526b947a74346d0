#include "client/foundation/program_flags.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

ProgramFlags& Flags() {
    static ProgramFlags flags;
    return flags;
}

void ResetProgramFlags() {
    Flags() = ProgramFlags{};
}
VX_GAME_STATE_PART(Session, Foundation, "program flags", ResetProgramFlags)

void ProgramEnd::EndProgramNow(int) {
    vb::Raise(vb::ErrObjectRequired, "Ending the program is not available");
}

void UnwindingProgramEnd::EndProgramNow(int exitCode) {
    throw ProgramEndRequest{exitCode};
}

VX_DEFINE_SERVICE(ProgramEnd, ProgramEnd)

} // namespace vx
