/*
 * Runs the city hub: it draws one of several city views, turns clicks and keys into visits to the
 * city's places, and brings the party in and out. currentView_ is the state the rest hangs on: it
 * picks the row of Views() that decides which buttons show and what a click on one means. A click
 * goes through SelectionClick and ButtonPlace to SelectPlace, while a letter key goes straight to
 * SelectPlace. ActivateCity resets and saves the members before it shows a view, and EnterDungeon
 * ages them and unloads the window. Two timers keep the sound listener, the leader's group and the
 * player count up to date meanwhile.
 */
#include "client/screens/city/frm_city_main.hpp"
#include "client/foundation/text_rules.hpp"

#include "client/city/fountain.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/item_use.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_places.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/startup/play_session.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/winapi/message_queue.hpp"

#include <map>
#include <vector>

namespace vx::screens {
namespace {

// Both markers are negative so that they cannot be mistaken for a CityPlace value, which starts at
// 0.
constexpr int kLeave = -1;
constexpr int kNoPlace = -2;
constexpr int kStatPanelWhole = 50;
constexpr int kMoveIntoCity = 12;
constexpr int kCompanionsRestored = 4;
// Compared with the whole shift state, so Shift held together with Ctrl or Alt does not count.
constexpr int kShiftOnly = 1;
constexpr int kBankButton = 1;
constexpr int kLeaveButton = 5;
constexpr const char* kAmbiencePlayId = "CA1";
constexpr float kAmbienceVolume = 0.5f;
constexpr int kCitySoundKind = 10;
constexpr float kCitySoundChance = 50.0f; // percent a tick

// One button of a view: its index in imgSelection, the number of its released picture, its tool
// tip, and where it leads, which is a CityPlace value or kLeave.
struct ViewButton {
    int button;
    int released;
    const char* toolTip;
    int place;
};

// The arrow flags say whether a neighbouring view exists on that side; SwitchCityLocation hands
// them to SetArrow.
struct CityView {
    std::vector<ViewButton> buttons;
    bool arrowNext;
    bool arrowPrevious;
};

// The table is indexed by currentView_, so the order of its rows is the order of scrolling. A
// button index has no fixed meaning across views: button 1 is the bank in view 0 and the morgue in
// view 1. That is why a button must be looked up together with its view.
const std::array<CityView, kCityViews>& Views() {
    static const std::array<CityView, kCityViews> views{{
        {{{0, 140, "Enter the Guild", 0},
          {1, 142, "Enter the Bank", 3},
          {2, 144, "Heal at Fountain", 4},
          {3, 146, "Enter the Store", 1},
          {4, 148, "Visit the Seer", 2},
          {5, 150, "Exit to Main Menu", kLeave}},
         true,
         false},
        {{{1, 154, "The Morgue", 10},
          {2, 156, "Confinement", 5},
          {3, 158, "Enter the Dungeon", 6},
          {4, 152, "Exit to Main Menu", kLeave}},
         true,
         true},
        {{{3, 162, "Enter the Dungeon", 7},
          {4, 164, "Read the Billboard", 8},
          {5, 160, "Exit to Main Menu", kLeave}},
         true,
         true},
        {{{0, 168, "Visit Ridu Vuzadavo", 9}, {5, 166, "Exit to Main Menu", kLeave}}, false, true},
    }};
    return views;
}

// What button `button` does in `view`: a place, leaving, or nothing.
int ButtonPlace(int view, int button) {
    // Checked before the cast to an unsigned index, where a negative view would become a huge one.
    if (view < 0 || view >= kCityViews) return kNoPlace;
    for (const auto& b : Views()[static_cast<std::size_t>(view)].buttons)
        if (b.button == button) return b.place;
    return kNoPlace;
}

// Letter keys and the CityPlace values they open. The view plays no part here, so 'H' leads to
// place 9 even while view 0 is shown.
const std::map<int, int>& PlaceKeys() {
    static const std::map<int, int> keys{{'N', 8},  {'F', 4}, {'C', 5}, {'S', 1}, {'B', 3},
                                         {'M', 10}, {'R', 2}, {'G', 0}, {'D', 7}, {'H', 9}};
    return keys;
}

void SetPointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

// True only for the main window's own txtMessage. The parent form is compared as well as the name,
// because another form could hold a control of the same name.
bool ChatLineActive() {
    auto* main = TheMainWindow();
    if (main == nullptr) return false;
    forms::Control* active = forms::Screen().ActiveControl();
    return active != nullptr && active->Name() == "txtMessage" && &active->ParentForm() == main;
}

CharacterRecord& Member(int m) {
    return Party().Member(m);
}

// Game users are looked up by text, so the numeric key is converted first: 17 becomes "17".
std::string UserKey(const CharacterRecord& c) {
    return std::to_string(c.UserKey);
}

// Returns the pointer by reference so that the constructor and the destructor can assign it
// through the call.
FrmCityMain*& CurrentCityWindow() {
    // not game state: the window, set and cleared by its own life
    static FrmCityMain* window = nullptr;
    return window;
}

} // namespace

FrmCityMain* TheCityWindow() {
    return CurrentCityWindow();
}

FrmCityMain::FrmCityMain() : CityScreenBase("frmCityMain") {
    Move(0, 0, 8715, 5910);
    SetBackColor(0xFFC0C0); // RGB 192, 192, 255
    for (int i = 0; i < 6; ++i) {
        auto& button = imgSelection.Add(i);
        // The buttons stand 1425 apart and are 1410 wide, which leaves a gap of 15. Button 5
        // starts at 120 + 5 * 1425 = 7245 and ends at 8655, inside the form's width of 8715.
        button.Move(static_cast<float>(120 + i * 1425), 4995, 1410, 900);
        button.SetVisible(false);
    }
    qvaScroll.Add(0).Move(15, 45, 1395, 495);
    qvaScroll.Add(1).Move(7230, 45, 1395, 495);
    lblPlayers.Move(5400, 600, 3200, 255);
    lblPlayers.SetCaption("5 Players in City");
    lblPlayers.SetForeColor(0x00FFFF); // RGB 255, 255, 0
    lblPlayers.SetAlignment(forms::vbRightJustify);
    lblPlayers.SetBackStyle(0);
    lblPlayers.SetVisible(false);
    timListner.SetInterval(100);
    timListner.SetEnabled(true);
    timCitySounds.SetInterval(5000);
    timCitySounds.SetEnabled(true);

    imgSelection.Handle(&forms::Visual::OnClick, [this](int button) { SelectionClick(button); });
    // The press is handled apart from the click because only it carries the shift state, which the
    // bank button's deposit shortcut needs.
    imgSelection.Handle(&forms::Visual::OnMouseDown, [this](int button, int, int shift, float, float) {
        SelectionMouseDown(button, shift);
    });
    imgSelection.Handle(&forms::Visual::OnMouseUp, [this](int button, int, int, float, float) {
        try {
            ReleasePictureButton(imgSelection(button));
        } catch (const std::exception& error) {
            ReportException(error, "frmCityMain", "imgSelection_MouseDown");
        }
    });
    qvaScroll.Handle(&forms::Visual::OnMouseDown,
                     [this](int arrow, int, int, float, float) { ScrollArrowPress(arrow); });
    // An arrow that has the focus receives the keys itself, so it passes them to the same handler
    // as the form.
    qvaScroll.Handle(&forms::Visual::OnKeyDown,
                     [this](int, int& keyCode, int shift) { CityKeyDown(keyCode, shift); });
    OnKeyDown = [this](int& keyCode, int shift) { CityKeyDown(keyCode, shift); };
    OnLoad = [this] { FormLoad(); };
    OnUnload = [this](int&) { FormUnload(); };
    OnActivate = [this] { FormActivate(); };
    OnDeactivate = [this] { FormDeactivate(); };
    OnGotFocus = [this] { SetCurrentForm(this); };
    timListner.OnTimer = [this] { ListenerTick(); };
    timCitySounds.OnTimer = [this] { SoundTick(); };
    CurrentCityWindow() = this;
}

FrmCityMain::~FrmCityMain() {
    // A window made later may already have taken the pointer; clearing it without this test would
    // lose that newer window.
    if (CurrentCityWindow() == this) CurrentCityWindow() = nullptr;
}

// Loading puts every member at the dungeon entry on level 0, so a later descent starts from there.
// The leader's automap is cleared only when a game user exists for that key.
void FrmCityMain::FormLoad() {
    try {
        SetPointer(forms::vbHourglass);
        SetCurrentForm(this);
        auto& party = Party().PartyCharacters;
        if (!party.empty() && HasGameUser(UserKey(party[0]))) GameUser(UserKey(party[0])).Automap = {0, 0, 0};
        FitIntoMainWindow();
        for (auto& c : party) {
            c.MazeX = RulesData().DungeonEntryX;
            c.MazeZ = RulesData().DungeonEntryZ;
            c.MazeLevel = 0;
        }
        if (FrmMain* main = TheMainWindow()) main->modConfigureUI();
        SetTag("");
        FitIntoMainWindow(true);
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "Form_Load");
    }
    // Stands after the catch so that the hourglass goes away when loading fails too.
    SetPointer(0);
}

void FrmCityMain::FormUnload() {
    for (int arrow = 0; arrow < 2; ++arrow)
        SetArrow(arrow, false);
    // Drops the list so that the next load builds it again from the sound table as it is then.
    citySounds_.reset();
    try {
        SetCurrentForm(nullptr);
        Service<CityPlaces>().UnloadWithCity();
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "Form_Unload");
    }
}

void FrmCityMain::FormActivate() {
    try {
        Service<SoundServices>().VXSPlayLoopAtVolume(musGetIndexFromPlayID(kAmbiencePlayId), kAmbienceVolume);
        qvcharUpdateTime();
        // Draws the current view again, which also brings back the arrows that FormDeactivate hid.
        SwitchCityLocation(currentView_);
        SetCurrentForm(this);
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "Form_Activate");
    }
}

void FrmCityMain::FormDeactivate() {
    for (int arrow = 0; arrow < 2; ++arrow)
        SetArrow(arrow, false);
    try {
        auto& sound = Service<SoundServices>();
        // The sound call is made only when effects are on and the ambience loop is really running.
        if (!Settings().NoFX && sound.VXSLoopRunning(musGetIndexFromPlayID(kAmbiencePlayId)))
            sound.VXSPlayWave(-1, true);
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "Form_Deactivate");
    }
}

const std::vector<std::int16_t>& FrmCityMain::CitySounds() {
    // The optional tells "not built yet" from "built and empty", so a table without city sounds is
    // not searched again on every tick.
    if (!citySounds_) {
        citySounds_.emplace();
        const auto& table = Tables().sound.SoundDefTable;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].Value[6] == kCitySoundKind) citySounds_->push_back(static_cast<std::int16_t>(i));
    }
    return *citySounds_;
}

void FrmCityMain::PlayRandomCitySound() {
    auto* main = forms::MainMdiForm();
    // Stays silent while another child window of the main window is the active one.
    if (main == nullptr || main->ActiveChild() != this) return;
    // Rnd gives a value from 0 up to but not including 1. A draw of 0.30 becomes 30 and goes on to
    // play; 0.70 becomes 70 and ends here.
    if (static_cast<float>(vb::Rnd() * 100.0f) >= kCitySoundChance) return;
    const auto& sounds = CitySounds();
    // A game system without city sounds has nothing to pick from.
    if (sounds.empty()) return;
    // Scales a second draw to an index: with 4 sounds, 0.80 gives 3.2 and so index 3. The min in
    // the next line covers a product that float rounding lifts to the size itself.
    const auto n = static_cast<std::size_t>(vb::Rnd() * static_cast<float>(sounds.size()));
    Service<SoundServices>().VXSPlayWave(sounds.at(std::min(n, sounds.size() - 1)));
}

// Settles the whole party before the first view is drawn. The main window may be absent, so each
// use of it is guarded; the members are handled either way.
bool FrmCityMain::ActivateCity(bool removeSpecial) {
    try {
        Show();
        auto& party = Party().PartyCharacters;
        // The lines below read party[0], so at least one member is needed from here on.
        if (party.empty()) RaiseNotAvailable("The party");
        // Group -1 on level 0 is how the city marks its visitors. UpdatePlayers counts the users
        // whose group equals the leader's.
        party[0].CellGroup = -1;
        party[0].MazeLevel = 0;
        Service<SoundServices>().modPlayPlaceTrack();
        FrmMain* main = TheMainWindow();
        if (main != nullptr) {
            main->modConfigureUI();
            main->Panes().portraits.modUpdatePartyList();
        }
        // Only a connected party tells the server where it stands.
        if (Users().MultiplayerMode()) Users().SendPlayerMovement(0, kMoveIntoCity);
        qvmulUpdatePosition();
        for (int m = 0; m < static_cast<int>(party.size()); ++m) {
            auto& c = Member(m);
            StoryRecords().qvhalCheckRecord(7, m, 0);
            if (removeSpecial) qvcharResetSpecial(m);
            for (int slot = 0; slot < kCompanionsRestored && slot < static_cast<int>(c.Companions.size());
                 ++slot) {
                auto& companion = c.Companions[static_cast<std::size_t>(slot)];
                // A companion at 0 hits stays at 0: one with 12 of 40 goes to 40, one with 0 of 40
                // is left alone.
                if (companion.Hits > 0) companion.Hits = companion.MaxHits;
            }
            c.MazeLevel = 0;
            c.CellGroup = -1;
            if (HasGameUser(UserKey(c))) GameUser(UserKey(c)).SetGroup(-1);
            DropCarried(m);
            if (removeSpecial) qvcharResetSpecial(m);
            // The save comes after the companions are healed and the level and group are reset, so
            // the stored record holds those changes. Any result other than 0 counts as a failure.
            if (SaveCharacterRecord(m) != 0) ReportError("Error saving character in FRMCTYM:Form_Load!");
            qvcharRechargeGuildItem(m);
            qvcharSetAD(m, 2);
        }
        Seams().modUpdatePartyInfo();
        const int active = Party().ActiveCharacter;
        qvmulSwitchChar(active);
        qvcharShowCompanions(active);
        qvcharShowCharry();
        QVmazGetChars();
        Seams().modUpdatePartyInfo();
        if (main != nullptr) {
            main->Panes().automap.modUpdateInfo(false);
            main->QVActivateDataSection(1, 2);
        }
        if (Users().MultiplayerGame() && HasGameUser(UserKey(party[0])))
            GameUser(UserKey(party[0])).SetGroup(party[0].CellGroup);
        if (Users().MultiplayerMode()) {
            lblPlayers.SetVisible(true);
            UpdatePlayers();
        }
        std::int16_t story = 0;
        qvCheckStoryIndex(story, true);
        // The story check reports through its first argument. A result of -1 opens the last view,
        // 3; any other opens view 0.
        currentView_ = story == -1 ? 3 : 0;
        SwitchCityLocation(currentView_);
        Show();
        UpdatePartyList();
        if (main != nullptr) main->qvcharStats(true, kStatPanelWhole);
        SetFocus();
        return true;
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "ActivateCity");
        return false;
    }
}

void FrmCityMain::DeactivateCity() {
    // Hide needs a loaded form, while Unload is called in either case.
    if (forms::IsFormLoaded(*this)) Hide();
    Unload();
}

// Counts the users who are in the game and share the leader's group, or group -1 when there is no
// party. With no users at all the caption keeps its old text. An error is reported and the result
// is still true.
bool FrmCityMain::UpdatePlayers() {
    try {
        const auto& users = GameUsersData().users;
        if (users.empty()) return true;
        const auto& party = Party().PartyCharacters;
        const int group = party.empty() ? -1 : party[0].CellGroup;
        int count = 0;
        for (const auto& [key, user] : users)
            if (user.InGame && user.Group() == group) ++count;
        // The player looking at the label is in the city too, so a count of 0 is shown as 1.
        lblPlayers.SetCaption(CountOf(count == 0 ? 1 : count, "player", "players") + " in City");
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "UpdatePlayers");
    }
    return true;
}

void FrmCityMain::SetArrow(int arrow, bool shown) {
    try {
        auto& image = qvaScroll(arrow);
        arrowAnimating_[static_cast<std::size_t>(arrow)] = shown ? 2 : 0;
        // The picture is fetched the first time an arrow is shown and kept afterwards: arrow 0
        // takes 2100, arrow 1 takes 2101.
        if (shown && image.GetPicture().IsNothing())
            image.SetPicture(GetGraphic("UI", kCityArrowPicture + arrow));
        image.SetVisible(shown);
    } catch (const std::exception&) {
        // A missing arrow must not stop the city.
    }
}

void FrmCityMain::SwitchCityLocation(int view) {
    try {
        // Every button is cleared first because the views use different ones. Going from view 2 to
        // view 3 would otherwise leave buttons 3 and 4 on screen, since view 3 sets only 0 and 5.
        for (auto* button : imgSelection.Elements())
            ClearPictureButton(*button);
        if (view >= 0 && view < kCityViews) {
            const auto& shown = Views()[static_cast<std::size_t>(view)];
            // The background number follows the view: view 2 is picture 202.
            ComposeBackground(200 + view);
            for (const auto& b : shown.buttons)
                ShowPictureButton(imgSelection(b.button), b.released, b.toolTip);
            SetArrow(0, shown.arrowNext);
            SetArrow(1, shown.arrowPrevious);
        }
        // The arrows' animation starts over with every view.
        for (auto* arrow : qvaScroll.Elements())
            if (arrow->Visible()) arrow->Refresh();
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "SwitchCityLocation");
    }
}

void FrmCityMain::ScrollArrowPress(int arrow) {
    SetPointer(forms::vbHourglass);
    // Both steps are clamped, so a press at either end keeps the view: from view 3, next stays at
    // 3. This matters for the keyboard, which can ask for a step whose arrow is hidden. The sound
    // and the redraw happen even then.
    if (arrow == 0) currentView_ = std::min(currentView_ + 1, kCityViews - 1);
    if (arrow == 1) currentView_ = std::max(currentView_ - 1, 0);
    Service<SoundServices>().VXSPlayWave(kCityScrollSound);
    SwitchCityLocation(currentView_);
    SetPointer(0);
}

void FrmCityMain::SelectionMouseDown(int button, int shift) {
    try {
        PressPictureButton(imgSelection(button));
        // The view is tested as well because button 1 leads elsewhere in other views.
        if (button == kBankButton && currentView_ == 0 && shift == kShiftOnly) DepositAllGold();
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "imgSelection_MouseDown");
    }
}

void FrmCityMain::DepositAllGold() {
    // The press that triggers the deposit is followed by a click on the same button. This flag
    // tells SelectionClick to swallow that click, which would otherwise open the bank.
    goldDeposited_ = true;
    for (auto& c : Party().PartyCharacters) {
        // Each member's gold goes to that member's own bank balance; nothing is pooled.
        c.BankGold += c.Gold;
        c.Gold = 0;
        GameLog().qvcharMessage("All gold deposited into bank!", -1);
        if (FrmMain* main = TheMainWindow()) main->qvcharStats(true, kStatPanelWhole);
    }
}

void FrmCityMain::SelectionClick(int button) {
    try {
        if (currentView_ == 0 && button == kBankButton && goldDeposited_) {
            // The flag is used up here, so the next plain click on the bank opens it as usual.
            goldDeposited_ = false;
            return;
        }
        const int place = ButtonPlace(currentView_, button);
        if (place == kLeave)
            AskToLeave();
        else if (place != kNoPlace)
            SelectPlace(place);
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "imgSelection_Click");
    }
}

void FrmCityMain::AskToLeave() {
    // The question is asked as from the first view, and the view shown comes back after it.
    const int shown = currentView_;
    currentView_ = 0;
    const int answer = qvMessageBox("Exit to Main Menu?", kYesNoQuestion, "Exit");
    // Put back before the answer is acted on, so a refusal leaves the player at the view they came
    // from.
    currentView_ = shown;
    if (answer == kYes) qvOutOfGame();
}

// Takes the place as given and does not ask whether the current view offers it, which lets the
// letter keys reach places from any view. A number outside CityPlace matches no case.
void FrmCityMain::SelectPlace(int place) {
    try {
        auto& places = Service<CityPlaces>();
        switch (static_cast<CityPlace>(place)) {
        case CityPlace::Guild:
            SetPointer(forms::vbHourglass);
            places.OpenGuildHall();
            break;
        case CityPlace::ItemStore:
            places.OpenItemStore();
            break;
        case CityPlace::Seer:
            places.OpenSeer();
            break;
        case CityPlace::Bank:
            ShowCityBank();
            break;
        case CityPlace::Fountain:
            modPayToHeal();
            break;
        case CityPlace::CompanionStore:
            places.OpenCompanionStore();
            break;
        // Two views have a dungeon entrance of their own; both lead the same way.
        case CityPlace::Dungeon:
        case CityPlace::DungeonFromGate:
            EnterDungeon();
            break;
        case CityPlace::Billboard:
            places.OpenBillboard();
            break;
        case CityPlace::LordsHall:
            places.OpenLordsHall();
            break;
        case CityPlace::Morgue:
            ShowCityMorgue();
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "qvaSelection_Click");
    }
    SetPointer(0);
}

void FrmCityMain::EnterDungeon() {
    const int members = static_cast<int>(Party().PartyCharacters.size());
    for (int m = 0; m < members; ++m)
        qvcharAddAge(true, m, 0, -1);
    // PostMessageA only queues the message and returns, so the city can go on to unload itself
    // without waiting for the main window to act on it.
    if (auto* main = TheMainWindow()) PostMessageA(main->hWnd(), EnterDungeonMessage, 0, 0);
    timListner.SetEnabled(false);
    Unload();
}

void FrmCityMain::CityKeyDown(int& keyCode, int shift) {
    // A key that fails here ends quietly: the city stays.
    try {
        // While the player types a chat line, letters such as 'B' or 'S' are text and must not
        // open a place.
        if (ChatLineActive()) return;
        const int key = keyCode;
        // The city's letters are tried first, so the general key handler at the end gets only the
        // keys that the city does not use itself.
        if (const auto place = PlaceKeys().find(key); place != PlaceKeys().end()) {
            SelectPlace(place->second);
        } else if (key == 'X' || key == 'Q') {
            SelectionClick(kLeaveButton);
        } else if (key == keys::kRight) {
            ScrollArrowPress(1);
        } else if (key == keys::kLeft) {
            ScrollArrowPress(0);
        } else {
            Seams().qvcharProcessKey(keyCode, shift);
        }
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

void FrmCityMain::ListenerTick() {
    try {
        if (!Visible()) return;
        // The listener is of no use without effects, so the timer switches itself off and does not
        // test this ten times a second.
        if (Settings().NoFX) {
            timListner.SetEnabled(false);
            return;
        }
        // Once the dungeon is active the city has no business staying loaded, so this tick closes
        // it.
        if (DungeonScreen().Activated()) {
            timListner.SetEnabled(false);
            Unload();
            return;
        }
        Service<SoundServices>().VXSListener(1.0f, {0, 0, -1}, {0, 0, 0});
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "timListner_Timer");
    }
}

void FrmCityMain::SoundTick() {
    try {
        auto& party = Party().PartyCharacters;
        if (party.empty()) return;
        // A leader on level 1 or deeper has left the city, so the timer stops itself.
        if (party[0].MazeLevel >= 1) {
            timCitySounds.SetEnabled(false);
            return;
        }
        // Group 0 is turned back into the city's -1 before it is passed to the own user record, so
        // that the player count compares like with like.
        if (party[0].CellGroup == 0) party[0].CellGroup = -1;
        const std::string own = std::to_string(Users().OwnConnectionId());
        if (Users().MultiplayerGame() && HasGameUser(own)) GameUser(own).SetGroup(party[0].CellGroup);
        if (Users().MultiplayerMode()) UpdatePlayers();
        // Stands below the group and player count updates, so those go on when ambient sound is
        // switched off.
        if (Settings().NoAmbient) return;
        CitySounds();
        PlayRandomCitySound();
        Seams().modUpdatePartyInfo();
    } catch (const std::exception& error) {
        ReportException(error, "frmCityMain", "timCitySounds_Timer");
    }
}

// Does nothing when the item store is not loaded.
void FrmCityMainHooks::RefreshItemStoreInfo() {
    if (auto* store = LoadedItemStore()) store->modUpdateItemInfo();
}

} // namespace vx::screens
