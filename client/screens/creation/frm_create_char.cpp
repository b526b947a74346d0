/*
 * Runs the wizard that builds a new character panel by panel in party entry 0. Clicks and keys
 * write straight into that record, and stat steps also use the pool in points_. ShowPanel switches
 * panels, while UpdateCharacterInfo redraws the summary from the record and offers the finish
 * picture once nothing is undefined. currentPanel_ tells the shared helpers what an index means,
 * so handlers that check for conflicts do so before moving on. Loading has to come first, since it
 * creates the blank record and the selection groups the panels use.
 */
#include "client/screens/creation/frm_create_char.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCreateChar";
constexpr const char* kUndefined = "<undefined>";
constexpr const char* kInfoFile = "VEXMORInfoRaceGuild.VXD";
constexpr int kStepSound = 66;
constexpr int kExitHoverSound = 103;
const forms::Color kHighlighted = forms::Rgb(255, 255, 0);
const forms::Color kPlain = forms::Rgb(128, 128, 0);
const forms::Color kSummary = forms::Rgb(255, 128, 0);

// The wizard keeps no copy of the character: changes go directly into party entry 0, which
// FormLoad has to create first.
CharacterRecord& Made() {
    return Party().Member(0);
}

// An open choice is -1 in the record, which this cast would turn into a huge index. Code indexing
// by a choice therefore tests it for >= 0 first, as UpdateCharacterInfo does for sex and
// alignment.
std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Back style 0 is transparent, so the panel picture shows behind the text.
void StyleLabel(forms::Label& label, float size, bool bold, forms::Color colour) {
    label.SetBackStyle(0);
    label.SetFontName("Arial");
    label.SetFontSize(size);
    label.SetFontBold(bold);
    label.SetForeColor(colour);
}

} // namespace

FrmCreateChar::FrmCreateChar() : forms::Form("frmCreateChar") {
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetShowInTaskbar(false);
    // With key preview the form sees keys before the focused control, so F1 and Escape also work
    // while the player types in txtName.
    SetKeyPreview(true);
    LayOut();

    imgPanel.Handle(&forms::Visual::OnClick, [this](int i) { ShowPanel(i); });
    OnKeyDown = [this](int& keyCode, int) { FormKeyDown(keyCode); };
    // Enter takes the same route as the race button, including the check for a taken name. That
    // check reads Made().Name, as stored by the last key-up, not the box itself.
    txtName.OnKeyDown = [this](int& keyCode, int) {
        if (keyCode == keys::kEnter) ShowPanel(kPanelRace);
    };
    // Setting keyAscii to 0 cancels the keystroke. 13 is Enter, which OnKeyDown has already acted
    // on.
    txtName.OnKeyPress = [](int& keyAscii) {
        // A quote would end the name early in the messages and lists that carry it.
        if (keyAscii == 34 || keyAscii == 13) keyAscii = 0;
    };
    // Done on key-up because the box then already holds the typed character. The name is cut and
    // padded to 30, so "Ann" is stored with 27 characters of padding; readers trim it.
    txtName.OnKeyUp = [this](int&, int) {
        RunReported(kModule, "txtName_KeyUp", [&] {
            Made().Name = PadText(vb::Left(txtName.Text(), 30), 30);
            UpdateCharacterInfo();
        });
    };
    // UpdateSelection returns at once for -1, so moving from a label onto the background keeps the
    // last info text.
    imgBackground.OnMouseMove = [this](int, int, float, float) { UpdateSelection(-1); };
    lblRace.Handle(&forms::Visual::OnClick, [this](int i) { RaceClick(i); });
    lblRace.Handle(&forms::Visual::OnMouseMove, [this](int i, int, int, float, float) {
        Selection("lblRace").SetCurrentHighlight(i);
        UpdateSelection(i);
    });
    lblSex.Handle(&forms::Visual::OnClick, [this](int i) { SexClick(i); });
    lblSex.Handle(&forms::Visual::OnMouseMove,
                  [this](int i, int, int, float, float) { Selection("lblSex").SetCurrentHighlight(i); });
    lblAlignment.Handle(&forms::Visual::OnClick, [this](int i) { AlignmentClick(i); });
    lblAlignment.Handle(&forms::Visual::OnMouseMove, [this](int i, int, int, float, float) {
        Selection("lblAlignment").SetCurrentHighlight(i);
    });
    lblGuild.Handle(&forms::Visual::OnClick, [this](int i) { GuildClick(i); });
    lblGuild.Handle(&forms::Visual::OnMouseMove,
                    [this](int i, int, int, float, float) { GuildMouseMove(i); });
    imgStatAdd.Handle(&forms::Visual::OnMouseDown,
                      [this](int i, int, int, float, float) { StatMouseDown(i, true); });
    imgStatSub.Handle(&forms::Visual::OnMouseDown,
                      [this](int i, int, int, float, float) { StatMouseDown(i, false); });
    // One timer repeats both the stat and the sketch arrows, so the same handler ends the repeat
    // for all of them.
    const auto stop = [this](int, int, int, float, float) { timCounter.SetEnabled(false); };
    imgStatAdd.Handle(&forms::Visual::OnMouseUp, stop);
    imgStatSub.Handle(&forms::Visual::OnMouseUp, stop);
    imgSketchSel.Handle(&forms::Visual::OnMouseDown,
                        [this](int i, int, int, float, float) { SketchMouseDown(i); });
    imgSketchSel.Handle(&forms::Visual::OnMouseUp, stop);
    chkSketches.OnClickValue = [this](int) { SketchCheckClick(); };
    imgFinished.OnClick = [this] { FinishedClick(); };
    panExit.OnClick = [this] { AskExit(); };
    panExit.OnMouseEnter = [this] {
        Service<SoundServices>().VXSPlayWave(kExitHoverSound);
        panExit.SetPicture(GetGraphic("UI", 1941));
    };
    panExit.OnMouseExit = [this] { panExit.SetPicture(GetGraphic("UI", 1940)); };
    timCounter.OnTimer = [this] { CounterTick(); };
    OnLoad = [this] { FormLoad(); };
    OnUnload = [this](int&) { FormUnload(); };
}

void FrmCreateChar::LayOut() {
    Move(0, 0, 12000, 9000);
    // The button index is the panel number that ShowPanel receives. Button 2, for example, sits at
    // 450 + 2 * 1050 = 2550.
    for (int i = 0; i < kPanels; ++i) {
        auto& button = imgPanel.Add(i);
        button.Move(150, 450 + 1050.0f * static_cast<float>(i), 1650, 960);
        button.SetStretch(true);
    }
    imgBackground.Move(1950, 450, 6600, 5250);
    imgBackground.SetStretch(true);
    txtName.Move(3000, 2700, 4500, 420);
    txtName.SetBackColor(forms::Rgb(0, 0, 0));
    txtName.SetForeColor(forms::Rgb(255, 255, 0));
    txtName.SetFontName("Arial");
    txtName.SetFontSize(12);
    txtName.SetMaxLength(30);
    // Creates the labels hidden; ShowPanelControls reveals them with their panel. A label's index
    // is the very number stored in the record when it is clicked, so the order matters. Race label
    // 3 lands at 900 + 3 * 450 = 2250.
    const auto column = [](forms::ControlArray<forms::Label>& labels, int count, float left, float top,
                           float step) {
        for (int i = 0; i < count; ++i) {
            auto& label = labels.Add(i);
            label.Move(left, top + step * static_cast<float>(i), 3000, 390);
            StyleLabel(label, 14.25f, true, kPlain);
            label.SetAlignment(forms::vbCenter);
            label.SetVisible(false);
        }
    };
    column(lblRace, kRaceLabels, 2250, 900, 450);
    column(lblSex, 2, 3750, 2250, 600);
    column(lblAlignment, 3, 3750, 1950, 600);
    column(lblGuild, kGuildLabels, 2250, 750, 390);
    lblSex(0).SetCaption("Male");
    lblSex(1).SetCaption("Female");
    for (auto* info : {&lblRaceInfo, &lblGuildInfo}) {
        info->Move(5400, 900, 3000, 4500);
        StyleLabel(*info, 9, false, forms::Rgb(255, 255, 255));
        info->SetWordWrap(true);
        info->SetVisible(false);
    }
    // Each row holds, from left to right, the minus arrow, the value, the plus arrow and the
    // limit. The row index is also the index into Attributes and points_.Maximum, and row 2 starts
    // at 1200 + 2 * 600 = 2400.
    for (int s = 0; s < kCreationStats; ++s) {
        const float top = 1200 + 600.0f * static_cast<float>(s);
        auto& stat = lblStat.Add(s);
        stat.Move(4800, top, 900, 390);
        StyleLabel(stat, 14.25f, true, kPlain);
        stat.SetAlignment(forms::vbCenter);
        stat.SetVisible(false);
        stat.SetCaption(std::string(StatNames[At(s)]));
        imgStatSub.Add(s).Move(4200, top, 450, 390);
        imgStatAdd.Add(s).Move(5850, top, 450, 390);
        imgStatSub(s).SetVisible(false);
        imgStatAdd(s).SetVisible(false);
        auto& most = lblStatMax.Add(s);
        most.Move(6450, top, 1800, 390);
        StyleLabel(most, 12, true, kSummary);
        most.SetVisible(false);
    }
    lblStatPoints.Move(4500, 4950, 1500, 390);
    StyleLabel(lblStatPoints, 12, true, kHighlighted);
    lblStatPoints.SetAlignment(forms::vbCenter);
    lblStatPoints.SetVisible(false);
    imgSketch.Move(3750, 900, 3000, 3900);
    imgSketch.SetStretch(true);
    imgSketch.SetVisible(false);
    // Arrow 0 stands left of the sketch and arrow 1 right of it. SketchMouseDown takes this index
    // as the direction, 1 meaning up.
    for (int i = 0; i < 2; ++i) {
        auto& arrow = imgSketchSel.Add(i);
        arrow.Move(i == 0 ? 3000 : 6900, 2700, 600, 600);
        arrow.SetVisible(false);
    }
    chkSketches.Move(3750, 4950, 3000, 330);
    chkSketches.SetCaption("Use custom sketches");
    chkSketches.SetVisible(false);
    const std::pair<forms::Label*, float> summary[] = {{&lblFinalName, 450},
                                                       {&lblFinalRace, 900},
                                                       {&lblFinalSex, 1350},
                                                       {&lblFinalAlignment, 1800},
                                                       {&lblFinalGuild, 2250}};
    for (const auto& [label, top] : summary) {
        label->Move(8700, top, 3150, 390);
        StyleLabel(*label, 12, true, kSummary);
    }
    // Boxes 510 wide at a pitch of 525 leave a gap of 15; stat 3 starts at 8700 + 3 * 525 = 10275.
    for (int s = 0; s < kCreationStats; ++s) {
        auto& stat = lblFinalStat.Add(s);
        stat.Move(8700 + 525.0f * static_cast<float>(s), 2800, 510, 540);
        StyleLabel(stat, 18, false, kSummary);
        stat.SetAlignment(forms::vbCenter);
    }
    imgFinalSketch.Move(9300, 3450, 1950, 2550);
    imgFinalSketch.SetStretch(true);
    imgFinished.Move(9300, 6300, 1950, 900);
    imgFinished.SetStretch(true);
    imgFinished.SetVisible(false);
    // The close picture's own size: a larger panel would show its bare face around it.
    panExit.Move(9300, 7500, 1485, 675);
    panExit.SetBevelOuter(0);
    // A held arrow repeats about four times a second. The timer stays off until an arrow is
    // pressed.
    timCounter.SetInterval(250);
    timCounter.SetEnabled(false);
}

// Order counts here: the blank record, the sketch count and the selection groups must exist before
// UpdateCharacterInfo and ShowPanel run at the end, because both read them.
void FrmCreateChar::FormLoad() {
    RunReported(kModule, "Form_Load", [&] {
        auto& party = Party().PartyCharacters;
        // Replaces the whole party with one blank record. Characters loaded before are gone from
        // PartyCharacters from here on, even if the player aborts later.
        party.assign(1, CharacterRecord{});
        SetPicture(GetGraphic("UI", 700));
        panExit.SetPicture(GetGraphic("UI", 1940));
        imgFinished.SetPicture(GetGraphic("UI", kFinishedGraphic));
        for (int s = 0; s < kCreationStats; ++s) {
            imgStatSub(s).SetPicture(GetGraphic("UI", kStatSubGraphic));
            imgStatAdd(s).SetPicture(GetGraphic("UI", kStatAddGraphic));
        }
        for (int i = 0; i < 2; ++i)
            imgSketchSel(i).SetPicture(GetGraphic("UI", kSketchSelGraphic + i));
        defaultSketchCount_ = static_cast<int>(Tables().DefaultSketchTable.size());
        SetCaption(Users().MultiplayerMode() ? "Create New MultiPlayer Character" : "Create New Character");
        PositionDialogForm(*this);
        auto& c = Made();
        c.Name = PadText("", 30);
        // -1 means not chosen, since 0 is a valid race, sex, alignment and guild. In the
        // attributes, a first value below 1 marks the stats as not dealt yet, and the summary then
        // shows "?" for each.
        c.Race = c.Alignment = c.Sex = c.CurrentGuild = -1;
        c.Attributes = {-1, 0, 0, 0, 0, 0};
        c.Sketch = 0;
        points_ = StatPoints{};
        customSketchCount_ = vx::CustomSketchCount();
        const std::pair<const char*, forms::ControlArray<forms::Label>*> groups[] = {
            {"lblRace", &lblRace},
            {"lblSex", &lblSex},
            {"lblAlignment", &lblAlignment},
            {"lblStat", &lblStat},
            {"lblGuild", &lblGuild}};
        // The keys must match the strings given to Selection() elsewhere. The groups work on this
        // form's own label arrays, and FormUnload drops them again.
        for (const auto& [key, labels] : groups) {
            auto group = std::make_unique<clsSelection>();
            group->SetControls(labels);
            group->SetHighlightedColor(static_cast<std::int32_t>(kHighlighted));
            group->SetUnHighlightedColor(static_cast<std::int32_t>(kPlain));
            if (std::string(key) != "lblStat") group->Initialize();
            selections_[key] = std::move(group);
        }
        const auto& races = RulesData().RaceTable;
        // The loop ends at the shorter of label count and table, so a short table is not overrun.
        // A race with a blank name leaves its label without a caption.
        for (int i = 0; i < kRaceLabels && At(i) < races.size(); ++i)
            if (!vb::Trim(races[At(i)].Name).empty()) lblRace(i).SetCaption(vb::Trim(races[At(i)].Name));
        for (int a = 0; a < 3; ++a)
            lblAlignment(a).SetCaption(std::string(AlignmentNames[At(a)]));
        const auto& guilds = RulesData().GuildTable;
        for (int g = 0; g < kGuildLabels && At(g) < guilds.size(); ++g)
            lblGuild(g).SetCaption(vb::Trim(guilds[At(g)].Name));
        chkSketches.SetPicture(GetGraphic("UI", 2010));
        UpdateCharacterInfo();
        ShowPanel(kPanelName);
        // Set last because the calls above rebuild the list through UpdateSketch. The single entry
        // 0 stands until the next UpdateCharacterInfo.
        sketchList_ = {0};
    });
}

// The timer stops first so that no tick steps a stat or sketch while the form closes. Focus goes
// back to the main window only if there is one and it is visible.
void FrmCreateChar::FormUnload() {
    timCounter.SetEnabled(false);
    selections_.clear();
    Hide();
    if (auto* main = forms::MainMdiForm(); main != nullptr && main->Visible()) main->SetFocus();
}

void FrmCreateChar::FormKeyDown(int& keyCode) {
    if (keyCode == keys::kF1)
        OpenHelpFile(4);
    else if (keyCode == keys::kEscape)
        AskExit();
}

// Reached from Escape and from the exit panel. Any answer but yes leaves the character and the
// open panel as they were; yes gives up party entry 0 before the form unloads.
void FrmCreateChar::AskExit() {
    RunReported(kModule, "AskExit", [&] {
        if (qvMessageBox("Abort Character Creation?", 36, "Exit") != kYes) return;
        QVcharUnloadCharacter(0);
        Made().Name = PadText("", 30);
        Unload();
    });
}

// Refusals come before any state changes, so a refused switch leaves the old panel in place. After
// that, PrepareControls sets up the new panel, HidePanel clears the old one and ShowPanelControls
// reveals the new one. Hiding must precede showing: when the open panel is picked again, index
// equals previousPanel_, and the reverse order would leave its controls hidden.
void FrmCreateChar::ShowPanel(int index) {
    RunReported(kModule, "ShowPanel", [&] {
        if (index < 0 || index >= kPanels) return;
        // The name is tested on leaving the name panel, not on opening it, so the first call from
        // FormLoad passes.
        if (currentPanel_ == kPanelName && index != kPanelName && QVcharCheckName(vb::Trim(Made().Name))) {
            qvMessageBox("Another character with that name already exists!  Choose another name!", 0, "");
            return;
        }
        // GuildClick has to store the guild before it asks for the stats panel, or this test would
        // turn it away.
        if (index == kPanelStats && Made().CurrentGuild < 0) {
            qvMessageBox("You must first select a starting class before you can change stats!", 1,
                         "Select Stats");
            return;
        }
        Service<SoundServices>().VXSPlayWave(musGetIndexFromPlayID("STAP"));
        currentPanel_ = index;
        // Clearing comes before setting so that reopening the same panel keeps its button lit.
        // Panel 2 uses graphic 703 for the button and 712 for the background.
        imgPanel(previousPanel_).SetPicture(forms::Picture{});
        imgPanel(index).SetPicture(GetGraphic("UI", 701 + index));
        imgBackground.SetPicture(GetGraphic("UI", 710 + index));
        PrepareControls(currentPanel_);
        HidePanel(previousPanel_);
        previousPanel_ = index;
        ShowPanelControls(index);
        UpdateCharacterInfo();
    });
}

// Counterpart of ShowPanelControls. The stat and sketch arrows are absent because PrepareControls
// hides them on every switch; a control added to a panel must be hidden in one of these two
// places.
void FrmCreateChar::HidePanel(int panel) {
    switch (panel) {
    case kPanelName:
        txtName.SetVisible(false);
        break;
    case kPanelRace:
        Selection("lblRace").SetVisible(false);
        lblRaceInfo.SetVisible(false);
        break;
    case kPanelSex:
        Selection("lblSex").SetVisible(false);
        break;
    case kPanelAlignment:
        Selection("lblAlignment").SetVisible(false);
        break;
    case kPanelGuild:
        Selection("lblGuild").SetVisible(false);
        lblGuildInfo.SetVisible(false);
        break;
    case kPanelStats:
        Selection("lblStat").SetVisible(false);
        lblStatPoints.SetVisible(false);
        for (auto* most : lblStatMax.Elements())
            most->SetVisible(false);
        break;
    case kPanelSketch:
        imgSketch.SetVisible(false);
        if (customSketchCount_ > 0) chkSketches.SetVisible(false);
        break;
    default:
        break;
    }
}

// Fills the panel from the record, so a player who comes back finds the earlier choice marked. A
// choice of -1 marks nothing.
void FrmCreateChar::ShowPanelControls(int panel) {
    auto& c = Made();
    switch (panel) {
    case kPanelName:
        txtName.SetText(vb::Trim(c.Name));
        txtName.SetVisible(true);
        // At load the form is not shown yet; the menu gives the box the focus after showing it.
        if (Visible()) txtName.SetFocus();
        break;
    case kPanelRace:
        Selection("lblRace").SetVisible(true);
        if (c.Race >= 0) {
            Selection("lblRace").SetCurrentSelection(c.Race);
            UpdateSelection(c.Race);
        }
        lblRaceInfo.SetVisible(true);
        break;
    case kPanelSex:
        Selection("lblSex").SetVisible(true);
        if (c.Sex >= 0) Selection("lblSex").SetCurrentSelection(c.Sex);
        break;
    case kPanelAlignment:
        Selection("lblAlignment").SetVisible(true);
        if (c.Alignment >= 0) Selection("lblAlignment").SetCurrentSelection(c.Alignment);
        break;
    case kPanelGuild:
        Selection("lblGuild").SetVisible(true);
        if (c.CurrentGuild >= 0) Selection("lblGuild").SetCurrentSelection(c.CurrentGuild);
        // Needs no test for an unchosen guild, since UpdateSelection ignores negative indexes.
        UpdateSelection(c.CurrentGuild);
        lblGuildInfo.SetVisible(true);
        break;
    case kPanelStats:
        Selection("lblStat").SetVisible(true);
        UpdateStatData();
        lblStatPoints.SetVisible(true);
        for (auto* most : lblStatMax.Elements())
            most->SetVisible(true);
        break;
    case kPanelSketch:
        // A custom sketch stays what the ticked box shows.
        imgSketch.SetVisible(true);
        if (customSketchCount_ > 0) {
            chkSketches.SetEnabled(true);
            chkSketches.SetVisible(true);
        }
        break;
    default:
        break;
    }
}

// Hides the name box and all arrows, then enables or shows what the new panel needs according to
// the record. Race and alignment must therefore be stored before the guild panel opens. The result
// is -1 for every panel.
int FrmCreateChar::PrepareControls(int panel) {
    RunReported(kModule, "PrepareControls", [&] {
        txtName.SetVisible(false);
        for (int i = 0; i < 2; ++i)
            imgSketchSel(i).SetVisible(false);
        for (int s = 0; s < kCreationStats; ++s) {
            imgStatAdd(s).SetVisible(false);
            imgStatSub(s).SetVisible(false);
        }
        auto& c = Made();
        switch (panel) {
        case kPanelAlignment:
            // Opening the alignment panel without a race puts race 0 into the record itself, not
            // just into this check, so the summary shows it too.
            if (c.Race < 0) c.Race = 0;
            for (int a = 0; a < 3; ++a)
                lblAlignment(a).SetEnabled(RaceAllowsAlignment(c.Race, a));
            break;
        case kPanelGuild:
            for (int g = 0; g < kGuildLabels && At(g) < RulesData().GuildTable.size(); ++g) {
                const bool open = GuildOpenTo(g, c.Race, c.Alignment);
                lblGuild(g).SetEnabled(open);
                // Italic is more than a style here: GuildClick reads it back to learn that stats
                // must be rebalanced before the guild can be taken. Restyling these labels would
                // lose that mark.
                if (open && GuildMinimumsUnmet(g, c.Attributes)) lblGuild(g).SetFontItalic(true);
            }
            break;
        case kPanelStats:
            // Must run before the stat labels are drawn, as their values, limits and the remaining
            // pool come from the record and points_.
            DealStatPoints(c, points_);
            for (int s = 0; s < kCreationStats; ++s) {
                imgStatAdd(s).SetVisible(true);
                imgStatSub(s).SetVisible(true);
            }
            UpdateStatData();
            break;
        case kPanelSketch:
            for (int i = 0; i < 2; ++i)
                imgSketchSel(i).SetVisible(true);
            break;
        default:
            break;
        }
    });
    return -1;
}

// The index is a race or a guild depending on currentPanel_: 3 shows race 3 on the race panel and
// guild 3 on the guild panel. On other panels, for a negative index or for an entry not found, the
// text stays as it was.
int FrmCreateChar::UpdateSelection(int index) {
    RunReported(kModule, "UpdateSelection", [&] {
        if (index < 0) return;
        if (currentPanel_ == kPanelRace) {
            if (const RaceRecord* race = CreationRace(index))
                lblRaceInfo.SetCaption(qvReadInfoFile(kInfoFile, race->InfoIndex) + "\r\n\r\n" +
                                       RaceMaximumText(*race));
        } else if (currentPanel_ == kPanelGuild) {
            if (const GuildRecord* guild = CreationGuild(index))
                lblGuildInfo.SetCaption(qvReadInfoFile(kInfoFile, guild->InfoIndex) + "\r\n\r\n" +
                                        GuildRequirementText(*guild));
        }
    });
    return -1;
}

// Call it before storing the new choice and before ShowPanel. The helper gets the new value while
// the record still holds the old one, and currentPanel_ must still name the panel on which the
// choice was made.
int FrmCreateChar::CheckDefaultData(int value) {
    RunReported(kModule, "CheckDefaultData", [&] {
        UndoConflictingChoices(currentPanel_, value, Made(), points_);
        UpdateCharacterInfo();
    });
    return -1;
}

// Redraws the stats panel alone; the summary column has its own labels, filled by
// UpdateCharacterInfo.
int FrmCreateChar::UpdateStatData() {
    for (int s = 0; s < kCreationStats; ++s) {
        lblStat(s).SetCaption(std::to_string(Made().Attributes[At(s)]));
        lblStatMax(s).SetCaption("up to " + std::to_string(points_.Maximum[At(s)]));
    }
    lblStatPoints.SetCaption(std::to_string(points_.Pool));
    return 0;
}

// Relies on FormLoad having created the record, because at(0) is bounds-checked and throws on an
// empty party.
std::string FrmCreateChar::GetDataString(int panel) const {
    return CreationExplanation(panel, 0, Party().PartyCharacters.at(0));
}

// Rebuilds the summary from the record and decides whether the character can be finished.
// RaceClick and SexClick pass true, so that a default sketch is picked again for the new race or
// sex.
int FrmCreateChar::UpdateCharacterInfo(bool pickSketch) {
    RunReported(kModule, "UpdateCharacterInfo", [&] {
        auto& c = Made();
        bool complete = true;
        // Besides setting the caption, this clears `complete` for any empty text. One missing
        // choice is thus enough to hide the finish picture below.
        const auto show = [&](forms::Label& label, const std::string& text) {
            complete = complete && !text.empty();
            label.SetCaption(text.empty() ? kUndefined : text);
        };
        show(lblFinalName, vb::Trim(c.Name));
        const RaceRecord* race = CreationRace(c.Race);
        show(lblFinalRace, race != nullptr ? vb::Trim(race->Name) : "");
        show(lblFinalSex, c.Sex >= 0 && c.Sex < 2 ? std::string(SexNames[At(c.Sex)]) : "");
        show(lblFinalAlignment,
             c.Alignment >= 0 && c.Alignment < 3 ? std::string(AlignmentNames[At(c.Alignment)]) : "");
        // With name, race, sex, alignment and guild all set but Attributes[0] still -1, the
        // character does not count as complete.
        const bool dealt = c.Attributes[0] >= 1;
        complete = complete && dealt;
        for (int s = 0; s < kCreationStats; ++s)
            lblFinalStat(s).SetCaption(dealt ? std::to_string(c.Attributes[At(s)]) : "?");
        const GuildRecord* guild = CreationGuild(c.CurrentGuild);
        show(lblFinalGuild, guild != nullptr ? vb::Trim(guild->Name) : "");
        UpdateSketch(pickSketch);
        imgFinished.SetVisible(complete);
    });
    return -1;
}

// The sign of Sketch selects the source: -3 loads custom sketch 3, while 0 and up are default
// sketches. pickSketch has no effect on a custom one, and a custom sketch that fails to load
// leaves the old picture standing.
void FrmCreateChar::UpdateSketch(bool pickSketch) {
    auto& c = Made();
    if (c.Sketch < 0) {
        SketchRecord sketch;
        if (AddInLoadSketch(-c.Sketch, sketch))
            imgFinalSketch.SetPicture(AddInLoadSketchPicture(sketch.PicturePath));
    } else {
        if (pickSketch) c.Sketch = PickDefaultSketch(c.Race, c.Sex, c.Sketch);
        graGetCharacterSketch(c.Sketch, imgFinalSketch);
    }
    // The large picture is copied from the summary picture, so it has to follow the loading above.
    if (currentPanel_ == kPanelSketch) imgSketch.SetPicture(imgFinalSketch.GetPicture());
    sketchList_ = DefaultSketchList(c.Race, c.Sex);
    // Another race or sex can shorten the list: position 6 in a list of 4 becomes 3. An empty list
    // gives -1.
    sketchListPos_ = std::min(sketchListPos_, static_cast<int>(sketchList_.size()) - 1);
}

// The conflict check sees the old race in the record and the new one as its argument. The race is
// stored before ShowPanel so that the next panel is prepared from it.
void FrmCreateChar::RaceClick(int index) {
    RunReported(kModule, "lblRace_Click", [&] {
        Selection("lblRace").SetCurrentSelection(index);
        CheckDefaultData(index);
        Made().Race = static_cast<std::int16_t>(index);
        ShowPanel(currentPanel_ + 1);
        UpdateCharacterInfo(true);
    });
}

// Unlike race, alignment and guild, sex is stored without a conflict check.
void FrmCreateChar::SexClick(int index) {
    RunReported(kModule, "lblSex_Click", [&] {
        Selection("lblSex").SetCurrentSelection(index);
        Made().Sex = static_cast<std::int16_t>(index);
        ShowPanel(currentPanel_ + 1);
        UpdateCharacterInfo(true);
    });
}

void FrmCreateChar::AlignmentClick(int index) {
    RunReported(kModule, "lblAlignment_Click", [&] {
        Selection("lblAlignment").SetCurrentSelection(index);
        CheckDefaultData(index);
        Made().Alignment = static_cast<std::int16_t>(index);
        ShowPanel(currentPanel_ + 1);
        UpdateCharacterInfo();
    });
}

void FrmCreateChar::GuildClick(int index) {
    RunReported(kModule, "lblGuild_Click", [&] {
        // An italic guild is open to the character but its minimums are unmet. If rebalancing does
        // not succeed, the click ends here, with no guild stored and the guild panel still open.
        if (lblGuild(index).GetFont().Italic) {
            if (!RebalanceForGuild(index, Made(), points_)) return;
            lblGuild(index).SetFontItalic(false);
        }
        Selection("lblGuild").SetCurrentSelection(index);
        CheckDefaultData(index);
        Made().CurrentGuild = static_cast<std::int16_t>(index);
        ShowPanel(kPanelStats);
        UpdateCharacterInfo();
    });
}

// Mouse moves arrive continuously, so a repeat over the same guild is skipped to spare another
// read of the info file. Guild 0 is the exception and is refreshed each time.
void FrmCreateChar::GuildMouseMove(int index) {
    if (index == lastHoveredGuild_ && index != 0) return;
    lastHoveredGuild_ = index;
    Selection("lblGuild").SetCurrentHighlight(index);
    UpdateSelection(index);
}

// Takes the first step at once, so a short click changes the stat without waiting for the timer,
// which then repeats the step stored in stepStat_ and stepUp_.
void FrmCreateChar::StatMouseDown(int stat, bool up) {
    stepUp_ = up ? 1 : 0;
    stepStat_ = stat;
    StatStepOnce();
    timCounter.SetEnabled(true);
}

void FrmCreateChar::SketchMouseDown(int direction) {
    stepUp_ = direction;
    SketchStepOnce();
    timCounter.SetEnabled(true);
}

// stepUp_ serves both kinds of arrow, so the open panel decides which step a tick repeats. On
// other panels a tick does nothing.
void FrmCreateChar::CounterTick() {
    if (currentPanel_ == kPanelStats)
        StatStepOnce();
    else if (currentPanel_ == kPanelSketch)
        SketchStepOnce();
}

// Any result but Moved stops the repeat and plays no sound. A successful step refreshes both the
// panel and the summary, which shows the same stats.
void FrmCreateChar::StatStepOnce() {
    RunReported(kModule, "StatStep", [&] {
        const StatStep step = StepStatPoint(stepStat_, stepUp_ == 1, Made(), points_);
        if (step != StatStep::Moved) {
            timCounter.SetEnabled(false);
            if (step == StatStep::RefusedAtLimit) UpdateStatData();
            return;
        }
        Service<SoundServices>().VXSPlayWave(kStepSound);
        UpdateStatData();
        UpdateCharacterInfo();
    });
}

// StepSketch gets the current number, the list position and the custom count together, since a
// step may run through either the default list or the custom sketches. The refresh afterwards
// draws the result.
void FrmCreateChar::SketchStepOnce() {
    RunReported(kModule, "SketchStep", [&] {
        if (!StepSketch(stepUp_ == 1, Made().Sketch, sketchListPos_, sketchList_, customSketchCount_)) {
            // At the ends of the default list the repeat runs on harmlessly; a custom end stops it.
            if (Made().Sketch < 0 || sketchList_.empty()) timCounter.SetEnabled(false);
        }
        UpdateCharacterInfo();
    });
}

// Ticking starts at custom sketch 1, stored as -1; clearing the box returns to default sketch 0.
void FrmCreateChar::SketchCheckClick() {
    RunReported(kModule, "chkSketches_Click", [&] {
        Made().Sketch = static_cast<std::int16_t>(chkSketches.Value() ? -1 : 0);
        UpdateCharacterInfo();
    });
}

// The name is taken from the box, which keeps its text while hidden. Unless the character was
// stored, the wizard stays open with all choices intact.
void FrmCreateChar::FinishedClick() {
    RunReported(kModule, "imgFinished_Click", [&] {
        if (FinishNewCharacter(txtName.Text()) != FinishResult::Stored) return;
        Unload();
    });
}

// The form is a local object, so this function must not return while it is loaded. It is shown
// modeless, and the loop makes the caller wait by pumping events until FinishedClick, AskExit or
// another unload ends it.
void ShowCharacterCreation() {
    FrmCreateChar wizard;
    wizard.Load();
    // Loading may end with the form already unloaded, in which case nothing is shown.
    if (!vx::IsFormLoaded(wizard)) return;
    PlaceGameDialog(wizard);
    wizard.Show(forms::vbModeless, forms::MainMdiForm());
    // The name box gets its focus here because ShowPanel ran during loading, when the form was not
    // yet visible. The form is tested again since it may have closed while being shown.
    if (vx::IsFormLoaded(wizard) && wizard.txtName.Visible()) wizard.txtName.SetFocus();
    while (vx::IsFormLoaded(wizard))
        PumpWhileWaiting();
}

} // namespace vx::screens
