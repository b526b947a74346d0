// Every window of the client as a player first sees it, with the shipped interface pictures,
// checked for controls outside their frame, controls lying partly over each other, captions
// wider than their controls and captions a player cannot read; a picture of each under the test-shots folder.
// The same program runs once on a screen of the game's own 800 x 600 and once on a wider one.
#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/rules/active_character.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/city/frm_city_seer.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/city/frm_lords_hall.hpp"
#include "client/screens/creation/frm_create_char.hpp"
#include "client/screens/front/frm_about.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/front/frm_multi_player.hpp"
#include "client/screens/front/frm_options_audio.hpp"
#include "client/screens/front/frm_options_files.hpp"
#include "client/screens/front/frm_options_video.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "client/screens/front/frm_welcome.hpp"
#include "client/screens/guild/frm_city_guild.hpp"
#include "client/screens/guild/guild_rooms.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "client/screens/records/frm_billboard.hpp"
#include "client/screens/records/frm_hall.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/param_name.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace {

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

struct ScreenCase {
    std::string name;
    // Opens the window (or brings the main window to the state); the windows to check then
    // are those shown afterwards that were not before, or the main window when none is new.
    std::function<void(ScreenLayout&)> open;
    // The fixture has no files of the window's own (the hall's records, the guild masters):
    // what it reports of them belongs to that window's tests, not to its layout.
    bool filesMissing = false;
};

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
        vx::screens::ReleaseCityBank();
        vx::screens::ReleaseCityMorgue();
        vx::screens::ReleaseSeerScreen();
        vx::screens::UnloadItemStore();
        vx::screens::ReleaseCompanionStore();
        vx::screens::ReleaseLordsHall();
        vx::screens::ReleaseGuildRooms();
        vx::screens::ReleaseGuildHall();
        vx::screens::ReleaseBillboard();
        vx::InstallService<vx::MainWindowHooks>(previousMain);
        vx::InstallService<vx::PartyPanes>(previousScreens);
        vx::CloseAutomapFile();
        MainWindowTest::TearDown();
    }

  public:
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

std::string ScreenSize() {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return std::to_string(w) + "x" + std::to_string(h);
}

TEST(ScreenLayoutScreen, IsTheOneAskedFor) {
    // The wide run names its screen; a platform that ignored it would check nothing new.
    const char* asked = std::getenv("VEXMOR_LAYOUT_SCREEN");
    forms::DoEvents();
    EXPECT_EQ(ScreenSize(), asked ? asked : "800x600");
}

TEST_P(ScreenLayout, FitsItsFrame) {
    std::set<const forms::Form*> before;
    for (forms::Form* form : forms::Forms())
        if (form->Visible()) before.insert(form);
    GetParam().open(*this);
    forms::DoEvents();
    std::vector<forms::Form*> opened;
    for (forms::Form* form : forms::Forms())
        if (form->Visible() && !before.count(form)) opened.push_back(form);
    if (opened.empty()) opened.push_back(main.get());
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    std::ostringstream faults;
    for (forms::Form* form : opened) {
        for (const auto& fault : vxtest::LayoutFaults(*form, w, h)) {
            faults << "\n  " << fault;
        }
        for (const auto& fault : vxtest::ReadabilityFaults(*form))
            faults << "\n  " << fault;
        // A window inside the main window as the screen shows it: a grab of it leaves out what
        // its form drew (a city place's scene), so its picture would show no backdrop.
        const std::string shot = "layout-" + ScreenSize() + "-" + GetParam().name + "-" + form->Name();
        if (form->MdiParent() != nullptr)
            forms::input::SaveScreenPicture(*form, shot);
        else
            forms::input::SaveScreenshot(*form, shot);
    }
    EXPECT_EQ(faults.str(), "") << GetParam().name;
    if (!GetParam().filesMissing) {
        EXPECT_TRUE(reports.empty()) << reports.front();
    }
}

// The main window's panes: the four of the character and the six of the lower left.
ScreenCase Pane(const std::string& name, int pane, int section) {
    return {"main_" + name, [pane, section](ScreenLayout& t) {
                auto& main = t.Main();
                // The panes as play brings them up, with their pictures and the first member's
                // values, then the one asked for.
                main.QVInitializeCharPane(0);
                main.QVInitializeCharPane(1);
                vx::Flags().InGame = true;
                vx::qvmulSwitchChar(0);
                main.QVActivateDataSection(pane, section);
            }};
}

template <typename F> ScreenCase Window(const std::string& name) {
    return {name, [](ScreenLayout& t) { t.Shown<F>(); }};
}

ScreenCase Place(const std::string& name, void (vx::screens::CityPlaceScreens::*open)()) {
    return {name, [open](ScreenLayout& t) {
                t.InCity();
                vx::screens::CityPlaceScreens places;
                (places.*open)();
            }};
}

using Places = vx::screens::CityPlaceScreens;

const std::vector<ScreenCase> kScreens = {
    Pane("character", 0, 0),
    Pane("resistances", 0, 1),
    Pane("guilds", 0, 2),
    Pane("misc", 0, 3),
    Pane("spells", 1, 0),
    Pane("automap", 1, 1),
    Pane("items", 1, 2),
    Pane("area", 1, 3),
    Pane("buffers", 1, 4),
    Pane("messages", 1, 5),
    Window<vx::screens::FrmMenu>("main_menu"),
    {"options_menu",
     [](ScreenLayout& t) {
         auto& menu = t.Shown<vx::screens::FrmMenu>();
         menu.ItemClick(3);
     }},
    Window<vx::screens::FrmOptionsAudio>("audio_options"),
    Window<vx::screens::FrmOptionsVideo>("video_options"),
    Window<vx::screens::FrmOptionsFiles>("files_options"),
    Window<vx::screens::FrmAbout>("about"),
    Window<vx::screens::FrmCredits>("credits"),
    Window<vx::screens::FrmWelcome>("welcome"),
    {"multiplayer",
     [](ScreenLayout& t) {
         // A player who has named themselves, with a master server and two addresses kept.
         vx::NetState().mpPlayerName = "Ayla";
         vx::SetTypedPassword("pw");
         vx::SetMasterServer("127.0.0.1:25537");
         ASSERT_EQ(vx::WriteMultiDataFile(), -1);
         auto& window = t.Own<vx::screens::FrmMultiPlayer>();
         window.Load();
         window.Show();
         vx::AppendAddress("127.0.0.1:26000", "Keep");
         vx::AppendAddress("gameserver:26000");
         window.UpdateAddressList();
         window.AddMessage("Connecting to Keep...");
     }},
    {"multiplayer_reopened",
     [](ScreenLayout& t) {
         // Opened as the main menu opens it, first full screen and closed, then again once the
         // client runs in a window (a deactivation left full screen meanwhile).
         vx::NetState().mpPlayerName = "Ayla";
         vx::SetTypedPassword("pw");
         auto& window = t.Own<vx::screens::FrmMultiPlayer>();
         for (const bool fullScreen : {true, false}) {
             vx::Flags().FullScreenActive = fullScreen;
             window.Load();
             vx::PlaceGameDialog(window);
             window.Show();
             if (fullScreen) window.Unload();
         }
     }},
    {"hall_of_records", [](ScreenLayout& t) { t.Shown<vx::screens::FrmHall>(); }, true},
    {"help",
     [](ScreenLayout& t) {
         // The keys page, as F1 in play opens it.
         auto& web = t.Shown<vx::screens::FrmWebWindow>();
         // Its backdrop, as Initialize gives it before it waits for the window to close.
         web.SetPicture(vx::GetGraphic("UI", 1980));
         web.modNavigate(vx::screens::GetHelpLessonPath(vx::kKeysHelpTopic, 0));
     }},
    {"city", [](ScreenLayout& t) { t.InCity(); }},
    Place("bank", &Places::OpenBank),
    Place("morgue", &Places::OpenMorgue),
    Place("seer", &Places::OpenSeer),
    Place("item_store", &Places::OpenItemStore),
    Place("companion_store", &Places::OpenCompanionStore),
    Place("lords_hall", &Places::OpenLordsHall),
    {"guild_hall",
     [](ScreenLayout& t) {
         t.InCity();
         vx::screens::CityPlaceScreens places;
         places.OpenGuildHall();
     },
     true},
    Place("billboard", &Places::OpenBillboard),
};
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout, testing::ValuesIn(kScreens), vxtest::ParamName());

// The main window's frame on either screen: a caption set after a system loads keeps the fixed
// frame, and a maximise gives the game's whole client area back.
TEST_F(ScreenLayout, TheMainWindowKeepsItsFixedFrameAndClientArea) {
    vx::Flags().SystemLoaded = true;
    main->SizeMainForm();
    main->SetFormCaption();
    auto fixedFrame = [this] {
        const LONG style = GetWindowLongA(main->hWnd(), GWL_STYLE);
        return (style & static_cast<LONG>(WS_THICKFRAME)) == 0 &&
               (style & static_cast<LONG>(WS_DLGFRAME)) != 0;
    };
    EXPECT_TRUE(fixedFrame()) << "after the caption";
    main->SetWindowState(forms::vbMaximized);
    main->SizeMainForm();
    forms::DoEvents();
    EXPECT_TRUE(fixedFrame()) << "after the maximise";
    EXPECT_EQ(std::lround(main->ScaleWidth() / main->UnitsPerPixel()), 800);
    EXPECT_EQ(std::lround(main->ScaleHeight() / main->UnitsPerPixel()), 600);
}

// The main menu and its submenus, each on a backdrop headed with its own name. Its two lines
// keep clear of the backdrop's frame (the bronze band and the gold line take the outer 13
// pixels) and the version line clear of the heading (down to 52 pixels).
class MenuBackdrops : public ScreenLayout {};

TEST_F(MenuBackdrops, NameEachMenuAndKeepItsLinesInsideTheFrame) {
    struct Case {
        const char* name;
        int mode;
        const char* backdrop;
    };
    const Case cases[] = {{"main", 0, "UI:135"},
                          {"connected", 1, "UI:135"},
                          {"options", 2, "UI:137"},
                          {"characters", 3, "UI:138"},
                          {"help", 4, "UI:139"}};
    auto& menu = Shown<vx::screens::FrmMenu>();
    const float upp = menu.UnitsPerPixel();
    auto pixels = [upp](float units) { return static_cast<int>(std::lround(units / upp)); };
    constexpr int kFrame = 13, kHeadingBottom = 52;
    const int width = pixels(menu.ScaleWidth()), height = pixels(menu.ScaleHeight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(menu.modSwitchToMenu(c.mode));
        forms::DoEvents();
        EXPECT_EQ(menu.GetPicture().Source().Describe(), c.backdrop);
        for (forms::Label* label : {&menu.lblSystemInfo, &menu.lblInformation}) {
            const int left = pixels(label->Left()), top = pixels(label->Top());
            const int right = left + pixels(label->Width()), bottom = top + pixels(label->Height());
            EXPECT_GE(left, kFrame) << label->Name();
            EXPECT_GE(top, kFrame) << label->Name();
            EXPECT_LE(right, width - kFrame) << label->Name();
            EXPECT_LE(bottom, height - kFrame) << label->Name();
        }
        EXPECT_GE(pixels(menu.lblSystemInfo.Top()), kHeadingBottom);
        forms::input::SaveScreenPicture(menu, "layout-" + ScreenSize() + "-menu-" + c.name);
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Each panel of the creation wizard.
class WizardLayout : public ScreenLayout {};

TEST_F(WizardLayout, EveryPanelFitsItsFrame) {
    auto& wizard = Shown<vx::screens::FrmCreateChar>();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    for (int panel = 0; panel < vx::screens::FrmCreateChar::kPanels; ++panel) {
        wizard.ShowPanel(panel);
        forms::DoEvents();
        std::ostringstream faults;
        for (const auto& fault : vxtest::LayoutFaults(wizard, w, h))
            faults << "\n  " << fault;
        for (const auto& fault : vxtest::ReadabilityFaults(wizard))
            faults << "\n  " << fault;
        EXPECT_EQ(faults.str(), "") << "panel " << panel;
        forms::input::SaveScreenshot(wizard, "layout-" + ScreenSize() + "-wizard-" + std::to_string(panel));
    }
}

} // namespace
