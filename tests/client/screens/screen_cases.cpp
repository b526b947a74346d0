#include "tests/client/screens/screen_cases.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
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
#include "client/screens/dialogs/frm_interact.hpp"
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
#include "client/screens/main/close_panel.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "client/screens/records/frm_billboard.hpp"
#include "client/screens/records/frm_hall.hpp"
#include "platform/forms/input.hpp"

namespace vxtest {

void ReleasePlaces() {
    vx::screens::ReleaseCityBank();
    vx::screens::ReleaseCityMorgue();
    vx::screens::ReleaseSeerScreen();
    vx::screens::UnloadItemStore();
    vx::screens::ReleaseCompanionStore();
    vx::screens::ReleaseLordsHall();
    vx::screens::ReleaseGuildRooms();
    vx::screens::ReleaseGuildHall();
    vx::screens::ReleaseBillboard();
}

std::string ScreenSize() {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return std::to_string(w) + "x" + std::to_string(h);
}

namespace {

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

using Places = vx::screens::CityPlaceScreens;

// A place of the city, as the player enters it from the street.
void OpenPlace(ScreenLayout& t, void (*open)()) {
    t.InCity();
    open();
}
void OpenPlace(ScreenLayout& t, void (Places::*open)()) {
    t.InCity();
    Places places;
    (places.*open)();
}

template <typename Open> ScreenCase Place(const std::string& name, Open open, int scene) {
    return {name, [open](ScreenLayout& t) { OpenPlace(t, open); }, false, {"CITY", scene}};
}

} // namespace

const std::vector<ScreenCase>& Screens() {
    static const std::vector<ScreenCase> screens = {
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
             vx::screens::ShowClosePanel(web.panCommand);
             web.modNavigate(vx::screens::GetHelpLessonPath(vx::kKeysHelpTopic, 0));
         }},
        {"city", [](ScreenLayout& t) { t.InCity(); }, false, {"CITY", 200}},
        Place(
            "bank", +[] { vx::screens::ShowCityBank(); }, 910),
        Place(
            "morgue", +[] { vx::screens::ShowCityMorgue(); }, 906),
        Place("seer", &Places::OpenSeer, 905),
        Place("item_store", &Places::OpenItemStore, 900),
        Place("companion_store", &Places::OpenCompanionStore, 901),
        Place("lords_hall", &Places::OpenLordsHall, 908),
        {"guild_hall",
         [](ScreenLayout& t) { OpenPlace(t, &Places::OpenGuildHall); },
         true,
         {"CITYGUILD", 920}},
        // The hall of joining, as the hall's Join button opens it.
        {"hall_of_joining",
         [](ScreenLayout& t) {
             OpenPlace(t, &Places::OpenGuildHall);
             for (forms::Form* form : forms::Forms())
                 if (auto* hall = dynamic_cast<vx::screens::FrmCityGuild*>(form)) hall->SwitchMode(1);
         },
         true,
         {"CITYGUILD", 921}},
        // The billboard's board names it; its lists and buttons leave no corner for a sign.
        {"billboard", [](ScreenLayout& t) { OpenPlace(t, &Places::OpenBillboard); }},
        // Ask to Join's question, as A in the city asks it.
        {"ask_to_join",
         [](ScreenLayout& t) {
             auto& prompt = t.Own<vx::screens::FrmInteract>();
             prompt.Load();
             prompt.SetTag("JOIN");
             prompt.lblTitle.SetCaption("Ask to Join");
             prompt.lblQuestion.SetCaption("Character's Name?");
             prompt.Show();
         }},
    };
    return screens;
}

} // namespace vxtest
