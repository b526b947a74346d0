// Recording fakes of the services one part offers another, shared by the tests, and the
// helpers that install a test's fakes in their slots.
#pragma once

#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"

#include <deque>
#include <string>
#include <type_traits>
#include <vector>

namespace vxtest {

// A message as it goes out: its code as the first field, then the others. Expected messages
// name the code by its number, as it travels.
inline std::vector<vx::MessageField> WithCode(int code, const std::vector<vx::MessageField>& fields) {
    std::vector<vx::MessageField> all{vx::MessageField::Text(std::to_string(code))};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}
inline std::vector<vx::MessageField> WithCode(vx::MessageCode code,
                                              const std::vector<vx::MessageField>& fields) {
    return WithCode(vx::CodeNumber(code), fields);
}

// The link to the server: every message kept as its fields (the code first), each one
// written to the connection; with `refuse` set nothing goes out and the send fails as the
// link's default does.
class RecordingServerLink : public vx::ServerLink {
  public:
    std::vector<std::vector<vx::MessageField>> sent;
    bool refuse = false;
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& fields) override {
        if (refuse) vx::ServerLink::Send(code, fields);
        sent.push_back(WithCode(code, fields));
    }
};

// The loading window: its steps counted and its unloads.
class RecordingLoadingWindow : public vx::LoadingWindowHooks {
  public:
    int steps = 0;
    int unloads = 0;
    std::string caption, info;
    void AdvanceStep() override { ++steps; }
    void SetInfo(const std::string& text, int) override { info = text; }
    void SetCaption(const std::string& text) override { caption = text; }
    void Unload() override { ++unloads; }
};

// The welcome screen's loading label: every text shown.
class RecordingLoadingLabel : public vx::FrontEndHooks {
  public:
    std::vector<std::string> labels;
    void ShowLoadingLabel(const std::string& text) override { labels.push_back(text); }
};

// The message log: every line with its colour.
class RecordingMessageLog : public vx::MessageLogHooks {
  public:
    struct Line {
        std::string text;
        int colour = -1;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    void qvcharMessage(const std::string& text, int colour) override { lines.push_back({text, colour}); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& line : lines)
            texts.push_back(line.text);
        return texts;
    }
};

// The game's boxes: every question kept; a message box answers from `answers` in order,
// then `answer`; an input box answers from `inputs` in order, then "".
class RecordingMessageBoxes : public vx::MessageBoxes {
  public:
    struct Box {
        std::string text;
        int flags = 0;
        std::string title;
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;
    int answer = 1; // OK
    std::vector<Box> inputBoxes;
    std::deque<std::string> inputs;
    // When set, each box also goes into this journal of the windows shown, as "game box: text".
    std::vector<std::string>* windows = nullptr;

    int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) override {
        boxes.push_back({prompt, buttons, title});
        if (windows) windows->push_back("game box: " + prompt);
        if (answers.empty()) return answer;
        const int next = answers.front();
        answers.pop_front();
        return next;
    }
    std::string qvInputBox(const std::string& title, const std::string& prompt, const std::string&,
                           const std::string&) override {
        inputBoxes.push_back({prompt, 0, title});
        if (inputs.empty()) return {};
        std::string next = inputs.front();
        inputs.pop_front();
        return next;
    }
    // A message box with exactly this text was shown.
    bool Asked(const std::string& text) const {
        for (const auto& box : boxes)
            if (box.text == text) return true;
        return false;
    }
};

// The program's error reporter: every report's text.
class RecordingErrorReporter : public vx::ErrorReporter {
  public:
    std::vector<std::string> reports;
    void ReportError(const std::string& text) override { reports.push_back(text); }
};

// The end of the program: every request's exit code, and the program goes on.
class RecordingProgramEnd : public vx::ProgramEnd {
  public:
    std::vector<int> requests;
    void EndProgramNow(int exitCode) override { requests.push_back(exitCode); }
};

// The one program end the fixtures install, shared by every test of a program.
inline RecordingProgramEnd& ProgramEnd() {
    static RecordingProgramEnd end;
    return end;
}

// Text widths of `pixelsPerCharacter` for every character, whatever the window's font.
class FixedTextMeasurer : public vx::TextMeasurer {
  public:
    explicit FixedTextMeasurer(int pixelsPerCharacter) : pixels_(pixelsPerCharacter) {}
    int MeasureTextWidth(HWND, const std::string& text) override {
        return static_cast<int>(text.size()) * pixels_;
    }

  private:
    int pixels_;
};

// Installs `fake` in the slot of each of the rules' services it implements: the message log,
// the boxes, the server link, the party's windows and the seer's locating, the users link, the
// users' builder and the rule hooks.
template <class Fake> void InstallRulesServices(Fake& fake) {
    auto install = [&]<class Interface>(Interface*) {
        if constexpr (std::is_base_of_v<Interface, Fake>) vx::InstallService<Interface>(&fake);
    };
    install(static_cast<vx::MessageLogHooks*>(nullptr));
    install(static_cast<vx::MessageBoxes*>(nullptr));
    install(static_cast<vx::ServerLink*>(nullptr));
    install(static_cast<vx::PartyPanes*>(nullptr));
    install(static_cast<vx::DungeonPlayScreen*>(nullptr));
    install(static_cast<vx::CityShopScreens*>(nullptr));
    install(static_cast<vx::GuildHallScreen*>(nullptr));
    install(static_cast<vx::ChoiceDialogs*>(nullptr));
    install(static_cast<vx::SeerLocating*>(nullptr));
    install(static_cast<vx::UsersLink*>(nullptr));
    install(static_cast<vx::GameUsersBuilder*>(nullptr));
    install(static_cast<vx::RuleHooks*>(nullptr));
    install(static_cast<vx::SpellRuleServices*>(nullptr));
    install(static_cast<vx::StoryRecordServices*>(nullptr));
}

// Those slots back to their defaults.
inline void ResetRulesServices() {
    vx::InstallService<vx::MessageLogHooks>(nullptr);
    vx::InstallService<vx::MessageBoxes>(nullptr);
    vx::InstallService<vx::ServerLink>(nullptr);
    vx::InstallService<vx::PartyPanes>(nullptr);
    vx::InstallService<vx::DungeonPlayScreen>(nullptr);
    vx::InstallService<vx::CityShopScreens>(nullptr);
    vx::InstallService<vx::GuildHallScreen>(nullptr);
    vx::InstallService<vx::ChoiceDialogs>(nullptr);
    vx::InstallService<vx::SeerLocating>(nullptr);
    vx::InstallService<vx::UsersLink>(nullptr);
    vx::InstallService<vx::GameUsersBuilder>(nullptr);
    vx::InstallService<vx::RuleHooks>(nullptr);
    vx::InstallService<vx::SpellRuleServices>(nullptr);
    vx::InstallService<vx::StoryRecordServices>(nullptr);
}

} // namespace vxtest
