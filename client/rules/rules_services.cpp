#include "client/rules/rules_services.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}
[[noreturn]] void RulesNotAvailable() {
    vb::Raise(vb::ErrObjectRequired, "The game rules are not available");
}
} // namespace

void RuleHooks::qvcharSetAD(int, int) {
    RulesNotAvailable();
}
std::int32_t RuleHooks::ExperienceForNextLevel(int) {
    RulesNotAvailable();
}
void RuleHooks::qvcharGetSpecial(int) {
    RulesNotAvailable();
}
int RuleHooks::qvcharAddItem(int, int) {
    RulesNotAvailable();
}
void RuleHooks::qvcharEquipItem(int, int) {
    RulesNotAvailable();
}
void RuleHooks::DropCarried(int) {
    RulesNotAvailable();
}
void RuleHooks::qvcharGetCarry(int) {
    RulesNotAvailable();
}
int RuleHooks::monNumMonsters() {
    RulesNotAvailable();
}
void RuleHooks::qvcharWriteGuildLogEntry(int, int, const std::string&) {
    RulesNotAvailable();
}
void RuleHooks::SetRegValue(const std::string&, const std::string&) {
    RulesNotAvailable();
}
bool RuleHooks::qvcharUseItem(int, int) {
    NotAvailable("Using items");
}
void RuleHooks::qvmulMonsterAttack(int, int) {
    NotAvailable("The monsters' attack");
}
bool SpellRuleServices::qvcharCheckCast(int, int, bool) {
    NotAvailable("Casting spells");
}
bool SpellRuleServices::qvcharCastSpell(int, int, int, int) {
    NotAvailable("Casting spells");
}
bool SpellRuleServices::qvcharCastKnownSpell(int, int, int, int) {
    NotAvailable("Casting spells");
}
int SpellRuleServices::qvcharSpellKind(int) {
    NotAvailable("The spell rules");
}
bool SpellRuleServices::qvcharSpellOnItem(int, int, int) {
    NotAvailable("The spell rules");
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
