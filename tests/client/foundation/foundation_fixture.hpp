// A fixture for the foundation's tests: a throw-away registry and data folder, every
// program-wide state reset, reports collected, and a stand-in for the user during the
// game's waits: each turn of the event pump runs `pump.onPump`, and message boxes are
// answered from a script.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/winapi/message_queue.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// Runs `onPump` on every turn of the event pump (the client queue is asked once a turn).
class PumpDriver : public vx::MultiplayerHooks {
  public:
    std::function<void()> onPump;
    int turns = 0;
    // A scripted turn may answer what a wait waits for, so it counts as work: the pump then
    // looks again at once instead of sleeping until the next event.
    bool ProcessClientQueue() override {
        ++turns;
        if (!onPump) return false;
        onPump();
        return true;
    }
};

struct BoxRequest {
    std::string prompt;
    int flags = 0;
    std::string title;
    bool input = false;
    std::string defaultText;
    std::string passwordChar;
};

class ScriptedBoxes;

// A message box that records its request; the script answers it on a later pump turn.
class ScriptedBox : public forms::Form, public vx::MessageBoxDialog {
  public:
    explicit ScriptedBox(ScriptedBoxes& owner);
    ~ScriptedBox() override;
    forms::Form& Window() override { return *this; }
    void SetInfo(const std::string& prompt, std::int32_t flags, const std::string& title) override {
        request.prompt = prompt;
        request.flags = flags;
        request.title = title;
    }
    void SetInputInfo(const std::string& title, const std::string& prompt, const std::string& text) override {
        request.input = true;
        request.title = title;
        request.prompt = prompt;
        request.defaultText = text;
    }
    void SetPasswordChar(const std::string& c) override { request.passwordChar = c; }
    bool InputVisible() override { return request.input; }
    void FocusInput() override {}
    BoxRequest request;
    bool answered = false;

  private:
    ScriptedBoxes& owner_;
};

class ScriptedBoxes {
  public:
    // Tags the next boxes answer with, in order ("1" OK, "6" Yes, a text for an input box...).
    std::deque<std::string> answers;
    // Every request, in the order the boxes were filled.
    std::vector<BoxRequest> asked;
    std::vector<ScriptedBox*> open;
    // While false, boxes stay open (a test answers them itself).
    bool autoAnswer = true;

    vx::DialogMessageBoxes dialogs{[this] { return std::make_unique<ScriptedBox>(*this); }};
    void Install() { vx::InstallService<vx::MessageBoxes>(&dialogs); }
    // Answers the newest open box with the next scripted tag ("" when none is left).
    void AnswerNewest() {
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            ScriptedBox* box = *it;
            if (box->answered || !box->Visible()) continue;
            box->answered = true;
            asked.push_back(box->request);
            box->SetTag(answers.empty() ? std::string() : answers.front());
            if (!answers.empty()) answers.pop_front();
            box->Hide();
            return;
        }
    }
};

inline ScriptedBox::ScriptedBox(ScriptedBoxes& owner) : forms::Form("frmMessageBox"), owner_(owner) {
    owner_.open.push_back(this);
}
inline ScriptedBox::~ScriptedBox() {
    owner_.open.erase(std::remove(owner_.open.begin(), owner_.open.end(), this), owner_.open.end());
}

inline std::vector<int>& EndProgramRequests() {
    return ProgramEnd().requests;
}

class FoundationTest : public testing::Test {
  protected:
    void SetUp() override {
        winapi::ResetMessageQueue();
        vx::ResetGameState();
        vxtest::InstallOwnServices();
        vx::Folders() = vx::DataFolders{dir.folder() + "System/", "Vexmor/"};
        vb::UseSystemClock();
        vx::InstallService<vx::MultiplayerHooks>(&pump);
        pump.onPump = [this] {
            if (boxes.autoAnswer) boxes.AnswerNewest();
        };
        boxes.Install();
        previousReporter = vx::InstallService<vx::ErrorReporter>(&errorReporter);
        EndProgramRequests().clear();
        vx::InstallService<vx::ProgramEnd>(&ProgramEnd());
        forms::SetUnhandledErrorHandler([this](const std::string& what) { handlerErrors.push_back(what); });
    }

    void TearDown() override {
        forms::DoEvents();
        winapi::ResetMessageQueue();
        vx::InstallService<vx::MessageBoxes>(nullptr);
        vx::InstallService<vx::ErrorReporter>(previousReporter);
        vx::InstallService<vx::ProgramEnd>(nullptr);
        vx::ResetServiceSlots();
        vx::ResetGameState();
        vb::UseSystemClock();
        forms::SetUnhandledErrorHandler(nullptr);
        forms::SetModalPump(nullptr);
        EXPECT_TRUE(handlerErrors.empty()) << handlerErrors.front();
    }

    // Makes the client's registry key (the installer's job), so values can be written.
    static void CreateClientKey();

    TempDir dir;
    ScopedXdgHome home{dir};
    PumpDriver pump;
    ScriptedBoxes boxes;
    vxtest::RecordingErrorReporter errorReporter;
    std::vector<std::string>& reports = errorReporter.reports;
    std::vector<std::string> handlerErrors;
    vx::ErrorReporter* previousReporter = nullptr;
};

} // namespace vxtest
