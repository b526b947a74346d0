// Error reports of the rule formulas. Their inputs are records and game data, so an
// error one of them meets (a logarithm of 0, a division by 0, an overflow, an index
// outside a table) comes back on every later call with the same data. Such an error is
// reported the first time its text appears and then only counted: the formula is never
// run again for it, and the caller gets the procedure's own fallback result.
#pragma once

#include <string>

#include "platform/vbrt/vb_error.hpp"

namespace vx {

// Reports `text` unless the same text was reported before; true when it was reported now.
bool ReportRuleErrorOnce(const std::string& text);
// The standard text for module:procedure, reported once.
void ReportRuleError(const vb::RuntimeError& err, const std::string& module, const std::string& procedure);

// How many reports were held back since the last reset (for the tests and a later log).
int SuppressedRuleReports();
void ResetRuleReports();

} // namespace vx
