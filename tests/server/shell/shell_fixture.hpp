// The server shell's tests: a throw-away program and current folder, every piece of state
// reset, the clock set, the forms layer's boxes answered and recorded, text measured by a
// fixed width, and a password hash that marks its texts.
#pragma once

#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "platform/forms/form.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vxtest {

// Marks a hash with "#h:" and follows it with the password's characters each moved one code up,
// cut to the field: enough to tell a hash from a password and to check one, with nothing of
// the real cost, and never the password's own text.
class MarkingPasswordHasher : public vx::server::PasswordHasher {
  public:
    std::vector<std::string> hashed;
    static std::string Hash(const std::string& password) {
        std::string moved = password.substr(0, vx::server::kPasswordFieldWidth - 3);
        for (char& c : moved)
            c = static_cast<char>(c + 1);
        return "#h:" + moved;
    }
    std::string HashServerPassword(const std::string& password) override {
        hashed.push_back(password);
        return Hash(password);
    }
    bool CheckServerPassword(const std::string& password, const std::string& stored) override {
        return stored == Hash(password);
    }
    bool IsPasswordHash(const std::string& stored) override { return stored.rfind("#h:", 0) == 0; }
};

// Every box the forms layer was asked to show; each answers `answer` (or the next of `answers`).
struct RecordedBoxes {
    std::vector<forms::MessageBoxRequest> asked;
    std::vector<int> answers;
    int answer = forms::vbOK;
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : asked)
            prompts.push_back(box.prompt);
        return prompts;
    }
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The loaded system a version check compares with: code VXQ7, version 1.20.
inline void LoadTestSystemHeader() {
    auto& header = vx::System().LoadedSystemHeader;
    header.SystemCode = "VXQ7";
    header.SystemVersion = "1.20";
    header.SystemName = "The Test Lands";
}

class ServerShellTest : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vx::SetProgramTitle(vx::server::kServerTitle);
        vxtest::InstallOwnServices();
        std::filesystem::create_directories(dir / "program");
        std::filesystem::create_directories(dir / "current");
        vx::server::SetServerFolders((dir / "program").string(), (dir / "current").string());
        vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(15, 9, 26));
        forms::SetMessageBoxResponder([this](const forms::MessageBoxRequest& request) {
            boxes.asked.push_back(request);
            if (boxes.answers.empty()) return boxes.answer;
            const int next = boxes.answers.front();
            boxes.answers.erase(boxes.answers.begin());
            return next;
        });
    }
    void TearDown() override {
        forms::SetMessageBoxResponder(nullptr);
        vx::ResetServiceSlots();
        vx::ResetGameState();
        vx::SetProgramTitle("VEXMOR");
        vb::UseSystemClock();
    }
    // The status window opened, `width` pixels wide (text is 6 pixels a character).
    void OpenStatusWindow(int width = 6000) { vx::server::Logs().processLog.Open(0, width); }
    // Makes the client's registry key (the client's installer makes it), so values can be written.
    static void CreateClientKey() { ASSERT_TRUE(vxtest::CreateClientKey()); }
    const std::vector<std::string>& ProcessLines() const { return vx::server::Logs().processLog.Lines(); }
    std::string ErrorLogText() const { return ReadFile(dir / "current" / vx::server::kErrorLogName); }

    TempDir dir;
    ScopedXdgHome home{dir};
    RecordedBoxes boxes;
    FixedTextMeasurer measurer{6};
    vx::ScopedService<vx::TextMeasurer> measurerSlot{measurer};
    MarkingPasswordHasher hasher;
    vx::ScopedService<vx::server::PasswordHasher> hasherSlot{hasher};
};

} // namespace vxtest
