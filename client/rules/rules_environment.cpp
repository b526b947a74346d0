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

int monGetSlotIndex(int group, int subGroup) {
    const auto g = static_cast<vb::Integer>(group);
    if (g != group) vb::Raise(vb::ErrOverflow);
    return vb::IntAdd(vb::IntMul(g, 4), static_cast<vb::Integer>(subGroup));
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
