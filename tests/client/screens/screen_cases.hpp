// The client's windows as a player first sees them, with the shipped interface pictures: the
// fixture that opens each one and the table of the windows and panes. The layout check and
// the check of the pictures on the screen both go over it.
#pragma once

#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class ScreenLayout;

// A small world behind the panes: no records kept, one level of maze.
class NoRecords : public vx::WorldRecordsLink {
  public:
    float qvhalGetIndexValue(int, int) override { return 0; }
};
class OneLevel : public vx::MazeHooks {
  public:
    int QVCurrentDataPosition(int, int, int) override { return 0; }
    int DeepestLevelReached() override { return 1; }
    int MaxMazeLevel() override { return 1; }
};

// A picture of a graphic server: a scene and its sign.
struct ScenePicture {
    std::string server;
    int number = 0;
};

struct ScreenCase {
    std::string name;
    // Opens the window (or brings the main window to the state); the windows to check then
    // are those shown afterwards that were not before, or the main window when none is new.
    std::function<void(ScreenLayout&)> open;
    // The fixture has no files of the window's own (the hall's records, the guild masters):
    // what it reports of them belongs to that window's tests, not to its layout.
    bool filesMissing = false;
    // The scene a city place draws as its backdrop, whose sign must show.
    ScenePicture scene{};
};

// Lets the city's places and rooms go.
void ReleasePlaces();

class ScreenLayout : public vxtest::MainWindowTest, public testing::WithParamInterface<ScreenCase> {
  protected:
    // The shipped pictures, as a player sees them, from the main window's own loading on.
    void BeforeMainWindow() override {
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        reports.clear();
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        previousMain = vx::InstallService<vx::MainWindowHooks>(mainHooks.get());
        partyScreens = std::make_unique<vx::screens::MainWindowScreens>(*main, messages);
        previousScreens = vx::InstallService<vx::PartyPanes>(partyScreens.get());
        auto& rules = vx::RulesData();
        rules.GuildTable[0].Name = "Shieldwarden";
        rules.GuildTable[1].Name = "Sorcerer";
        // Every ability has a range: the panes show values, not a report of a system without one.
        rules.GuildTable[0].AbilityFactor.fill(1.0f);
        rules.GuildTable[1].AbilityFactor.fill(2.0f);
        SetItems({vx::ItemRecord{}});
        for (auto& member : vx::Party().PartyCharacters) {
            member.CarriedCharacter = -1; // a new character carries nobody
            for (auto& entry : member.BankItems)
                entry.TableIndex = -1;
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
        }
        Member(0).Gold = std::int64_t{1250} * 10000;
        vx::Party().PartyTimeMarks.assign(2, 0.0f);
        // The party's automap file, made as a new world's start makes it in the world's folder:
        // the panes read it when play brings them up.
        std::filesystem::create_directories(
            std::filesystem::path(vx::MazeFilePath(vx::kAutomapFileName)).parent_path());
        vx::CreateAutomapFile();
    }
    void TearDown() override {
        for (auto& form : owned)
            if (forms::IsFormLoaded(*form)) form->Unload();
        owned.clear();
        ReleasePlaces();
        vx::InstallService<vx::MainWindowHooks>(previousMain);
        vx::InstallService<vx::PartyPanes>(previousScreens);
        vx::CloseAutomapFile();
        MainWindowTest::TearDown();
    }

  public:
    // Opens the case's window: the windows shown afterwards that were not before, or the main
    // window when none is new.
    std::vector<forms::Form*> OpenTheCase() {
        std::vector<const forms::Form*> before;
        for (forms::Form* form : forms::Forms())
            if (form->Visible()) before.push_back(form);
        GetParam().open(*this);
        forms::DoEvents();
        std::vector<forms::Form*> opened;
        for (forms::Form* form : forms::Forms())
            if (form->Visible() && std::find(before.begin(), before.end(), form) == before.end())
                opened.push_back(form);
        if (opened.empty()) opened.push_back(main.get());
        return opened;
    }
    template <typename F, typename... Args> F& Own(Args&&... args) {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        F& made = *form;
        owned.push_back(std::move(form));
        return made;
    }
    template <typename F> F& Shown() {
        F& form = Own<F>();
        form.Load();
        form.Show();
        return form;
    }
    vx::screens::FrmMain& Main() { return *main; }
    void InCity() {
        auto& city = Shown<vx::screens::FrmCityMain>();
        (void)city;
    }

  protected:
    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    vx::MainWindowHooks* previousMain = nullptr;
    vx::screens::GameMessageLog messages;
    std::unique_ptr<vx::screens::MainWindowScreens> partyScreens;
    vx::PartyPanes* previousScreens = nullptr;
    std::vector<std::unique_ptr<forms::Form>> owned;
    NoRecords records;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot{records};
    OneLevel maze;
    vx::ScopedService<vx::MazeHooks> mazeSlot{maze};
};

// "800x600": the screen the program runs on.
std::string ScreenSize();

// Every window and pane of the client, each opened as play opens it.
const std::vector<ScreenCase>& Screens();

} // namespace vxtest
