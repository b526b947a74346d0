/*
 * Runs the front menu: six picture items whose meaning depends on menuMode_. modSwitchToMenu fills
 * pictures, captions and tags for a mode from kModeItems; a click goes through ItemClick and
 * ItemAction to the action method of the current mode, which opens a screen, switches the menu or
 * leaves it. A filled item's Tag holds the number of its normal picture, and the mouse code
 * derives the mouse-over picture from it, with highlighted_ naming the item shown that way or -1.
 * Errors in a click end in the RunReported of ItemClick, so the action methods can simply raise
 * them.
 */
#include "client/screens/front/frm_menu.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/net/client_session.hpp"
#include "client/net/server_handlers.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/front/frm_about.hpp"
#include "client/screens/front/frm_beta.hpp"
#include "client/screens/front/frm_options_audio.hpp"
#include "client/screens/front/frm_options_files.hpp"
#include "client/screens/front/frm_options_video.hpp"
#include "client/screens/records/frm_hall.hpp"
#include "client/startup/end_program.hpp"
#include "client/startup/play_session.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr int kHighlightSound = 66;

struct ItemPlace {
    float left, top, width, height;
};
// One even column from the first item's top to the last one's, each item the size of its
// picture (208 x 42 pixels): items of differing widths and gaps looked like a broken column.
constexpr float kItemStep = 705;
// In twips, 15 to the pixel, 3120 x 630 is 208 x 42. With a step of 705 a gap of 75 stays between
// items, and the sixth begins at 1995 + 5 * 705 = 5520.
constexpr ItemPlace kItemPlaces[FrmMenu::kItems] = {
    {6030, 1995, 3120, 630},
    {6030, 1995 + kItemStep, 3120, 630},
    {6030, 1995 + 2 * kItemStep, 3120, 630},
    {6030, 1995 + 3 * kItemStep, 3120, 630},
    {6030, 1995 + 4 * kItemStep, 3120, 630},
    {6030, 1995 + 5 * kItemStep, 3120, 630},
};

struct MenuItem {
    const char* caption;
    int picture; // 0: an empty item
};
using ModeItems = std::array<MenuItem, FrmMenu::kItems>;
constexpr ModeItems kMainItems = {{{"Play Game", 1836},
                                   {"Character Manager", 1839},
                                   {"Multiplayer", 1842},
                                   {"Game Options", 1845},
                                   {"Help and Other", 1848},
                                   {"Quit", 1851}}};
// Indexed by the mode number, so the rows must stand in the order of the FrmMenu modes: main, main
// while connected, options, characters, help. An item's position in its row is the index its
// action method switches on, and an empty entry keeps its place so that the later ones keep their
// index.
constexpr ModeItems kModeItems[] = {
    kMainItems,
    kMainItems,
    {{{"Audio Options", 1854},
      {"Video Options", 1857},
      {"", 0},
      {"Files Configuration", 1863},
      {"", 0},
      {"Main Menu", 1866}}},
    {{{"Select Characters", 1800},
      {"Create a Character", 1803},
      {"Delete a Character", 1806},
      {"Character List", 1809},
      {"Hall of Records", 1812},
      {"Main Menu", 1815}}},
    {{{"On-line Help", 1818},
      {"Tutorial", 1821},
      {"Submit Bugs", 1824},
      {"Message Board", 1827},
      {"About", 1830},
      {"Main Menu", 1833}}},
};

// Each menu's backdrop, headed with its name: a submenu under "Main Menu" misled players.
int MenuBackdrop(int mode) {
    switch (mode) {
    case FrmMenu::kOptions:
        return 137;
    case FrmMenu::kCharacters:
        return 138;
    case FrmMenu::kHelp:
        return 139;
    // Both main modes share this backdrop, so going from one to the other reloads no picture in
    // modSwitchToMenu.
    default:
        return 135;
    }
}

bool Connected() {
    return Users().MultiplayerMode();
}

// Slot 0 of the party is the leader's; a blank name there counts as no character loaded.
bool LeaderLoaded() {
    return !vb::Trim(Party().Member(0).Name).empty();
}

// A window the multiplayer client made: placed as a game dialog, shown and waited for.
void WaitForLoadedWindow(forms::Form& window) {
    // The loop waits for unloading, so a window that merely hides itself keeps the menu waiting.
    PlaceGameDialog(window);
    window.Show();
    while (vx::IsFormLoaded(window))
        PumpWhileWaiting();
}

} // namespace

// The class itself offers no roster: both calls raise "not available", which is left to the
// RunReported of ItemClick.
void CharacterRoster::ShowCharacterList(ListMode) {
    RaiseNotAvailable("The character list");
}
void CharacterRoster::ShowCharacterCreation() {
    RaiseNotAvailable("Character creation");
}

std::string FirstRunWelcomeText() {
    const std::string title = ProgramTitle();
    const std::string paragraph = "\r\r";
    return "Welcome to " + title + " " + "1.00v3" + "!" + paragraph + "We just wanted to remind you that " +
           title + " is a very large game, and can sometimes be complex to the beginner.  " +
           "It is for this reason that we have put a great deal of effort into the on-line " + title +
           " help information system." + paragraph +
           "Even if you've read the manual, it's recommended that a player becomes familiar with the "
           "HelpLesson, "
           "which contains " +
           "valuable game information, game statistics, hints & tips on playing, and more!" + paragraph +
           "If you ever have a question about game play, troubleshooting or even an individual spell, simply "
           "press " +
           "F1 anytime in the game and select the topic which contains the information you're looking for!" +
           paragraph + "Enjoy the Game & Happy Adventuring!";
}

FrmMenu::FrmMenu() : forms::Form("frmMenu") {
    SetBorderStyle(forms::vbBSNone);
    SetMDIChild(true);
    SetKeyPreview(true);
    SetShowInTaskbar(false);
    Move(0, 0, 12000, 9000);
    for (int i = 0; i < kItems; ++i) {
        auto& item = imgMenuItem.Add(i);
        item.Move(kItemPlaces[i].left, kItemPlaces[i].top, kItemPlaces[i].width, kItemPlaces[i].height);
        item.SetStretch(true);
    }
    lblSystemInfo.Move(4200, 840, 3255, 255);
    lblSystemInfo.SetAlignment(forms::vbCenter);
    lblSystemInfo.SetForeColor(forms::Rgb(255, 255, 0));
    lblSystemInfo.SetFontName("MS Sans Serif");
    lblSystemInfo.SetFontSize(8.25f);
    lblSystemInfo.SetFontBold(true);
    lblSystemInfo.SetBackStyle(0);
    lblInformation.Move(240, 8445, 11520, 300);
    lblInformation.SetAlignment(forms::vbCenter);
    lblInformation.SetForeColor(forms::Rgb(255, 255, 0));
    lblInformation.SetFontName("Arial");
    lblInformation.SetFontSize(12);
    lblInformation.SetBackStyle(0);

    imgMenuItem.Handle(&forms::Visual::OnClick, [this](int index) { ItemClick(index); });
    imgMenuItem.Handle(&forms::Visual::OnMouseMove,
                       [this](int index, int, int, float, float) { ItemMouseMove(index); });
    OnMouseMove = [this](int, int, float, float) { FormMouseMove(); };
    OnKeyDown = [this](int& keyCode, int) { FormKeyDown(keyCode); };
    OnLoad = [this] { FormLoad(); };
}

void FrmMenu::FormLoad() {
    menuMode_ = kMain;
    RunReported("frmmenu", "Form_Load", [&] {
        Party().PartyTimeMarks.assign(4, 0.0f);
        SetMousePointer(forms::vbDefault);
        // The backdrop is set first, so modSwitchToMenu finds its number already in place and does
        // not darken the strip; DarkenStatusArea below does it once, after the form has its final
        // size.
        SetPicture(GetGraphic("UI", MenuBackdrop(kMain)));
        modSwitchToMenu(kMain);
        if (auto* main = forms::MainMdiForm()) {
            RECT client{};
            GetClientRect(main->hWnd(), &client);
            const auto& screen = forms::Screen();
            // Fills the main window's client area, turning pixels into twips: 800 pixels at 15
            // twips give 12000. An empty rectangle, as from a minimized window or a failed call,
            // keeps the size set in the constructor.
            if (client.right > client.left)
                Move(0, 0, static_cast<float>(client.right - client.left) * screen.TwipsPerPixelX(),
                     static_cast<float>(client.bottom - client.top) * screen.TwipsPerPixelY());
        }
        DarkenStatusArea();
        highlighted_ = -1;
        if (!IsSwitchOn(ReadSetting("NotFirstTime"))) {
            // The welcome stands on the menu, not on the bare main window behind it.
            Show();
            qvMessageBox(FirstRunWelcomeText(), kInformation, "Welcome!");
            // Written after the box has been answered, so a program ended while the welcome is up
            // shows it again next time.
            WriteSetting("NotFirstTime", "True");
        }
    });
}

// Half the brightness behind the status line, so its yellow words read on any background.
void FrmMenu::DarkenStatusArea() {
    const auto& screen = forms::Screen();
    const float tx = screen.TwipsPerPixelX(), ty = screen.TwipsPerPixelY();
    // At 15 twips per pixel the label at 240, 8445 with size 11520 x 300 becomes left 16, top 563,
    // right 784 and bottom 583.
    const int left = static_cast<int>(std::lround(lblInformation.Left() / tx));
    const int top = static_cast<int>(std::lround(lblInformation.Top() / ty));
    const int right = static_cast<int>(std::lround(left + lblInformation.Width() / tx));
    const int bottom = static_cast<int>(std::lround(top + lblInformation.Height() / ty));
    Service<RendererWindowExports>().VXVBlendArea(hDC(), left, top, right, bottom, 0, 0.5f);
}

bool FrmMenu::modSwitchToMenu(int mode) {
    if (Flags().QuitRequested) return false;
    return RunReported("frmMenu", "modSwitchToMenu", [&] {
        if (mode >= 0 && mode <= kHelp) {
            const int backdrop = MenuBackdrop(mode);
            // The darkened strip goes with the picture, so it is blended again just when a new
            // backdrop is set. Blending twice over the same picture would make the strip darker
            // still.
            if (GetPicture().Source().number != backdrop) {
                SetPicture(GetGraphic("UI", backdrop));
                DarkenStatusArea();
            }
            for (int i = 0; i < kItems; ++i) {
                const MenuItem& item = kModeItems[mode][i];
                captions_[i] = item.caption;
                auto& image = imgMenuItem(i);
                image.SetPicture(item.picture != 0 ? GetGraphic("UI", item.picture) : forms::Picture{});
                // The Tag keeps the normal picture's number for ShowNormalPicture and
                // ItemMouseMove; an empty Tag marks an empty item.
                image.SetTag(item.picture != 0 ? std::to_string(item.picture) : std::string());
            }
        }
        for (int i = 0; i < kItems; ++i)
            imgMenuItem(i).SetToolTipText(captions_[i]);
        modUpdateGameStatus();
        menuMode_ = mode;
    });
}

void FrmMenu::ShowNormalPicture(int index) {
    auto& image = imgMenuItem(index);
    const std::string tag = image.Tag();
    image.SetPicture(tag.empty() ? forms::Picture{} : GetGraphic("UI", static_cast<int>(vb::Val(tag))));
}

void FrmMenu::ItemMouseMove(int index) {
    if (index == highlighted_) return;
    try {
        const std::string tag = imgMenuItem(index).Tag();
        if (!tag.empty()) Service<SoundServices>().VXSPlayWave(kHighlightSound);
        if (highlighted_ >= 0) ShowNormalPicture(highlighted_);
        // The mouse-over picture follows the normal one by number: "Play Game" has 1836 and shows
        // 1837 under the pointer.
        if (!tag.empty()) imgMenuItem(index).SetPicture(GetGraphic("UI", static_cast<int>(vb::Val(tag)) + 1));
        highlighted_ = index;
    } catch (const std::exception&) {
        // Marked as highlighted even on failure; otherwise each further move over the item would
        // try and fail again.
        highlighted_ = index;
    }
}

void FrmMenu::FormMouseMove() {
    try {
        if (highlighted_ >= 0) ShowNormalPicture(highlighted_);
    } catch (const std::exception&) {
        // The button keeps its picture until the next move.
    }
    highlighted_ = -1;
}

void FrmMenu::FormKeyDown(int keyCode) {
    if (keyCode != keys::Letter('X')) return;
    RunReported("frmMenu", "Form_Keydown", [&] {
        // Index 5 is Quit in the main menu but "Main Menu" in the submenus, so the main mode has
        // to be set before the click.
        modSwitchToMenu(kMain);
        ItemClick(5);
    });
}

void FrmMenu::ItemClick(int index) {
    // Windows opened by a click pump events while they wait, so another click can arrive before
    // this one ends. It is dropped.
    if (clickBusy_) return;
    clickBusy_ = true;
    RunReported("frmMenu", "imgMenuItem_Click", [&] {
        Service<SoundServices>().VXSPlayWave(musGetIndexFromPlayID("STAP"));
        bool stopEarly = false;
        ItemAction(index, stopEarly);
        // Play took the menu away: there is nothing left to refresh.
        if (stopEarly || Flags().QuitRequested || !vx::IsFormLoaded(*this)) return;
        if (!Flags().ShuttingDown) modUpdateGameStatus();
        // The action may have switched the menu under a resting pointer, and the new items carry
        // their normal pictures. Forgetting the highlight makes ItemMouseMove treat the item as
        // newly entered and draw its mouse-over picture; without that the call would return at
        // once.
        highlighted_ = -1;
        ItemMouseMove(index);
    });
    // The form object must still exist here, although MainAction may have unloaded it. If this
    // were skipped, the menu would ignore every later click.
    clickBusy_ = false;
}

// stopEarly tells ItemClick to skip the refresh of status and highlight; the characters and help
// actions have no case that asks for it.
void FrmMenu::ItemAction(int index, bool& stopEarly) {
    switch (menuMode_) {
    case kMain:
    case kMainConnected:
        MainAction(index, stopEarly);
        break;
    case kOptions:
        OptionsAction(index, stopEarly);
        break;
    case kCharacters:
        CharactersAction(index);
        break;
    case kHelp:
        HelpAction(index);
        break;
    default:
        break;
    }
}

void FrmMenu::ReturnToMainMenu() {
    modSwitchToMenu(Connected() ? kMainConnected : kMain);
}

void FrmMenu::MainAction(int index, bool& stopEarly) {
    switch (index) {
    case 0:
        if (!LeaderLoaded()) {
            qvMessageBox("Must load character first!", 0, "");
            stopEarly = true;
            return;
        }
        // The menu goes before the game begins, which is why ItemClick checks that the form is
        // loaded before it touches the items again.
        Unload();
        EnterGame();
        break;
    case 1:
        modSwitchToMenu(kCharacters);
        break;
    case 2: {
        forms::Form* window = MultiplayerWindowView().Window();
        // RaiseNotAvailable has to leave by an exception, because window is used right after.
        if (window == nullptr) RaiseNotAvailable("Multiplayer");
        window->Load();
        // A Tag of "X" after loading means the window is not to be shown: it is unloaded, and the
        // wait below is skipped.
        if (window->Tag() == "X") window->Unload();
        if (vx::IsFormLoaded(*window)) WaitForLoadedWindow(*window);
        // ConnectionLost must be read here before it is cleared, since a lost connection unloads
        // the character just as having none does.
        if (!Connected() || Flags().ConnectionLost) QVcharUnloadCharacter(0);
        Flags().ConnectionLost = false;
        modUpdateGameStatus();
        ReturnToMainMenu();
        break;
    }
    case 3:
        modSwitchToMenu(kOptions);
        break;
    case 4:
        modSwitchToMenu(kHelp);
        break;
    case 5:
        qvEndProgram();
        stopEarly = true;
        break;
    default:
        break;
    }
}

void FrmMenu::OptionsAction(int index, bool& stopEarly) {
    switch (index) {
    case 0:
        ShowOptionsAudio();
        break;
    case 1:
        ShowOptionsVideo();
        break;
    case 3:
        if (Connected()) {
            if (qvMessageBox(
                    "You must disconnect from the server before you can enter this section.  Disconnect?",
                    kYesNo, "Disconnect?") == kNo) {
                stopEarly = true;
                return;
            }
            ProcessDisconnection();
            if (Connected()) ShowGameMessage("Error disconnecting from Server!");
        }
        ShowOptionsFiles();
        break;
    case 5:
        ReturnToMainMenu();
        break;
    default:
        break;
    }
}

void FrmMenu::CharactersAction(int index) {
    auto& roster = Service<CharacterRoster>();
    switch (index) {
    case 0:
        roster.ShowCharacterList(CharacterRoster::ListMode::Select);
        // Tests the leader slot, not the dialog's outcome: a leader loaded earlier also leads back
        // to the main menu when nothing new was chosen.
        if (LeaderLoaded()) {
            if (Connected()) {
                modSwitchToMenu(kMainConnected);
            } else {
                modSwitchToMenu(kMain);
                if (Party().UpperBound() == 0) qvmulLoadParty();
            }
        }
        break;
    case 1:
        // The active slot is emptied before creation starts, so the new character does not meet
        // one still loaded there; a blank name means there is nothing to unload.
        if (!vb::Trim(Party().Member(Party().ActiveCharacter).Name).empty())
            qvcharUnload(Party().ActiveCharacter);
        roster.ShowCharacterCreation();
        if (LeaderLoaded()) ReturnToMainMenu();
        break;
    case 2:
        roster.ShowCharacterList(CharacterRoster::ListMode::Delete);
        break;
    case 3:
        roster.ShowCharacterList(CharacterRoster::ListMode::Show);
        break;
    case 4:
        ShowHall();
        break;
    case 5:
        ReturnToMainMenu();
        break;
    default:
        break;
    }
}

void FrmMenu::HelpAction(int index) {
    switch (index) {
    case 0:
        OpenHelpFile(1);
        break;
    case 1:
        OpenHelpFile(4);
        break;
    case 2:
        ShowBugReports();
        break;
    case 4:
        ShowAbout();
        break;
    case 5:
        ReturnToMainMenu();
        break;
    default:
        break;
    }
}

} // namespace vx::screens

namespace vx {
// CharactersAction reaches its roster through this service; the type named here is the one whose
// calls raise "not available".
VX_DEFINE_SERVICE(screens::CharacterRoster, screens::CharacterRoster)
} // namespace vx
