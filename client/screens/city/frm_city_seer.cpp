/*
 * Runs the seer's shop: a scrolled page of spell runes, a pane for the selected spell, the
 * purchase of a cast and three searches. Loading fills the list of price table entries, sets the
 * scroll range and draws the first page. From then on the scroll bar moves the top list position,
 * and a click on a rune is turned into a list position by adding that top. The selection is kept
 * as a list position, not as a rune or a table entry, so scrolling does not change what a purchase
 * casts.
 */
#include "client/screens/city/frm_city_seer.hpp"

#include "client/city/character_locating.hpp"
#include "client/city/item_locating.hpp"
#include "client/city/monster_locating.hpp"
#include "client/city/seer_spells.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "platform/forms/form.hpp"

#include <array>
#include <memory>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCitySeer";
constexpr int kBackground = 905;
constexpr int kBuy = 3;
// The pictures, tips and left edges are parallel arrays indexed by button, and CommandClick
// switches on the same index. Reordering one means reordering them all.
constexpr std::array<int, 5> kButtonPictures = {1116, 1114, 1118, 1112, 1110};
constexpr std::array<const char*, 5> kButtonTips = {
    "Locate a Monster", "Locate an Item", "Locate a Character", "Buy the Selected Spell", "Leave the Seer"};
constexpr std::array<float, 5> kButtonLeft = {585, 2175, 3675, 5190, 6720};
constexpr std::array<float, 5> kRuneTop = {885, 1575, 2235, 2910, 3585};
constexpr int kRightButton = 2;
constexpr int kHourglass = 11;

// A rune without a bitmap file gets an empty picture, which also clears what the image showed
// before.
forms::Picture RunePicture(const std::optional<std::string>& file) {
    return file ? RendererBitmap(*file) : forms::Picture();
}

void SetPointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

} // namespace

FrmCitySeer::FrmCitySeer() : CityScreenBase("frmCitySeer") {
    Move(0, 0, 8715, 5910);
    for (int i = 0; i < kSeerRunes; ++i) {
        auto& rune = imgSpell.Add(i);
        rune.SetStretch(true);
        // Runes fill two columns row by row: even indexes go left, odd ones right. Rune 7 lands at
        // left 6660 and top kRuneTop[3], which is 2910. Five tops give room for ten runes at most.
        rune.Move(i % 2 == 0 ? 6000.0f : 6660.0f, kRuneTop[static_cast<std::size_t>(i / 2)], 570, 570);
    }
    // Gathered after the runes have been placed, because the list frame gets a well for each of
    // them.
    std::vector<const forms::Control*> runes;
    for (const forms::Image* rune : imgSpell.Elements())
        runes.push_back(rune);
    ShowListFrame(imgSpellList, 5925, 810, 1380, 3420, runes);
    RTVScrollbarSpells.Move(7365, 855, 300, 3300);
    RTVScrollbarSpells.SetMinValue(0);
    RTVScrollbarSpells.SetMaxValue(1);
    RTVScrollbarSpells.SetValue(0);
    imgSelectedSpell.SetStretch(true);
    imgSelectedSpell.Move(3135, 720, 1980, 1965);
    lblSelectedSpell.Move(3105, 2880, 1965, 765);
    lblSelectedSpell.SetAlignment(forms::vbCenter);
    lblSelectedSpell.SetBackStyle(0);
    lblSelectedSpell.SetForeColor(forms::vbYellow);
    lblSelectedSpell.SetFontName("MS Sans Serif");
    lblSelectedSpell.SetFontSize(8.25f);
    lblSelectedSpell.SetWordWrap(true);
    for (int i = 0; i < 5; ++i)
        imgCommand.Add(i).Move(kButtonLeft[static_cast<std::size_t>(i)], 4875, 1400, 735);
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    // The handler gets the rune's index on the page. With top position 6, a click on rune 4
    // selects list position 10.
    imgSpell.Handle(&forms::Visual::OnClick, [this](int index) { modSelectSpell(topSpellIndex_ + index); });
    imgSpell.Handle(&forms::Visual::OnMouseDown,
                    [this](int index, int button, int, float, float) { SpellMouseDown(index, button); });
    // One scroll step is one row of two runes, so scroll value 3 puts list position 6 on rune 0.
    RTVScrollbarSpells.OnChange = [this] { SetTopSpellIndex(RTVScrollbarSpells.Value() * 2); };
    OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDownIgnoringErrors(keyCode, shift); };
    // Copies the handler, so it must follow the assignment of OnKeyDown. The scroll bar then
    // handles keys as the form does while it has the focus.
    RTVScrollbarSpells.OnKeyDown = OnKeyDown;
    OnLoad = [this] { FormLoad(); };
}

void FrmCitySeer::FormLoad() {
    SetPointer(kHourglass);
    RunReported(kModule, "Form_Load", [&] {
        ComposeBackground(kBackground);
        Refresh();
        for (int i = 0; i < 5; ++i)
            ShowPictureButton(imgCommand(i), kButtonPictures[static_cast<std::size_t>(i)],
                              kButtonTips[static_cast<std::size_t>(i)]);
        // The selection is a position in the list that is about to be replaced, so it is dropped
        // together with its picture and caption.
        selectedSpell_ = -1;
        imgSelectedSpell.SetPicture(forms::Picture());
        lblSelectedSpell.SetCaption("");
        modLoadSpells();
        modShowSpells(0);
        FitIntoMainWindow(true);
    });
    SetPointer(0);
}

void FrmCitySeer::modLoadSpells() {
    RunReported(kModule, "modLoadSpells", [&] {
        spellList_ = SeerSpellList();
        RTVScrollbarSpells.SetMinValue(0);
        // The maximum follows from the number of spells in the list, so the list has to be filled
        // first.
        RTVScrollbarSpells.SetMaxValue(SeerScrollMaximum(static_cast<int>(spellList_.size())));
        RTVScrollbarSpells.SetValue(0);
    });
}

// Draws one page, with rune i showing list position top + i. Positions that come back empty get a
// blank picture and an empty tag, and modSelectSpell relies on that tag to refuse them. Neither
// the top position nor the selection changes here.
bool FrmCitySeer::modShowSpells(int top) {
    return RunReported(kModule, "modShowSpells", [&] {
        for (int i = 0; i < kSeerRunes; ++i) {
            const SeerRune rune = SeerRuneAt(spellList_, top + i);
            auto& image = imgSpell(i);
            image.SetPicture(rune.empty ? forms::Picture() : RunePicture(rune.bitmap));
            image.SetTag(rune.empty ? std::string() : std::to_string(rune.entry));
            image.SetToolTipText(rune.toolTip);
        }
    });
}

void FrmCitySeer::SetTopSpellIndex(int top) {
    topSpellIndex_ = top;
    modShowSpells(topSpellIndex_);
}

bool FrmCitySeer::modSelectSpell(int position) {
    bool selected = false;
    RunReported(kModule, "modSelectSpell", [&] {
        // Turns the list position back into a rune on the current page. A position that is
        // scrolled out of view is refused, as is an empty rune, and the earlier selection then
        // stays.
        const int rune = position - topSpellIndex_;
        if (rune < 0 || rune >= kSeerRunes || imgSpell(rune).Tag().empty()) return;
        selectedSpell_ = position;
        const SeerRune shown = SeerRuneAt(spellList_, position);
        imgSelectedSpell.SetPicture(RunePicture(shown.bitmap));
        lblSelectedSpell.SetCaption(SeerSelectionText(shown.entry));
        selected = true;
    });
    return selected;
}

void FrmCitySeer::SpellMouseDown(int index, int button) {
    if (button != kRightButton) return;
    RunReported(kModule, "imgSpell_MouseDown", [&] {
        // Read from the list at the current top, so a right click opens the information on a spell
        // without selecting or buying it.
        const SeerRune rune = SeerRuneAt(spellList_, topSpellIndex_ + index);
        if (rune.empty) return;
        const auto& entry = Tables().data.SeerSpellTable.at(static_cast<std::size_t>(rune.entry));
        if (FrmMain* main = TheMainWindow()) {
            main->qvcharSetInfo({5, entry.Spell, 0, 0, 0, 0});
            main->QVActivateDataSection(0, 3);
        }
    });
}

// Casts the selected spell for the active character. Payment comes first, and a refused payment
// ends the purchase before anything is cast.
void FrmCitySeer::BuyCast() {
    if (selectedSpell_ == -1) {
        LogMessage("SEER: No spell selected!");
        return;
    }
    // The selection is a list position, while the price table is indexed by entry, so it is
    // converted here before payment and lookup.
    const int entry = SeerRuneAt(spellList_, selectedSpell_).entry;
    if (!PaySeerCast(entry)) return;
    const auto& row = Tables().data.SeerSpellTable.at(static_cast<std::size_t>(entry));
    const int active = Party().ActiveCharacter;
    std::int16_t level = row.Level;
    std::int16_t caster = -1;
    qvcharCastSpell(active, row.Spell, level, caster, Party().Member(active).CellGroup, false, true);
}

void FrmCitySeer::CommandClick(int index) {
    RunReported(kModule, "imgCommand_Click", [&] {
        switch (index) {
        case 0:
            modLocateMonster();
            break;
        case 1:
            modLocateItem();
            break;
        case 2:
            modLocateCharacter();
            break;
        case kBuy:
            BuyCast();
            break;
        // Button 4 leaves the seer, and so would any index without a case of its own.
        default:
            ReturnToCity();
            break;
        }
    });
}

namespace {

// The loaded, release and open functions below all go through this one slot, so they refer to the
// same window.
PlaceScreenSlot<FrmCitySeer>& SeerInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCitySeer> seer;
    return seer;
}

} // namespace

FrmCitySeer* LoadedSeerScreen() {
    return SeerInstance().Loaded();
}

void ReleaseSeerScreen() {
    SeerInstance().Release();
}

void CityPlaceScreens::OpenSeer() {
    SeerInstance().Show();
}

} // namespace vx::screens
