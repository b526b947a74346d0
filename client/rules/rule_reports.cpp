/*
 * Passes an error text on the first time it appears and counts its repeats, with one shared state
 * behind reporting, counting and resetting.
 */
#include "client/rules/rule_reports.hpp"

#include <set>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"

namespace vx {
namespace {

struct RuleReportState {
    std::set<std::string> reported;
    int suppressed = 0;
};

RuleReportState& State() {
    static RuleReportState state;
    return state;
}

} // namespace

bool ReportRuleErrorOnce(const std::string& text) {
    auto& state = State();
    // The insert both tests and records the text, so the text is already known when ReportError
    // runs.
    if (!state.reported.insert(text).second) {
        ++state.suppressed;
        return false;
    }
    ReportError(text);
    return true;
}

void ReportRuleError(const vb::RuntimeError& err, const std::string& module, const std::string& procedure) {
    ReportRuleErrorOnce(ErrorReportText(err.description(), module, procedure));
}

int SuppressedRuleReports() {
    return State().suppressed;
}

// Clears texts and count together; a text seen earlier is then reported again.
void ResetRuleReports() {
    State() = RuleReportState{};
}
VX_GAME_STATE_PART(Session, Rules, "rule reports", ResetRuleReports)

} // namespace vx
