/*
 * Shows the stored characters of the loaded system in a window that serves viewing, choosing and
 * deleting. ShowCharacterList creates the window, sets the mode, which also fills the list, and
 * pumps messages until the window is unloaded. Each row carries its character's storage slot as
 * item data, and a click hands that slot to the caller's loader, which reads the character into
 * party member 0. Choosing and deleting therefore both replace the party in memory.
 */
#include "client/screens/creation/frm_char_list.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/character_deletion.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"

#include <vector>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCharList";
constexpr int kBackground = 500;
constexpr int kHoverSound = 66;
// Normal and mouse-over pictures of the action and cancel buttons.
constexpr int kNormal[] = {502, 501};
constexpr int kOver[] = {506, 505};
struct ButtonPlace {
    float left, width;
};

// Leaves exactly one blank record, so that member 0 exists for the loader to fill. References to
// earlier members do not survive this.
void EmptyParty() {
    Party().PartyCharacters.assign(1, CharacterRecord{});
}

} // namespace

// Builds one row from a zero-based position. Position 0, a level 5 Fighter with 10 of 12 hits, 20
// gold in hand and 30 in the bank gives "1) Bran (Level 5 Fighter), in the City, 10/12 Hits, owns
// 50 gold."
std::string CharacterListLine(int position, const CharacterRecord& c) {
    std::string line = std::to_string(position + 1) + ") " + vb::RTrim(c.Name);
    const auto& guilds = RulesData().GuildTable;
    // The guild number must fit both the rules table and the character's own guild list, as both
    // are indexed below. Otherwise the row shows level 0 and no guild name.
    const bool known = c.CurrentGuild >= 0 && c.CurrentGuild < static_cast<int>(guilds.size()) &&
                       c.CurrentGuild < static_cast<int>(c.Guilds.size());
    const int level = known ? c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level : 0;
    const std::string guild = known ? vb::Trim(guilds[static_cast<std::size_t>(c.CurrentGuild)].Name) : "";
    line += " (Level " + std::to_string(level) + " " + guild + "),";
    line += c.MazeLevel != 0 ? " in Dungeon, " : " in the City, ";
    line += std::to_string(c.Hits) + "/" + std::to_string(c.MaxHits) + " Hits";
    line += ", owns " + FormatNumberText(c.Gold + c.BankGold, false) + " gold.";
    if (c.DeathState != 0) {
        const int state = c.DeathState;
        // States count from 1 and the names from 0, so state 1 reads name 0. A state outside the
        // table is shown as its number.
        const std::string name = state >= 1 && state <= static_cast<int>(DeathStateNames.size())
                                     ? std::string(DeathStateNames[static_cast<std::size_t>(state - 1)])
                                     : std::to_string(state);
        line += " [" + vb::UCase(name) + "]";
    }
    return line;
}

FrmCharList::FrmCharList(CharacterLoader load) : forms::Form("frmCharList"), load_(std::move(load)) {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    Move(0, 0, 9600, 7200);
    lblInformation.Move(480, 480, 8640, 480);
    lblInformation.SetAlignment(forms::vbCenter);
    lblInformation.SetBackStyle(0);
    lblInformation.SetForeColor(forms::vbYellow);
    lblInformation.SetFontName("Arial");
    lblInformation.SetFontSize(18);
    lblInformation.SetFontBold(true);
    lblInformation.SetCaption("Characters");
    RTVListTextChars.Move(720, 1200, 8160, 4200);
    RTVListTextChars.SetForeColor(forms::vbYellow);
    RTVListTextChars.SetBackColor(forms::Rgb(24, 20, 16));
    lblNumber.Move(720, 5520, 8160, 300);
    lblNumber.SetBackStyle(0);
    lblNumber.SetForeColor(forms::vbYellow);
    lblNumber.SetFontBold(true);
    // The OK and Cancel pictures (99 x 89 and 136 x 101 pixels) keep their proportions, so
    // their words stay readable.
    const ButtonPlace places[] = {{5985, 1140}, {7500, 1380}};
    // At height 1020 the pictures' proportions give widths of 1020 * 99 / 89 = 1135 and 1020 * 136
    // / 101 = 1374, which the places round up to 1140 and 1380.
    for (int i = 0; i < 2; ++i) {
        auto& button = imgCommand.Add(i);
        button.Move(places[i].left, 5940, places[i].width, 1020);
        button.SetStretch(true);
    }
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    imgCommand.Handle(&forms::Visual::OnMouseMove,
                      [this](int index, int, int, float, float) { Hover(index); });
    // The form and the list report -1, which puts the highlighted button back to normal once the
    // mouse has left it.
    OnMouseMove = [this](int, int, float, float) { Hover(-1); };
    RTVListTextChars.OnMouseMove = [this](int, int, float, float) { Hover(-1); };
    OnLoad = [this] {
        RunReported(kModule, "Form_Load", [&] {
            // Matches the normal pictures set below, so the first move onto a button counts as a
            // change.
            hover_ = -1;
            SetPicture(GetGraphic("UI", kBackground));
            for (int i = 0; i < 2; ++i)
                SetButton(i, false);
            Move((forms::Screen().Width() - Width()) / 2, (forms::Screen().Height() - Height()) / 2);
        });
    };
}

void FrmCharList::modShowCharacters() {
    listMode_ = kView;
    Initialize();
}
void FrmCharList::modSelectCharacters() {
    listMode_ = kSelect;
    Initialize();
}
void FrmCharList::modDeleteCharacters() {
    listMode_ = kDelete;
    Initialize();
}

// Rebuilds the rows, buttons and captions for the current mode, and runs again after a deletion.
// It returns 0 even when the list could not be read.
int FrmCharList::Initialize() {
    RunReported(kModule, "Initialize", [&] {
        RTVListTextChars.Clear();
        const bool connected = Users().MultiplayerMode();
        std::vector<CharacterRecord> list;
        const int total = QVCharGetList(list, connected);
        if (total < 0) {
            qvMessageBox("Error retrieving Character List!", kExclamation, "Error!");
            return;
        }
        if (total == 0) list.clear();
        const std::string system = vb::Trim(System().LoadedSystemHeader.SystemCode);
        int forSystem = 0;
        int multiplayer = 0;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const auto& c = list[j];
            if (vb::Trim(c.SystemCode) != system) continue;
            ++forSystem;
            const bool isMultiplayer = c.MultiplayerCharacter != 0;
            if (isMultiplayer) ++multiplayer;
            // Checked after both counts, so the caption also covers characters left out of the
            // rows. With 6 for this system, 2 of them multiplayer, single play lists 4 and a
            // connected game lists 2.
            if (isMultiplayer != connected) continue;
            // The number is the position in the full stored list, so skipped characters leave gaps
            // such as 1), 3).
            std::string line = CharacterListLine(static_cast<int>(j), c);
            qvAddStringToList(RTVListTextChars.hWnd(), RTVListTextChars, line, false, false, c.Slot);
        }
        // Taken before the "<NONE>" row is added. That row has no character behind it; the
        // disabled list is what tells the click handlers to ignore it.
        const bool empty = RTVListTextChars.ListCount() == 0;
        RTVListTextChars.SetEnabled(!empty);
        imgCommand(kAction).SetVisible(!empty);
        imgCommand(kCancel).SetVisible(true);
        if (empty) RTVListTextChars.AddItem("<NONE>");
        lblNumber.SetCaption("Total of " + std::to_string(total) + " characters, " +
                             std::to_string(forSystem) + " for this system, " + std::to_string(multiplayer) +
                             " are Multiplayer.");
        lblInformation.SetCaption(
            std::string(connected ? "List of Multiplayer Characters" : "List of Characters") + " for the " +
            vb::Trim(System().LoadedSystemHeader.SystemName) + " system.");
        // Viewing needs one button that closes the window, so the action button returns even for
        // an empty list. This must follow the general button setup above, which it overrides.
        if (listMode_ == kView) {
            imgCommand(kCancel).SetVisible(false);
            imgCommand(kAction).SetVisible(true);
        }
    });
    return 0;
}

void FrmCharList::CommandClick(int index) {
    RunReported(kModule, "imgCommand_Click", [&] {
        if (index == kCancel) {
            Unload();
            return;
        }
        if (index != kAction) return;
        // A disabled list holds only the "<NONE>" row, so it counts as no selection.
        const int line = RTVListTextChars.Enabled() ? RTVListTextChars.ListIndex() : -1;
        if (listMode_ == kView) {
            Unload();
            return;
        }
        if (line < 0) return;
        if (listMode_ == kSelect) {
            EmptyParty();
            if (load_(0, RTVListTextChars.ItemData(line))) {
                Unload();
            } else {
                // The window stays open after a failed load, with member 0 left nameless rather
                // than carrying a half-read name.
                Party().Member(0).Name.clear();
            }
        } else if (listMode_ == kDelete) {
            // A result of 0 means that no row was chosen, the load failed or the player declined,
            // so the rows still stand. Other results list the characters again.
            if (modDeleteChar() != 0) Initialize();
        }
    });
}

// Loads the chosen character through party member 0 to have its name for the question and its
// record for the deletion. The party is thus replaced before the player answers.
int FrmCharList::modDeleteChar() {
    int result = 0;
    RunReported(kModule, "modDeleteChar", [&] {
        const int line = RTVListTextChars.Enabled() ? RTVListTextChars.ListIndex() : -1;
        if (line < 0) return;
        EmptyParty();
        if (!load_(0, RTVListTextChars.ItemData(line))) {
            qvMessageBox("Error loading character for delete!", kExclamation, "Error!");
            return;
        }
        // A copy, independent of the party record that is replaced further down.
        const CharacterRecord character = Party().Member(0);
        if (qvMessageBox("Delete " + vb::RTrim(character.Name) + "?", kYesNo + kQuestion,
                         "DELETE CHARACTER") != kYes)
            return;
        result = DeleteStoredCharacter(character);
        if (result != kDeleted) return;
        RebuildGameUsers();
        qvMessageBox("Character has been deleted!", kExclamation, "CHARACTER DELETED");
        EmptyParty();
        Party().Member(0).Name = std::string(30, ' ');
    });
    return result;
}

void FrmCharList::SetButton(int index, bool over) {
    if (index < 0 || index > 1) return;
    imgCommand(index).SetPicture(GetGraphic("UI", over ? kOver[index] : kNormal[index]));
}

void FrmCharList::Hover(int index) {
    // Mouse moves arrive repeatedly over the same button; stopping here plays the sound once per
    // entry. Going from button 0 to button 1 restores 0, then sounds and highlights 1.
    if (index == hover_) return;
    if (hover_ >= 0) SetButton(hover_, false);
    hover_ = index;
    if (index < 0) return;
    Service<SoundServices>().VXSPlayWave(kHoverSound);
    SetButton(index, true);
}

// Returns only when the window is gone. A mode other than select or delete opens the plain view.
void ShowCharacterList(int mode, const FrmCharList::CharacterLoader& load) {
    FrmCharList window(load);
    window.Load();
    if (!vx::IsFormLoaded(window)) return;
    switch (mode) {
    case FrmCharList::kSelect:
        window.modSelectCharacters();
        break;
    case FrmCharList::kDelete:
        window.modDeleteCharacters();
        break;
    default:
        window.modShowCharacters();
        break;
    }
    PlaceGameDialog(window);
    window.Show(forms::vbModeless, forms::MainMdiForm());
    // The window is shown modeless but lives on this stack frame, so the function must keep
    // pumping until it is unloaded; returning earlier would destroy it while on screen.
    while (vx::IsFormLoaded(window))
        PumpWhileWaiting();
}

} // namespace vx::screens
