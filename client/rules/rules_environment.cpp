#include "client/rules/rules_environment.hpp"

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}
} // namespace

int RulesEnvironment::monNumMonsters(int) {
    NotAvailable("The monster groups");
}
MonsterSubGroup RulesEnvironment::MonsInfo(int) {
    NotAvailable("The monster groups");
}
bool RulesEnvironment::GroupHasChest(int) {
    NotAvailable("The chests");
}
void RulesEnvironment::SetSubGroupHostile(int, int) {
    NotAvailable("The monster groups");
}

void RulesEnvironment::monCheckGroupInfo(int, const std::array<float, 3>&) {
    NotAvailable("The monster groups");
}
int RulesEnvironment::monCheckGroupRegen(int) {
    NotAvailable("The monster groups");
}
void RulesEnvironment::monGenerateMonsters(int, int, int) {
    NotAvailable("The monster groups");
}
bool RulesEnvironment::monGetMonsters(int) {
    NotAvailable("The monster groups");
}
int RulesEnvironment::LastFetchedGroup() {
    NotAvailable("The monster groups");
}
void RulesEnvironment::qvmulMonsterAttack(int, int) {
    NotAvailable("The combat round");
}
void RulesEnvironment::monCheckCompanionBreathing(int, int, int) {
    NotAvailable("The companions");
}

std::int32_t monGetSlotIndex(int group, int subGroup) {
    // Computed wide: a large group number must never wrap onto another group's slot.
    const std::int64_t slot = std::int64_t{group} * 4 + subGroup;
    if (slot < INT32_MIN || slot > INT32_MAX) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(slot);
}

RulesEnvironment*& InstalledRulesEnvironment() {
    static RulesEnvironment* environment = nullptr;
    return environment;
}

RulesEnvironment* Environment() {
    return InstalledRulesEnvironment();
}

RulesEnvironment& RequiredEnvironment(const char* what) {
    auto* environment = InstalledRulesEnvironment();
    if (environment == nullptr) vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
    return *environment;
}

} // namespace vx
