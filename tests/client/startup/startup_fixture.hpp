// Start-up as a test drives it: a scripted machine (its command line, display, platform
// boxes and program folder), the main menu's hand-over counted, and each start begun afresh.
#pragma once

#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/startup/client_startup.hpp"
#include "client/startup/play_session.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vxtest {

// A machine as start-up sees it, with the answers its platform boxes get.
class ScriptedPlatform : public vx::StartupPlatform {
  public:
    std::string commandLine;
    bool lockFree = true;
    vx::DisplayFacts display;
    std::string programFolder;
    std::deque<int> answers;
    std::vector<std::string> boxes;
    std::vector<std::string> ran;
    // When set, the windows shown in their order: the set-up utility run and every box.
    std::vector<std::string>* windows = nullptr;
    // What the program run does meanwhile, as another process would.
    std::function<void()> whileRunning;

    std::string CommandLine() override { return commandLine; }
    bool TakeInstanceLock() override { return lockFree; }
    vx::DisplayFacts Display() override { return display; }
    int PlatformBox(const std::string& text, const std::string&, unsigned) override {
        boxes.push_back(text);
        if (windows) windows->push_back("platform box: " + text);
        if (answers.empty()) return 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string ProgramFolder() override { return programFolder; }
    void RunAndWait(const std::string& path) override {
        ran.push_back(path);
        if (windows) windows->push_back("run: " + fs::path(path).filename().string());
        if (whileRunning) whileRunning();
    }
};

class MenuRecorder : public vx::FrontEndHooks {
  public:
    int shown = 0;
    bool ShowMainMenu() override {
        ++shown;
        return false;
    }
};

class StartupTest : public LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        platform.programFolder = dir.folder() + "bin/";
        fs::create_directories(platform.programFolder);
        vx::WriteSetting("WorkingDirectory", dir.folder());
        vx::WriteSetting("GraphicsMode", "OGL");
        vx::InstallService<vx::FrontEndHooks>(&menu);
    }
    // The default packed system file shipped beside the programs.
    void ShipDefaultSystem() {
        PackSystem("VEXMOR.VXI");
        fs::rename(SystemFolder() + "VEXMOR.VXI", platform.programFolder + "VEXMOR.VXI");
    }
    // Each start is the program's own start: nothing of a run before it is kept.
    bool Start() {
        vx::ResetGameState();
        gameBoxes->boxes.clear();
        platform.boxes.clear();
        EndRequests().clear();
        return vx::StartClient(platform);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : gameBoxes->boxes)
            texts.push_back(b.text);
        return texts;
    }

    // Stored characters of one alignment, as the creation screen leaves them.
    static void StoreCharacters(const std::vector<std::string>& names) {
        auto& party = vx::Party();
        for (const auto& name : names) {
            party.PartyCharacters.assign(1, vx::CharacterRecord{});
            auto& c = party.PartyCharacters[0];
            c.Name = vx::PadText(name, 30);
            c.Alignment = 1;
            c.CarriedCharacter = -1;
            c.CellGroup = -1;
            ASSERT_EQ(vx::SaveCharacterRecord(0), 0) << name;
        }
    }
    // The first one leading the others, as the main menu forms a party, and the party saved.
    static void FormParty(const std::vector<std::string>& names) {
        auto& party = vx::Party();
        party.PartyCharacters.assign(1, vx::CharacterRecord{});
        ASSERT_EQ(vx::QVcharLoadCharacter(names[0], 0, false), 0);
        for (std::size_t i = 1; i < names.size(); ++i)
            ASSERT_EQ(vx::QVcharLoadCharacter(names[i], static_cast<int>(i), true), 0) << names[i];
        vx::WriteSetting("Character", names[0]);
        ASSERT_TRUE(vx::SavePartyAndMembers(true));
    }

    ScriptedPlatform platform;
    MenuRecorder menu;
};

} // namespace vxtest
