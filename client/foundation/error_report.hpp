// The one error path of every procedure: a handler builds the standard report text
// and hands it to the program's reporter, which each program installs at start-up
// (the client's shows it and logs it; the server's lists it and logs it).
#pragma once

#include <functional>
#include <string>

#include "platform/vbrt/vb_error.hpp"

namespace vx {

// "VEXMOR" for both programs unless a program sets its own.
const std::string& ProgramTitle();
void SetProgramTitle(std::string title);

// "Error '" + description + "' occurred in (" + title + ")" + module + ":" + procedure + "!"
std::string ErrorReportText(const std::string& description, const std::string& module,
                            const std::string& procedure);

using ErrorReporter = std::function<void(const std::string& text)>;
// Installs the program's reporter; returns the previous one. Tests install a collector.
ErrorReporter SetErrorReporter(ErrorReporter reporter);
void ReportError(const std::string& text);

// A procedure's handler in one line: reports `err` with the standard text for module:procedure.
void ReportRuntimeError(const vb::RuntimeError& err, const std::string& module, const std::string& procedure);

} // namespace vx
