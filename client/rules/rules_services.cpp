/*
 * Supplies the fallback bodies of two rule interfaces and the slots that hold the installed
 * implementation of each. A fallback raises instead of returning a value, so a caller cannot
 * mistake a missing rule for a refusal or a count of zero. The two free functions hand their
 * arguments straight on to the message log and the game's box.
 */
#include "client/rules/rules_services.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"

namespace vx {

// There is no return statement, so this relies on RaiseNotAvailable not coming back.
int RuleHooks::qvcharAddItem(int, int) {
    RaiseNotAvailable("The game rules", "are");
}
int RuleHooks::monNumMonsters() {
    RaiseNotAvailable("The game rules", "are");
}
bool RuleHooks::qvcharUseItem(int, int) {
    RaiseNotAvailable("Using items");
}
bool SpellRuleServices::qvcharCheckCast(int, int, bool) {
    RaiseNotAvailable("Casting spells");
}
bool SpellRuleServices::qvcharCastSpell(int, int, int, int) {
    RaiseNotAvailable("Casting spells");
}
bool SpellRuleServices::qvcharCastKnownSpell(int, int, int, int) {
    RaiseNotAvailable("Casting spells");
}
bool SpellRuleServices::qvcharCheckCastItem(int, int, bool) {
    RaiseNotAvailable("Casting spells");
}
int SpellRuleServices::qvcharSpellKind(int) {
    RaiseNotAvailable("The spell rules");
}
bool SpellRuleServices::qvcharSpellOnItem(int, int, int) {
    RaiseNotAvailable("The spell rules");
}

VX_DEFINE_SERVICE(RuleHooks, RuleHooks)
VX_DEFINE_SERVICE(SpellRuleServices, SpellRuleServices)

void LogMessage(const std::string& text, int colour) {
    MessageLog().qvcharMessage(text, colour);
}

int AskMessageBox(const std::string& text, int style, const std::string& title) {
    return qvMessageBox(text, style, title);
}

} // namespace vx
