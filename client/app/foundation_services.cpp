#include "client/app/foundation_services.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "platform/forms/form.hpp"

namespace vx {

void InstallClientFoundation() {
    SetProgramRole(ProgramRole::Client);
    // not game state: the service the wiring installs
    static ClientErrorReporter reporter;
    InstallService<ErrorReporter>(&reporter);
    // A refused start or a declined wipe unwinds to the program's entry; text widths are
    // measured on the window's device context.
    static UnwindingProgramEnd end; // not game state: the service the wiring installs
    InstallService<ProgramEnd>(&end);
    static DeviceTextMeasurer measurer; // not game state: the service the wiring installs
    InstallService<TextMeasurer>(&measurer);
    // The pauses of play wait for real.
    static PlayWait pauses; // not game state: the service the wiring installs
    InstallService<PlayPauses>(&pauses);
    forms::SetModalPump(PumpWhileWaiting);
    // An error that escapes an event handler is a handler's fault; it is reported like any other.
    forms::SetUnhandledErrorHandler(
        [](const std::string& what) { ReportError(ErrorReportText(what, "Forms", "EventHandler")); });
}

} // namespace vx
