/*
 * Connects the rules' callback interface to working code: three calls pass straight to free
 * functions in vx, one stores a setting, and the rest raise a runtime error instead of returning a
 * made-up result.
 */
#include "client/startup/client_rule_hooks.hpp"

#include "client/foundation/settings.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// Being [[noreturn]], it lets the int hooks below end without a return statement, so vb::Raise
// must never come back.
[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}

} // namespace

// The vx:: qualifier is needed here and in qvcharGetSpecial: the bare name would find the member
// itself and recurse without end.
void ClientRuleHooks::qvcharSetAD(int index, int mode) {
    vx::qvcharSetAD(index, mode);
}
std::int32_t ClientRuleHooks::ExperienceForNextLevel(int index) {
    return vx::qvcharExpToNext(index);
}
void ClientRuleHooks::qvcharGetSpecial(int index) {
    vx::qvcharGetSpecial(index);
}
int ClientRuleHooks::qvcharAddItem(int, int) {
    NotAvailable("Inventory");
}
void ClientRuleHooks::qvcharEquipItem(int, int) {
    NotAvailable("Inventory");
}
void ClientRuleHooks::DropCarried(int) {
    NotAvailable("Carrying");
}
void ClientRuleHooks::qvcharGetCarry(int) {
    NotAvailable("Carrying");
}
int ClientRuleHooks::monNumMonsters() {
    NotAvailable("Monster groups");
}
void ClientRuleHooks::qvcharWriteGuildLogEntry(int, int, const std::string&) {
    NotAvailable("The guild log");
}
void ClientRuleHooks::SetRegValue(const std::string& name, const std::string& value) {
    WriteSetting(name, value);
}

} // namespace vx
