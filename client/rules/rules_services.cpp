#include "client/rules/rules_services.hpp"

#include "platform/vbrt/vb_error.hpp"

namespace vx {

RulesServices& InstalledRulesServices() {
    static RulesServices services;
    return services;
}

void LogMessage(const std::string& text, int colour) {
    if (auto* messages = InstalledRulesServices().messages) messages->qvcharMessage(text, colour);
}

int AskMessageBox(const std::string& text, int style, const std::string& title) {
    auto* messages = InstalledRulesServices().messages;
    if (messages == nullptr) vb::Raise(vb::ErrObjectRequired, "The message box is not available");
    return messages->qvMessageBox(text, style, title);
}

PartyScreens* Screens() {
    return InstalledRulesServices().screens;
}

UsersLink& Users() {
    auto* users = InstalledRulesServices().users;
    if (users == nullptr) vb::Raise(vb::ErrObjectRequired, "The users of the game are not available");
    return *users;
}

RuleHooks& Hooks() {
    auto* rules = InstalledRulesServices().rules;
    if (rules == nullptr) vb::Raise(vb::ErrObjectRequired, "The game rules are not available");
    return *rules;
}

} // namespace vx
