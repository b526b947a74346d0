/*
 * Builds the standard text for a caught error and passes it to the installed reporter;
 * ReportClientError is the client's end of that path, showing the text first and logging it after.
 * IgnoreVBError stands before that path: the retry templates in the header ask it whether to run a
 * step again, and report once it refuses. The program title and the filter's counts are shared
 * statics, each registered with the game state together with its reset function.
 */
#include "client/foundation/error_report.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/text_rules.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx {
namespace {
std::string& Title() {
    static std::string title = "VEXMOR";
    return title;
}

void AppendLine(const std::string& path, const std::string& line) {
    vb::FileNumber file(path);
    // File positions count from 1, so length + 1 is the first byte past the end: a 10-byte file is
    // written at 11, an empty one at 1.
    vb::PutText(file.get(), vb::Lof(file.get()) + 1, line + "\r\n");
}

} // namespace

const std::string& ProgramTitle() {
    return Title();
}
void SetProgramTitle(std::string title) {
    Title() = std::move(title);
}

std::string ErrorReportText(const std::string& description, const std::string& module,
                            const std::string& procedure) {
    return ErrorReportTextAt(description, module + ":" + procedure + "!");
}

// With the title VEXMOR, "Overflow" at "modA:Load!" gives: Error 'Overflow' occurred in
// (VEXMOR)modA:Load!
std::string ErrorReportTextAt(const std::string& description, const std::string& place) {
    return "Error '" + description + "' occurred in (" + ProgramTitle() + ")" + place;
}

VX_DEFINE_SERVICE(ErrorReporter, ErrorReporter)

void ReportRuntimeError(const vb::RuntimeError& err, const std::string& module,
                        const std::string& procedure) {
    ReportError(ErrorReportText(err.description(), module, procedure));
}

void ReportRuntimeErrorAt(const vb::RuntimeError& err, const std::string& place) {
    ReportError(ErrorReportTextAt(err.description(), place));
}

void ReportException(const std::exception& error, const std::string& module, const std::string& procedure) {
    ReportRuntimeError(AsRuntimeError(error), module, procedure);
}

vb::RuntimeError AsRuntimeError(const std::exception& error) {
    // The copy keeps the number and description that IgnoreVBError judges by. The 51 below is not
    // 0, so another exception counts as transient only when its message is blank.
    if (const auto* runtime = dynamic_cast<const vb::RuntimeError*>(&error)) return *runtime;
    return vb::RuntimeError(51, error.what());
}

void RaiseNotAvailable(std::string_view subject, std::string_view verb) {
    std::string text(subject);
    if (!verb.empty()) text.append(" ").append(verb);
    vb::Raise(vb::ErrObjectRequired, text + " not available");
}

std::string ErrorLogPath() {
    return SystemFolder() + "RADOZE.TXT";
}

std::string ErrorLogLine(const std::string& text) {
    return std::string(kReleaseText) + ", Build " + std::to_string(kProgramRevision) + ": " +
           vb::FormatDate(vb::Now(), "General Date") + " - \"" + text + "\"";
}

void LogNotice(const std::string& text) {
    if (!Flags().ErrorLogEnabled) return;
    try {
        AppendLine(ErrorLogPath(), ErrorLogLine(text));
    } catch (...) {
        // A log that cannot be written loses the line; nothing else is said about it.
    }
}

void ReportClientError(const std::string& text) {
    try {
        if (Flags().InGame) {
            MessageLog().qvcharMessage(text, -1);
        } else if (auto* window = MultiplayerWindowView().Window(); window && forms::IsFormLoaded(*window)) {
            Multiplayer().ShowGameMessage("ERROR! " + text);
        } else {
            // The box reads as a sentence; the routine names go to the log below.
            qvMessageBox(PlayerErrorText(text, ProgramTitle()), 48, "Error!");
        }
    } catch (...) {
        // The report still goes to the log below.
    }
    LogNotice(text);
}

void ResetProgramTitle() {
    // Must match the starting value in Title(), or a reset would leave another title than a fresh
    // start.
    Title() = "VEXMOR";
}
VX_GAME_STATE_PART(Session, Foundation, "program title", ResetProgramTitle)

ErrorFilterState& ErrorFilter() {
    static ErrorFilterState state;
    return state;
}

void ResetErrorFilter() {
    ErrorFilter() = ErrorFilterState{};
}
VX_GAME_STATE_PART(Session, Foundation, "error filter", ResetErrorFilter)

bool IgnoreVBError(const vb::RuntimeError& err, const std::string& caller) {
    auto& f = ErrorFilter();
    try {
        if (f.ErrorBurstStart == 0) f.ErrorBurstStart = vb::Timer();
        // The window does not slide; an absolute difference also opens a new one at midnight.
        if (std::fabs(f.ErrorBurstStart - vb::Timer()) >= kErrorBurstSeconds) {
            f.ErrorBurstStart = vb::Timer();
            // The error that opens a new window is not itself counted.
            f.ErrorBurstCount = 0;
            f.retries.clear();
        } else {
            // The very first error lands here too, its window being just opened, so the 101st
            // within it passes the limit of 100.
            ++f.ErrorBurstCount;
        }
        if (f.ErrorBurstCount > kErrorBurstLimit) {
            // Zeroed before the box opens, since errors handled while it waits may call this
            // function again.
            f.ErrorBurstCount = 0;
            qvMessageBox("Ignore Error Overflow " + std::to_string(GetLastError()) + ", " + ProgramTitle() +
                             ", " + err.description() + " -- " + caller,
                         0, "");
            return false;
        }
        // Running the statement again can only help where the error may pass by itself.
        const bool transient = err.number() == 0 || vb::Trim(err.description()).empty();
        if (!transient) return false;
        // A new caller starts at 0; its fourth request in a window is refused, which ends the loop
        // in RetryOrReportWith. That loop passes the procedure without its module, so equal names
        // share one allowance.
        int& granted = f.retries[caller];
        if (granted >= kRetriesPerCaller) return false;
        ++granted;
        return true;
    } catch (const std::exception& inner) {
        ReportRuntimeError(AsRuntimeError(inner), "modMainModule", "IgnoreVBError");
        return false;
    }
}

} // namespace vx
