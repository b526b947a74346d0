#include "client/foundation/error_report.hpp"

namespace vx {
namespace {
std::string& Title() {
    static std::string title = "VEXMOR";
    return title;
}
ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

const std::string& ProgramTitle() { return Title(); }
void SetProgramTitle(std::string title) { Title() = std::move(title); }

std::string ErrorReportText(const std::string& description, const std::string& module,
                            const std::string& procedure) {
    return "Error '" + description + "' occurred in (" + ProgramTitle() + ")" + module + ":" + procedure + "!";
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    auto previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

void ReportError(const std::string& text) {
    if (Reporter()) Reporter()(text);
}

void ReportRuntimeError(const vb::RuntimeError& err, const std::string& module, const std::string& procedure) {
    ReportError(ErrorReportText(err.description(), module, procedure));
}

} // namespace vx
