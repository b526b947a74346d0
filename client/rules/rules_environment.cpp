#include "client/rules/rules_environment.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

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
