#include "client/rules/rules_services.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"

#include "platform/vbrt/conversions.hpp"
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

std::string PartyScreens::InteractPrompt(const std::string& title, const std::string& question,
                                         const std::string& defaultAnswer, const std::string& tag) {
    return vx::InteractPrompt(title, question, defaultAnswer, tag);
}
void PartyScreens::modEnableSelection(int, int) {
    NotAvailable("Picking an item for a spell");
}
bool PartyScreens::modLocateItem(int, int, int) {
    NotAvailable("The Seer's locating");
}
bool PartyScreens::modLocateMonster(int, int, int) {
    NotAvailable("The Seer's locating");
}
int PartyScreens::BankTopItemIndex() {
    NotAvailable("The bank window");
}

int PartyScreens::GetDestinationSlot(int, const std::string&) {
    NotAvailable("The item destination dialog");
}

int CompanionHitBarWidth(int fullWidth, int hits, int maxHits) {
    return vb::CLng(vb::Div(static_cast<double>(fullWidth) * hits, maxHits));
}

VX_DEFINE_SERVICE(PartyScreens, PartyScreens)
VX_DEFINE_SERVICE(RuleHooks, RuleHooks)
VX_DEFINE_SERVICE(SpellRuleServices, SpellRuleServices)

void LogMessage(const std::string& text, int colour) {
    MessageLog().qvcharMessage(text, colour);
}

int AskMessageBox(const std::string& text, int style, const std::string& title) {
    return qvMessageBox(text, style, title);
}

PartyScreens& Screens() {
    return Service<PartyScreens>();
}

} // namespace vx
