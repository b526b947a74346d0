// The one error path of every procedure: a handler builds the standard report text
// and hands it to the program's reporter, which the wiring installs (the client's shows it
// and logs it; the server's lists it and logs it).
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

// "VEXMOR" for both programs unless a program sets its own.
const std::string& ProgramTitle();
void SetProgramTitle(std::string title);

// The release text and the build number (the revision part of the program's version).
inline constexpr const char* kReleaseText = "1.00v3";
inline constexpr int kProgramRevision = 0;

// "Error '" + description + "' occurred in (" + title + ")" + module + ":" + procedure + "!"
std::string ErrorReportText(const std::string& description, const std::string& module,
                            const std::string& procedure);
// The same with the place after the title written whole (a few handlers name theirs with a
// trailing apostrophe, and their reports keep it).
std::string ErrorReportTextAt(const std::string& description, const std::string& place);

// Where the reports go. Without a program's reporter (the slot's default) a report is dropped.
class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void ReportError(const std::string& /*text*/) {}
};
VX_DECLARE_SERVICE(ErrorReporter);

inline void ReportError(const std::string& text) {
    Service<ErrorReporter>().ReportError(text);
}

// A procedure's handler in one line: reports `err` with the standard text for module:procedure.
void ReportRuntimeError(const vb::RuntimeError& err, const std::string& module, const std::string& procedure);
// The same for a place written whole (ErrorReportTextAt).
void ReportRuntimeErrorAt(const vb::RuntimeError& err, const std::string& place);
// A caught error of any kind reported as the runtime's (AsRuntimeError) for module:procedure.
void ReportException(const std::exception& error, const std::string& module, const std::string& procedure);

// Any error as the runtime's error: a run-time error as it is, anything else as "Internal
// error" (51) carrying its own message.
vb::RuntimeError AsRuntimeError(const std::exception& error);

// What a slot answers while nothing answering it is installed (and any call whose answerer is
// missing): "<subject> is not available" ("are" for a plural subject, none where a text has
// always gone without), as "Object required" (424), since the missing piece is the object
// that would answer.
[[noreturn]] void RaiseNotAvailable(std::string_view subject, std::string_view verb = "is");

// ---- the client's reporter ------------------------------------------------------------------
// Shows the text where the player is looking (the message log while in play; the
// multiplayer window, prefixed "ERROR! ", when that is loaded; else the game's box titled
// "Error!") and, while ErrorLogEnabled is set, appends one line to RADOZE.TXT in the System
// folder. Every step that fails is passed over; it never raises.
void ReportClientError(const std::string& text);
class ClientErrorReporter : public ErrorReporter {
  public:
    void ReportError(const std::string& text) override { ReportClientError(text); }
};
// Appends one line to RADOZE.TXT while ErrorLogEnabled is set, and shows nothing: what start-up
// mended by itself. Never raises.
void LogNotice(const std::string& text);
// "1.00v3, Build <n>: <date and time> - "<text>"" (without the line end).
std::string ErrorLogLine(const std::string& text);
std::string ErrorLogPath();

// ---- the error filter -----------------------------------------------------------------------
// Whether a handler may run the failing statement again. Only an error that can go away by
// itself qualifies (number 0 or a blank description); a deterministic one (overflow, division
// by zero, a bad index, ...) is reported at once. Retries are capped per caller within the
// filter's window, and more than 100 errors within 2 seconds bring the overflow message
// ("Ignore Error Overflow ...") and a false answer.
bool IgnoreVBError(const vb::RuntimeError& err, const std::string& caller);

inline constexpr int kErrorBurstLimit = 100;
inline constexpr float kErrorBurstSeconds = 2.0f;
inline constexpr int kRetriesPerCaller = 3;

struct ErrorFilterState {
    int ErrorBurstCount = 0;
    float ErrorBurstStart = 0;          // the Timer at the window's start; 0: no window yet
    std::map<std::string, int> retries; // retries granted per caller in the current window
};
ErrorFilterState& ErrorFilter();
void ResetErrorFilter();

// A procedure's handler with the filter, in one line: runs `step`; while the filter absorbs
// its run-time error (asked with `procedure` as the caller) the step runs again; otherwise
// the error is reported for module:procedure and the answer is false.
template <class Step>
bool RetryOrReport(const std::string& module, const std::string& procedure, Step&& step);

// As RetryOrReport, with the report of an error left to `report` (given the error).
template <class Report, class Step>
bool RetryOrReportWith(const std::string& procedure, Report&& report, Step&& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            const vb::RuntimeError err = AsRuntimeError(error);
            if (IgnoreVBError(err, procedure)) continue;
            report(err);
            return false;
        }
    }
}

template <class Step>
bool RetryOrReport(const std::string& module, const std::string& procedure, Step&& step) {
    return RetryOrReportWith(
        procedure, [&](const vb::RuntimeError& err) { ReportRuntimeError(err, module, procedure); },
        std::forward<Step>(step));
}

// The same without the filter: a handler that only reports.
template <class Step> bool RunReported(const std::string& module, const std::string& procedure, Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), module, procedure);
        return false;
    }
}

// A handler of a procedure with a result: answers what `step` gives; an error it raises goes
// to `report` (as the runtime's error) and the answer is `failure`, the procedure's default.
template <class Result, class Report, class Step>
Result AnswerOrReportWith(Result failure, Report&& report, Step&& step) {
    try {
        return step();
    } catch (const std::exception& error) {
        report(AsRuntimeError(error));
    }
    return failure;
}

// As AnswerOrReportWith, the error reported with the standard text for module:procedure.
template <class Result, class Step>
Result AnswerOrReport(const std::string& module, const std::string& procedure, Result failure, Step&& step) {
    return AnswerOrReportWith(
        std::move(failure), [&](const vb::RuntimeError& err) { ReportRuntimeError(err, module, procedure); },
        std::forward<Step>(step));
}

// As AnswerOrReportWith, the error reported with the standard text for a place written whole.
template <class Result, class Step>
Result AnswerOrReportAt(const std::string& place, Result failure, Step&& step) {
    return AnswerOrReportWith(
        std::move(failure), [&](const vb::RuntimeError& err) { ReportRuntimeErrorAt(err, place); },
        std::forward<Step>(step));
}

} // namespace vx
