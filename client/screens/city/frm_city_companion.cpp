/*
 * Runs the window where the active character buys, sells, binds and identifies companions.
 * FormLoad asks for stock in a multiplayer game, paints the buttons and builds the rows;
 * FormActivate clears the choice and draws the list. selection_ is the shared state: a clicked row
 * sets a store kind, SetSelectedCharacterSlot sets one of the character's own slots, and
 * modUpdateCompInfo turns whichever holds into the description and the set of visible buttons.
 * Buying, selling and identifying hand selection_ to companion_store functions along with
 * callbacks that redraw the list and the pane. In a multiplayer game PollStock follows the arrival
 * of stock.
 */
#include "client/screens/city/frm_city_companion.hpp"

#include "client/city/companion_prices.hpp"
#include "client/city/companion_store_list.hpp"
#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <array>
#include <cmath>

namespace vx::screens {
namespace {

using companion_store::kListRows;

// This name goes into the error reports and to the base class; it is not the class's own name, so
// a report naming frmCityConfinement comes from this screen.
constexpr const char* kModule = "frmCityConfinement";
constexpr const char* kCrLf = "\r\n";
constexpr int kStoreScreensEntry = 11; // the stores' entry of the screen layout table
constexpr int kSearchNoticeStyle = 64;
constexpr int kStatPane = 0, kMiscSection = 3;
constexpr forms::Color kRowWhite = forms::Rgb(255, 255, 255);
constexpr forms::Color kHighlight = forms::Rgb(0, 255, 0);
constexpr float kLoadingQuietSeconds = 2.0f;

// The column and row become a position in the constructor: Leave, at column 3 and row 2, is placed
// at left 180 + 3 * 1260 = 3960 and top 3270 + 2 * 870 = 5010.
struct CommandButton {
    int released;
    int key; // 0: no key
    const char* toolTip;
    int column, row;
};

// By command index; the picture numbers do not follow the commands' order.
constexpr std::array<CommandButton, kCompanionStoreButtons> kButtons{{
    {1050, 'D', "Bind Companion", 3, 0},
    {1052, 'B', "Buy Companion", 0, 0},
    {1054, 'E', "Evil", 2, 1},
    {1058, 'G', "Good", 0, 1},
    {1060, 'I', "Identify Companion", 2, 0},
    {1062, 0, "Information", 3, 1},
    {1064, 'N', "Neutral", 1, 1},
    {1066, 0, "Search for a Companion", 0, 2},
    {1068, 'S', "Sell Companion", 1, 0},
    {1056, 0, "Leave", 3, 2},
}};

void SetPointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

// The main window's chat box is open: the store takes no key.
bool ChatBoxOpen() {
    auto* main = TheMainWindow();
    return main != nullptr && main->txtMessage.Visible();
}

std::string Money(std::int64_t gold) {
    return FormatNumberText(gold * vb::kCurrencyScale, false);
}

// A return inside the step leaves only the lambda, not the method around it. That is why methods
// with an answer, such as modUpdateCompInfo and modSearchForComp, keep it in a bool outside the
// step.
template <class Step> bool Reported(const char* procedure, Step&& step) {
    return RunReported(kModule, procedure, std::forward<Step>(step));
}

PlaceScreenSlot<FrmCityCompanion>& CompanionStoreInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityCompanion> store;
    return store;
}

} // namespace

FrmCityCompanion* LoadedCompanionStore() {
    return CompanionStoreInstance().Loaded();
}

FrmCityCompanion::FrmCityCompanion() : CityScreenBase(kModule) {
    Move(0, 0, 8715, 5910);
    for (int i = 0; i < kCompanionStoreButtons; ++i) {
        const auto& b = kButtons[static_cast<std::size_t>(i)];
        imgCommand.Add(i).Move(static_cast<float>(180 + b.column * 1260),
                               static_cast<float>(3270 + b.row * 870), 1260, 870);
    }
    imgCompanion.SetStretch(true);
    imgCompanion.Move(600, 600, 1815, 1815);
    lblSelectedComp.Move(2550, 600, 2460, 2500);
    lblSelectedComp.SetForeColor(forms::Rgb(128, 255, 128));
    lblSelectedComp.SetBackStyle(0);
    lblSelectedComp.SetWordWrap(true);
    // Only row 0 is built here. LoadCompList adds the others and places each below the one above
    // it, so moving this label moves the whole name column.
    auto& name = lblComp.Add(0);
    name.Move(5130, 765, 1935, 225);
    name.SetForeColor(kRowWhite);
    name.SetFontName("MS Sans Serif");
    name.SetFontSize(8.25f);
    name.SetBackStyle(0);
    auto& counts = lblCompInfo.Add(0);
    counts.Move(7080, 765, 795, 255);
    counts.SetForeColor(kRowWhite);
    counts.SetAlignment(forms::vbRightJustify);
    counts.SetFontName("Courier New");
    counts.SetFontSize(8.25f);
    counts.SetBackStyle(0);
    counts.SetToolTipText(kStockCountsTip);
    const char* headers[] = {"Monster", "Cost"};
    for (int i = 0; i < 2; ++i) {
        auto& header = lblBuy.Add(i);
        header.Move(i == 0 ? 5130.0f : 7080.0f, 480, i == 0 ? 1935.0f : 795.0f, 255);
        header.SetCaption(headers[i]);
        header.SetForeColor(forms::Rgb(255, 255, 0));
        header.SetFontName("Courier New");
        header.SetFontSize(8.25f);
        header.SetFontBold(true);
        header.SetBackStyle(0);
    }
    lblBuy(1).SetToolTipText(kStockCountsTip);
    ShowListFrame(imgCompList, 5070, 750, 2850, 3765, {});
    vsbComps.Move(7950, 800, 300, 3700);
    vsbComps.SetOrientation(1);
    vsbComps.SetMinValue(0);
    vsbComps.SetMaxValue(1);
    vsbComps.SetValue(0);
    lblLoading.Move(5130, 4620, 3120, 300);
    lblLoading.SetCaption("Loading Inventory...");
    lblLoading.SetFontName("Arial");
    lblLoading.SetFontSize(9.75f);
    lblLoading.SetFontBold(true);
    lblLoading.SetAlignment(forms::vbCenter);
    lblLoading.SetForeColor(forms::Rgb(192, 192, 255));
    lblLoading.SetBackStyle(0);
    lblLoading.SetVisible(false);
    tmrSound.SetInterval(100);
    tmrSound.SetEnabled(true);
    timUpdateCompInfo.SetInterval(1000);
    timUpdateCompInfo.SetEnabled(false);

    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { RunCommand(index); });
    lblComp.Handle(&forms::Visual::OnClick, [this](int row) { RowClick(row); });
    lblCompInfo.Handle(&forms::Visual::OnClick, [this](int row) { RowClick(row); });
    // A change of the bar's value redraws the rows, so the arrow keys and the search only have to
    // set the value.
    vsbComps.OnChange = [this] { Reported("vsbComps_Change", [&] { DrawRows(); }); };
    OnKeyDown = [this](int& keyCode, int shift) { StoreKeyDown(keyCode, shift); };
    OnLoad = [this] { FormLoad(); };
    OnActivate = [this] { FormActivate(); };
    OnUnload = [this](int&) { FormUnload(); };
    tmrSound.OnTimer = [this] { SoundTick(); };
    timUpdateCompInfo.OnTimer = [this] { PollStock(); };
}

FrmCityCompanion::~FrmCityCompanion() = default;

void FrmCityCompanion::FormLoad() {
    SetPointer(forms::vbHourglass);
    Reported("Form_Load", [&] {
        // The form can be loaded again, so what an earlier visit left (choice, highlighted row,
        // stock time, loading flag) is reset first.
        selection_ = companion_store::CompanionSelection{};
        highlightedRow_ = -1;
        lastSeenStockTime_ = 0;
        storeLoading_ = false;
        if (Users().MultiplayerGame()) companion_store::RequestCompanionStock();
        ComposeBackground(kCompanionStorePicture);
        for (int i = 0; i < kCompanionStoreButtons; ++i) {
            const auto& b = kButtons[static_cast<std::size_t>(i)];
            ShowPictureButton(imgCommand(i), b.released, b.toolTip);
        }
        FitIntoMainWindow(true);
        LoadCompList(false);
    });
    SetPointer(forms::vbDefault);
}

void FrmCityCompanion::FormActivate() {
    Reported("Form_Activate", [&] {
        SetCurrentForm(this);
        selection_.SelectedStoreComp = -1;
        selection_.SelectedCharacterSlot = -1;
        LoadCompList(true);
        qvcharUpdateTime();
        if (Users().MultiplayerGame()) {
            // Sell refuses while storeLoading_ is set, and during a visit it is PollStock that
            // clears it, so the timer has to be started along with the flag.
            storeLoading_ = true;
            lblLoading.SetVisible(true);
            timUpdateCompInfo.SetEnabled(true);
        }
        modUpdateCompInfo();
    });
}

void FrmCityCompanion::FormUnload() {
    Reported("Form_Unload", [&] {
        timUpdateCompInfo.SetEnabled(false);
        ScreenLayout()[kStoreScreensEntry].WindowHandle = 0;
        // Deals change the active character, so leaving writes the record; a non-zero result means
        // the save failed and is reported.
        if (SaveCharacterRecord(Party().ActiveCharacter) != 0)
            ReportError("Error saving character in frmCityConfinement:Form_Unload!");
    });
}

// The argument tells a refresh from the first build: false creates the missing row labels and
// resets the top, true redraws the rows that are there. Both fetch the offered kinds again.
void FrmCityCompanion::LoadCompList(bool later) {
    compList_ = companion_store::OfferedCompanionKinds();
    if (!later) {
        topCompIndex_ = 0;
        // Returning here leaves only row 0 in existence, which DrawRows recognises by the missing
        // last row and then leaves the notice alone.
        if (Tables().monsters.MonsterCount <= 0) {
            lblComp(0).SetCaption("<NO CompS>");
            lblCompInfo(0).SetCaption("");
            return;
        }
        for (int row = 1; row < kListRows; ++row) {
            if (lblComp.Exists(row)) continue;
            const auto& above = lblComp(row - 1);
            auto& name = lblComp.Load(row);
            // Each row starts 30 below the end of the one above: row 0 is at 765 and 225 high, so
            // row 1 starts at 1020.
            name.Move(above.Left(), above.Top() + above.Height() + 30);
            auto& counts = lblCompInfo.Load(row);
            counts.Move(lblCompInfo(0).Left(), name.Top());
            counts.SetToolTipText(kStockCountsTip);
            for (forms::Label* label : {&name, &counts}) {
                label->ZOrder(0);
                label->SetVisible(true);
            }
        }
    }
    vsbComps.SetMinValue(0);
    vsbComps.SetMaxValue(companion_store::CompanionScrollMaximum(static_cast<int>(compList_.size())));
    if (later) DrawRows();
}

void FrmCityCompanion::DrawRows() {
    // A store without monster kinds keeps its notice in row 0.
    if (!lblComp.Exists(kListRows - 1)) return;
    const int count = static_cast<int>(compList_.size());
    // The rows the list has are drawn and the rest blanked, whatever its length.
    topCompIndex_ = std::clamp(vsbComps.Value(), 0, companion_store::CompanionScrollMaximum(count));
    auto& stock = Tables().CompanionStoreStock;
    for (int row = 0; row < kListRows; ++row) {
        auto& name = lblComp(row);
        auto& counts = lblCompInfo(row);
        name.SetForeColor(kRowWhite);
        counts.SetForeColor(kRowWhite);
        const int position = topCompIndex_ + row;
        if (position >= count) {
            name.SetCaption("");
            name.SetTag("");
            counts.SetCaption("");
            continue;
        }
        const StoreStockEntry& entry = StockEntry(stock, compList_[static_cast<std::size_t>(position)]);
        counts.SetCaption(companion_store::CompanionCountsText(entry));
        // The added space keeps the caption non-empty even for a nameless kind, and RowClick takes
        // an empty caption as a blank row.
        name.SetCaption(MonsterKind(entry.Kind).Name + " ");
        // The tag carries the kind to modSelectComp, which reads it back, since a row's number
        // alone changes meaning as the list scrolls.
        name.SetTag(std::to_string(entry.Kind));
        // The highlight belongs to the kind, not the row, so it travels with the list. When the
        // chosen kind is scrolled out of sight no row is green, and highlightedRow_ keeps its last
        // value.
        if (entry.Kind == selection_.SelectedStoreComp) {
            name.SetForeColor(kHighlight);
            counts.SetForeColor(kHighlight);
            highlightedRow_ = row;
        }
    }
}

void FrmCityCompanion::HighlightCompRow(int row) {
    // The old row is whitened before the new one is coloured, so clicking the same row again
    // leaves it highlighted. The range test covers the -1 that FormLoad sets.
    if (highlightedRow_ >= 0 && highlightedRow_ < kListRows && lblComp.Exists(highlightedRow_)) {
        lblComp(highlightedRow_).SetForeColor(kRowWhite);
        lblCompInfo(highlightedRow_).SetForeColor(kRowWhite);
    }
    highlightedRow_ = row;
    lblComp(row).SetForeColor(kHighlight);
    lblCompInfo(row).SetForeColor(kHighlight);
}

void FrmCityCompanion::UpdateCharData(const std::string& /*what*/) {
    Reported("UpdateCharData", [&] { DrawRows(); });
}

// Takes slots 0 to 4; anything else, -1 included, raises a subscript error to the caller. An empty
// slot (MonsterType -1) cancels the slot choice and lets the store choice show again, while a
// filled one cancels the store choice, so the two are not held together.
void FrmCityCompanion::SetSelectedCharacterSlot(int slot) {
    if (slot < 0 || slot > 4) vb::Raise(vb::ErrSubscript);
    selection_.SelectedCharacterSlot = static_cast<std::int16_t>(slot);
    if (ActiveCompanionSlot(slot).MonsterType == -1)
        selection_.SelectedCharacterSlot = -1;
    else
        selection_.SelectedStoreComp = -1;
    modUpdateCompInfo();
}

void FrmCityCompanion::ShowButton(CompanionCommand command, bool shown) {
    imgCommand(static_cast<int>(command)).SetVisible(shown);
}

// Rebuilds the pane from selection_. A filled character slot comes before a store kind; with
// neither, the caption is cleared, the buttons that need a choice are hidden and the result is
// false. It is true once a description has been set.
bool FrmCityCompanion::modUpdateCompInfo() {
    bool described = false;
    Reported("modUpdateCompInfo", [&] {
        using C = CompanionCommand;
        for (const C alignment : {C::Good, C::Neutral, C::Evil})
            ShowButton(alignment, false);
        const int slot = selection_.SelectedCharacterSlot;
        // A chosen slot emptied since (sold, released) is no choice: the store's choice or the
        // empty pane shows instead of a companion made of nothing.
        if (slot != -1 && ActiveCompanionSlot(slot).MonsterType == -1) selection_.SelectedCharacterSlot = -1;
        CompanionEntry shown{};
        std::string text;
        if (selection_.SelectedCharacterSlot == -1) {
            ShowButton(C::Identify, false);
            const int kind = selection_.SelectedStoreComp;
            if (kind == -1) {
                lblSelectedComp.SetCaption("");
                for (const C hidden : {C::Info, C::Buy, C::Bind, C::Sell})
                    ShowButton(hidden, false);
                return;
            }
            const int alignment = selection_.SelectedAlignment;
            ShowButton(C::Sell, false);
            ShowButton(C::Bind, false);
            ShowButton(C::Info, alignment >= 0);
            ShowButton(C::Buy, alignment >= 0);
            const MonsterRecord record = MonsterKind(kind);
            shown.MonsterType = static_cast<std::int16_t>(kind);
            shown.MonsterID = record.ID;
            shown.Alignment = static_cast<std::int16_t>(alignment);
            text = std::string("STORE Companion") + kCrLf;
            if (alignment == -1) {
                text += "SELECT AN ALIGNMENT";
                const StoreStockEntry& entry = StockEntry(Tables().CompanionStoreStock, kind);
                const std::array<C, 3> buttons{C::Good, C::Neutral, C::Evil};
                // Amount is indexed in the buttons' order, Good 0, Neutral 1, Evil 2: amounts of
                // 2, 0 and 1 show Good and Evil.
                for (std::size_t a = 0; a < buttons.size(); ++a)
                    if (entry.Amount[a] > 0) ShowButton(buttons[a], true);
            } else {
                text += record.Name + " (" +
                        std::string(AlignmentNames.at(static_cast<std::size_t>(alignment))) + ")" + kCrLf +
                        "Cost: " +
                        Money(companion_store::modItemCost(static_cast<std::int16_t>(alignment),
                                                           static_cast<std::int16_t>(kind))) +
                        kCrLf;
            }
        } else {
            const auto s = static_cast<std::int16_t>(selection_.SelectedCharacterSlot);
            shown = ActiveCompanionSlot(s);
            for (const C button : {C::Sell, C::Bind, C::Info, C::Identify})
                ShowButton(button, true);
            ShowButton(C::Buy, false);
            const MonsterRecord record = MonsterKind(shown.MonsterType);
            const auto alignment = static_cast<std::size_t>(shown.Alignment);
            // Slots count from 0 inside and from 1 on the screen. AlignmentMarks is read one place
            // further than AlignmentNames: alignment 0 takes name 0 and mark 1.
            text = "CHAR Comp #" + std::to_string(s + 1) + kCrLf + record.Name + " (" +
                   std::string(AlignmentNames.at(alignment)) + ")" + kCrLf +
                   std::string(AlignmentMarks.at(alignment + 1)) +
                   " Value: " + Money(companion_store::modSellCompValue(s)) + kCrLf;
            // An IDLevel of 0 leaves nothing to quote, so the identify button shown by the loop
            // above is hidden again.
            if (shown.IDLevel != 0)
                text += "ID Cost: (?) " + Money(companion_store::modIDCompCost(s)) + kCrLf;
            else
                ShowButton(C::Identify, false);
            text += qvcharIDLevelName(shown.IDLevel) + kCrLf;
        }
        lblSelectedComp.SetCaption(text);
        described = true;
        std::int16_t kind = shown.MonsterType;
        imgCompanion.SetPicture(CreateCompanionPicture(kind));
    });
    return described;
}

bool FrmCityCompanion::modSelectComp(int row) {
    SetPointer(forms::vbHourglass);
    const bool done = Reported("modSelectComp", [&] {
        selection_.SelectedCharacterSlot = -1;
        HighlightCompRow(row);
        selection_.SelectedStoreComp = vb::CInt(lblComp(row).Tag());
        // When this yields an alignment, the pane goes straight to the price; with -1 it asks for
        // an alignment and shows buttons for the stocked ones.
        selection_.SelectedAlignment = static_cast<std::int16_t>(
            companion_store::SingleStockedCompanionAlignment(selection_.SelectedStoreComp));
        modUpdateCompInfo();
    });
    SetPointer(forms::vbDefault);
    return done;
}

void FrmCityCompanion::RowClick(int row) {
    Reported("lblComp_Click", [&] {
        if (!lblComp(row).Caption().empty()) modSelectComp(row);
    });
}

bool FrmCityCompanion::modSearchForComp() {
    bool found = false;
    Reported("modSearchForComp", [&] {
        const std::string text = qvInputBox("Name of Comp?", "Search for Comp");
        if (text.empty()) return;
        const auto result = companion_store::FindCompanion(compList_, text);
        if (result.outcome == companion_store::CompanionSearch::NotFound) {
            qvMessageBox("Companion Not Found!", kSearchNoticeStyle, "Search for Comp");
            return;
        }
        if (result.outcome == companion_store::CompanionSearch::Ambiguous) {
            qvMessageBox("Name is ambiguous!", kSearchNoticeStyle, "Search for Comp");
            return;
        }
        const int at = result.listPosition;
        // The match shows in the second row where the list lets it.
        vsbComps.SetValue(vsbComps.MaxValue() < at + 1 ? vsbComps.MaxValue() : at - 1);
        found = true;
    });
    return found;
}

void FrmCityCompanion::ChooseAlignment(int alignment) {
    // The store alignment is changed only while no character slot is chosen; 0 is Good, 1 Neutral
    // and 2 Evil, the same order as the stock amounts.
    if (selection_.SelectedCharacterSlot == -1)
        selection_.SelectedAlignment = static_cast<std::int16_t>(alignment);
    modUpdateCompInfo();
}

// Two callbacks for the deal functions, the list's redraw first and the pane's second. Both
// capture this, so they must not outlive the window.
companion_store::CompanionRefresh FrmCityCompanion::DealRefresh() {
    return {[this] { LoadCompList(true); }, [this] { modUpdateCompInfo(); }};
}

void FrmCityCompanion::Buy() {
    // A stock time of 0 means no stock has arrived yet, so there is nothing to buy from. Outside a
    // multiplayer game the test is skipped.
    if (Users().MultiplayerGame() && companion_store::CompanionStock().CompanionStockTime == 0) {
        LogMessage("Still loading store!");
        return;
    }
    companion_store::modBuyComp(selection_, DealRefresh());
}

void FrmCityCompanion::Sell() {
    if (storeLoading_) {
        LogMessage("Wait until the confinement inventory is finishing loading!");
        return;
    }
    if (selection_.SelectedCharacterSlot != -1) {
        const CompanionEntry& chosen = ActiveCompanionSlot(selection_.SelectedCharacterSlot);
        // The flag tested above covers the load after activation. PollStock can bring the loading
        // label back later without setting that flag, and then only a companion with the same
        // MonsterID as the last one sold is refused.
        if (chosen.MonsterID == selection_.LastSoldCompID && lblLoading.Visible()) {
            LogMessage(std::string("Wait until the store is finished loading before ") +
                       "trying to sell more of the same Companion!");
            return;
        }
        if (chosen.Hits == 0) {
            LogMessage("Nice try!  That companion is dead as a doornail!");
            return;
        }
    }
    companion_store::modSellComp(selection_, DealRefresh());
    if (Users().MultiplayerGame()) companion_store::RequestCompanionStock();
}

// Fills the shared detail record first and then switches the main window's pane to it. A store
// kind has no individual values, so the averages are used and MonsterID, slot and character are
// -1.
void FrmCityCompanion::ShowInformation() {
    CompanionDetailState& detail = CompanionDetail();
    if (selection_.SelectedCharacterSlot == -1) {
        if (selection_.SelectedStoreComp == -1) return;
        const MonsterRecord record = MonsterKind(selection_.SelectedStoreComp);
        detail.entry.MonsterType = selection_.SelectedStoreComp;
        detail.entry.Attack = record.AvgAttack;
        detail.entry.Defence = record.AvgDefence;
        detail.entry.Alignment = selection_.SelectedAlignment;
        detail.entry.MonsterID = -1;
        detail.slot = -1;
        detail.character = -1;
    } else {
        const auto slot = selection_.SelectedCharacterSlot;
        detail.entry = ActiveCompanionSlot(slot);
        // The assignment above made a copy, so putting the slot number in MonsterID does not alter
        // the character's own companion.
        detail.entry.MonsterID = slot;
        detail.slot = slot;
        detail.character = Party().ActiveCharacter;
    }
    if (FrmMain* main = TheMainWindow()) {
        main->qvcharSetInfo({4, 0, 0, 0, 0, 0});
        main->QVActivateDataSection(kStatPane, kMiscSection);
    }
}

void FrmCityCompanion::RunCommand(int index) {
    Reported("imgCommand_Click", [&] {
        switch (static_cast<CompanionCommand>(index)) {
        case CompanionCommand::Bind:
            companion_store::modBindComp(selection_);
            break;
        case CompanionCommand::Buy:
            Buy();
            break;
        case CompanionCommand::Evil:
            ChooseAlignment(2);
            break;
        case CompanionCommand::Good:
            ChooseAlignment(0);
            break;
        case CompanionCommand::Identify:
            companion_store::modIDComp(selection_, DealRefresh());
            break;
        case CompanionCommand::Info:
            ShowInformation();
            break;
        case CompanionCommand::Neutral:
            ChooseAlignment(1);
            break;
        case CompanionCommand::Search:
            modSearchForComp();
            break;
        case CompanionCommand::Sell:
            Sell();
            break;
        case CompanionCommand::Leave:
            // Unloading runs FormUnload, which saves the character, before the focus goes back to
            // the city view.
            Unload();
            FocusCityView(this);
            break;
        }
    });
}

// Setting keyCode to 0 marks a key as taken. With the chat box open nothing is taken, so typed
// letters reach the message instead of buying or selling.
void FrmCityCompanion::StoreKeyDown(int& keyCode, int shift) {
    // A key that fails here is passed over: the store stays.
    try {
        if (ChatBoxOpen()) return;
        const int key = keyCode;
        if (key == keys::kSpace) {
            keyCode = 0;
            return;
        }
        if (key == keys::kUp || key == keys::kDown) {
            keyCode = 0;
            vsbComps.SetValue(vsbComps.Value() + (key == keys::kUp ? -1 : 1));
            return;
        }
        // Letter key codes are those of the capitals, so 'B' matches with or without Shift. The
        // key of a hidden button is still taken but runs nothing, which keeps the keyboard to the
        // commands the pane offers.
        for (int i = 0; i < kCompanionStoreButtons; ++i) {
            if (kButtons[static_cast<std::size_t>(i)].key != key) continue;
            keyCode = 0;
            if (imgCommand(i).Visible()) RunCommand(i);
            return;
        }
        ScreenKeyDown(keyCode, shift);
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

void FrmCityCompanion::SoundTick() {
    RetryOrReportWith(
        "frmCityConfinement:tmrSound_Timer", [](const vb::RuntimeError&) {},
        [&] {
            const auto& stock = Tables().CompanionStoreStock;
            // Rnd stays below 1, so the product picks a position in the table: 0.5 with 50 entries
            // gives 25. An empty table gives 0, which the next test turns away before it is used
            // as an index.
            const auto position = static_cast<std::size_t>(vb::Rnd() * static_cast<float>(stock.size()));
            if (position >= stock.size()) return;
            // Kind 0 is never heard.
            const std::int16_t kind = stock[position].Kind;
            if (kind >= 1) musPlayMonsterGeneralSound(kind, {0, 0, -1});
        });
}

void FrmCityCompanion::PollStock() {
    Reported("timUpdateCompInfo_Timer", [&] {
        const float stockTime = companion_store::CompanionStock().CompanionStockTime;
        if (lastSeenStockTime_ != stockTime) LoadCompList(true);
        // Both times are seconds since midnight. Stock stamped 100.0 still counts as loading at
        // 101.5 and as quiet at 102.5; the absolute value also makes it quiet when the clock has
        // gone back to 0 at midnight.
        const bool quiet = std::fabs(vb::Timer() - stockTime) > kLoadingQuietSeconds;
        lblLoading.SetVisible(!quiet);
        if (quiet) storeLoading_ = false;
        // Recorded last, so if reloading the list throws, the next tick tries again.
        lastSeenStockTime_ = stockTime;
    });
}

void ReleaseCompanionStore() {
    CompanionStoreInstance().Release();
}

// Defined here because the window's holder is private to the unnamed namespace above.
void CityPlaceScreens::OpenCompanionStore() {
    CompanionStoreInstance().Show().SetFocus();
}

} // namespace vx::screens
