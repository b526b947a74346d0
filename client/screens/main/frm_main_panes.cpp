// frmMain's pane switching: the one switch through which every stat and bottom pane comes
// up, the resistance and guild panes it fills, the automap pane's first start of the
// renderer and the misc pane's refresh from the call tag.
#include "client/city/companion_talk.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/perception.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "client/screens/main/quick_buffers.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>
#include <string_view>
#include <vector>

namespace vx::screens {
namespace {

constexpr int kHourglass = 11;
// Button pictures of the "UI" server: stat buttons 119 to 122, bottom buttons 113 to 118.
constexpr int kStatButtonPicture = 119;
constexpr int kItemButtonPicture = 113;
// Backgrounds of the "UI" server: the two panels, the stat panes, the bottom panes.
constexpr int kStatPanelPicture = 100, kBottomPanelPicture = 105;
constexpr int kStatPanePictures[4] = {101, 102, 103, 104};
// The numbers follow the pane index, not a running count: index 2, the items pane, takes 106 while
// index 0 takes 107. They are looked up here, unlike the button pictures, which are a base number
// plus the index.
constexpr int kBottomPanePictures[6] = {107, 108, 106, 109, 110, 111};
// Hall-of-records categories of the three skill totals.
constexpr int kSpellTotal = 10, kFightingTotal = 9, kThievingTotal = 11;

// Halves to the even neighbour, as the game's conversions round.
long RoundEven(double value) {
    // std::lrint follows the current rounding mode, by default to the nearest with ties to even:
    // 2.5 gives 2 and 3.5 gives 4.
    return std::lrint(value);
}

// A negative number clears the picture, so the dimmed tab painted on the panel below shows through
// again.
void SetButtonPicture(forms::Image& image, int number) {
    image.SetPicture(number < 0 ? forms::Picture() : GetGraphic("UI", number));
}

// A pane button not chosen shows no picture of its own: the panel under it carries each tab,
// darker, so every pane can be seen and chosen, and the chosen one stands out bright.
void PaintIdleTabs(forms::PictureBox& panel, forms::ControlArray<forms::Image>& buttons, int firstPicture) {
    // Reads each button's bright picture, darkens it pixel by pixel and paints the result on the
    // panel at the button's own place and size. Gaps in the control array and pictures that are
    // not there are skipped, so one lacking tab does not stop the others.
    for (int i = buttons.LBound(); i <= buttons.UBound(); ++i) {
        if (!buttons.Exists(i)) continue;
        const forms::Picture tab = GetGraphic("UI", firstPicture + i);
        if (tab.IsNothing()) continue;
        std::vector<std::uint32_t> dim(static_cast<std::size_t>(tab.Width()) *
                                       static_cast<std::size_t>(tab.Height()));
        for (int y = 0; y < tab.Height(); ++y)
            for (int x = 0; x < tab.Width(); ++x) {
                const std::uint32_t c = tab.Pixel(x, y);
                // Scales a colour channel to 55 percent in whole numbers: 255 becomes 2805 / 20 =
                // 140. Multiplying before dividing matters, since 11 / 20 alone would be 0.
                const auto half = [](std::uint32_t v) { return v * 11 / 20; };
                dim[static_cast<std::size_t>(y) * static_cast<std::size_t>(tab.Width()) +
                    static_cast<std::size_t>(x)] =
                    (half((c >> 16) & 255) << 16) | (half((c >> 8) & 255) << 8) | half(c & 255);
            }
        const auto& button = buttons[i];
        panel.PaintPicture(forms::Picture::FromPixels(tab.Width(), tab.Height(), std::move(dim)),
                           button.Left(), button.Top(), button.Width(), button.Height());
    }
}

} // namespace

// Creates the labels and icons of the resistance and guild panes and wires the tab buttons.
// FillResistancePane and FillGuildPane only set texts on these controls by index, so this has to
// run before either of them, and the counts and the order of rows must agree with theirs.
void FrmMain::BuildStatPaneControls() {
    // Every value sits right of its name: the resistances in two columns, the abilities and the
    // languages below, each group under its heading.
    auto& resistances = picStatPane[1];
    const auto heading = [&](int index, const char* text, int top) {
        auto& label = lblPaneResistanceHeading.Add(index);
        PlacePaneLabel(resistances, label, 4, top, 210);
        label.SetForeColor(forms::Rgb(230, 200, 120));
        label.SetFontBold(true);
        label.SetCaption(text);
    };
    // Lays out one row: icon, name, then the value right-justified at left + 18 + nameWidth. In
    // the resistance grid the first value starts at 4 + 18 + 52 = 74 and, 35 wide, ends at 109,
    // just where the second column begins. Widening either part makes the columns overlap.
    const auto nameAndValue = [&](forms::Image& icon, int name, forms::Label& value, int left, int top,
                                  int nameWidth, int valueWidth, std::string_view text) {
        PlaceIconRow(resistances, icon, lblPaneResistanceName.Add(name), left, top, nameWidth);
        lblPaneResistanceName[name].SetCaption(std::string(text));
        PlacePaneLabel(resistances, value, left + 18 + nameWidth, top, valueWidth);
        value.SetAlignment(forms::vbRightJustify);
    };
    heading(0, "Resistances", 4);
    // Even indexes go left and odd ones right, two to a row. Index 3 lands in the right column at
    // 22 + 18 = 40; index 10 stands alone in the last row at 22 + 90 = 112, clear of the next
    // heading at 134.
    for (int r = 0; r < 11; ++r)
        nameAndValue(imgPaneResistanceResTooltip.Add(r), r, lblPaneResistanceRes.Add(r), 4 + (r % 2) * 105,
                     22 + (r / 2) * 18, 52, 35, ResistanceNames[static_cast<std::size_t>(r)]);
    heading(1, "Abilities", 134);
    const std::string_view abilities[3] = {AbilityNames[kBreathing], AbilityNames[kSight], "Regeneration"};
    // The ability names share one control array with the eleven resistance names, hence the
    // indexes 11 to 13. The icons and values have arrays of their own and start at 0.
    for (int a = 0; a < 3; ++a)
        nameAndValue(imgPaneResistanceAbilityTooltip.Add(a), 11 + a, lblPaneResistanceAbility.Add(a), 4,
                     152 + a * 18, 110, 82, abilities[a]);
    heading(2, "Languages", 210);
    PlacePaneLabel(resistances, lblPaneResistanceLanguages, 4, 228, 210, 88);
    lblPaneResistanceLanguages.SetWordWrap(true);

    // The guild pane: each group under its heading, each skill's name left of its value.
    auto& guilds = picStatPane[2];
    const auto guildHeading = [&](int index, const char* text, int top) {
        auto& label = lblPaneGuildHeading.Add(index);
        PlacePaneLabel(guilds, label, 4, top, 210);
        label.SetForeColor(forms::Rgb(230, 200, 120));
        label.SetFontBold(true);
        label.SetCaption(text);
    };
    guildHeading(0, "Guilds (level)", 4);
    PlacePaneLabel(guilds, lblPaneGuildInfo, 4, 20, 210, 32);
    lblPaneGuildInfo.SetWordWrap(true);
    guildHeading(1, "Skill totals", 54);
    // The order must match the categories array in FillGuildPane: spells, fighting, thieving.
    const std::string_view skillNames[3] = {"Magic", AbilityNames[4], AbilityNames[0]};
    for (int k = 0; k < 3; ++k) {
        PlaceIconRow(guilds, imgPaneGuildSkillsTooltip.Add(k), lblPaneGuildSkillName.Add(k), 4, 70 + k * 16,
                     110);
        lblPaneGuildSkillName[k].SetCaption(std::string(skillNames[k]));
        PlacePaneLabel(guilds, lblPaneGuildSkills.Add(k), 132, 70 + k * 16, 78);
        lblPaneGuildSkills[k].SetAlignment(forms::vbRightJustify);
    }
    PlacePaneLabel(guilds, lblPaneGuildPenalty, 4, 120, 210);
    guildHeading(2, "Abilities: best guild (%)", 138);
    // Rows are 22 apart, and those after Multiple Swings move down by 10 because that row is 30
    // high instead of 20. The last row then starts at 154 + 132 + 10 = 296 and ends at 316.
    for (int j = 0; j < 7; ++j) {
        // Six rows of one line and Multiple Swings of two inside the pane's 320 pixels.
        const int top = 154 + j * 22 + (j > kMultipleSwings ? 10 : 0);
        PlaceIconRow(guilds, imgPaneGuildAbilitiesTooltip.Add(j), lblPaneGuildAbilities.Add(j), 4, top, 190,
                     j == kMultipleSwings ? 30 : 20);
        lblPaneGuildAbilities[j].SetWordWrap(true);
    }
    panMiscTalk.SetContainer(picStatPane[3]);
    panMiscTalk.Move(PanePx(150), PanePx(4), PanePx(60), PanePx(20));
    // Hidden from the start, and hidden again by FormCallback at each update before the misc pane
    // is filled.
    panMiscTalk.SetVisible(false);
    // The companion the misc pane shows says one of its kind's talk texts.
    panMiscTalk.OnClick = [] { TalkWithCompanion(CompanionDetail().entry.MonsterType); };

    static const char* const kStatTips[] = {"Character Information", "Resistances, abilities, etc.",
                                            "Guild Information", "Misc. Info"};
    static const char* const kItemTips[] = {
        "Spells", "Automap", "Items", "Left Click: Area List, Right Click: User List", "Buffers", "Messages"};
    for (int i = 0; i < 4; ++i) {
        imgStatSelection[i].SetToolTipText(kStatTips[i]);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        imgStatSelection[i].OnMouseDown = [this, i](int, int, float, float) {
            imgStatSelection_MouseDown(i);
        };
    }
    for (int i = 0; i < 6; ++i) {
        imgItemSelection[i].SetToolTipText(kItemTips[i]);
        imgItemSelection[i].OnMouseDown = [this, i](int button, int, float, float) {
            imgItemSelection_MouseDown(i, button);
        };
    }
}

void FrmMain::imgStatSelection_MouseDown(int index) {
    QVActivateDataSection(0, index);
}

// For the area button, showUserList_ is set before the pane is activated, because activation ends
// by filling that pane's list. A right click outside multiplayer returns at once and leaves both
// the flag and the shown pane as they were. The other buttons don't touch the flag.
void FrmMain::imgItemSelection_MouseDown(int index, int button) {
    if (index == 3) {
        if (button == forms::vbRightButton) {
            if (!Users().MultiplayerMode()) {
                GameLog().qvcharMessage("User List only available in Multiplayer!", -1);
                return;
            }
            showUserList_ = true;
        } else {
            showUserList_ = false;
        }
    }
    QVActivateDataSection(1, index);
}

// Brings up one pane: pane 0 means the stat panes, pane 1 the bottom panes, and section is the
// index within them. The bottom keeps two panes up at the same time, one of sections 0 to 3 and
// one of 4 and 5, each tracked by its own member. Returns false when the automap is refused or a
// runtime error was reported; changes made before an error stay in place.
bool FrmMain::QVActivateDataSection(int pane, int section) {
    try {
        if (pane == 0) {
            panes_->stats.qvcharStats(true, kStatSketch);
            // The switching sound is held back while the window is not visible, so panes can be
            // set up before it is shown.
            if (Visible()) Service<SoundServices>().VXSPlayWave(musGetIndexFromPlayID("STAP"));
            picStatPane[section].SetVisible(true);
            picStatPane[section].ZOrder(0);
            // Choosing the pane already shown must not hide it, and a negative value means that no
            // pane has been up yet. Clearing the old button's picture turns its tab back to the
            // dim one.
            if (activeStatFrame_ != section && activeStatFrame_ >= 0) {
                picStatPane[activeStatFrame_].SetVisible(false);
                SetButtonPicture(imgStatSelection[activeStatFrame_], -1);
                imgStatSelection[activeStatFrame_].Refresh();
            }
            SetButtonPicture(imgStatSelection[section], kStatButtonPicture + section);
            // Has to be set before FormCallback runs below: that method refills the misc pane only
            // when activeStatFrame_ is 3.
            activeStatFrame_ = section;
            if (section == 1) FillResistancePane();
            if (section == 2) FillGuildPane();
            if (section == 3) FormCallback("UPDATE");
        } else if (pane == 1) {
            // Clicking a tab takes the focus from an active dungeon window, so it is handed back
            // while that window is visible.
            if (DungeonScreen().Activated())
                if (forms::Form* dungeon = DungeonScreen().Form(); dungeon && dungeon->Visible())
                    dungeon->SetFocus();
            if (Visible()) Service<SoundServices>().VXSPlayWave(musGetIndexFromPlayID("STAP"));
            // Checked before any pane or button picture changes, so a refusal leaves the current
            // bottom pane and its tab as they were.
            if (section == 1 && ViewBridge().DungeonRegistering) {
                GameLog().qvcharMessage("You must wait for the dungeon to finish loading first!", -1);
                return false;
            }
            // Sections 4 and 5 sit beside the automap and leave it visible. This also comes before
            // the renderer test below, which looks at whether the automap is still shown.
            if (section == 0 || section == 2 || section == 3) picAutomap.SetVisible(false);
            if (section == 1) {
                picAutomap.SetVisible(true);
                if (!StartAutomapPane()) return false;
            } else if (forms::Form* dungeon = DungeonScreen().Form();
                       dungeon && forms::IsFormLoaded(*dungeon) && !Flags().InDungeon &&
                       Flags().RendererStarted && !picAutomap.Visible()) {
                // Takes back the priority of 3 that StartAutomapPane sets, once the automap is
                // hidden and the party is outside the dungeon. Choosing buffers or messages while
                // the automap is up does not get here, so the map keeps its priority.
                Service<RendererViewExports>().VXVRenderPriority(0);
            }
            if (section == 4 || section == 5) {
                // Hides only the other pane of the same pair. With buffers (4) shown and messages
                // (5) chosen, 4 goes away while the pane from sections 0 to 3 stays up.
                if (activeMessageFrame_ >= 0 && activeMessageFrame_ != section && activeMessageFrame_ >= 4) {
                    picItemPane[activeMessageFrame_].SetVisible(false);
                    SetButtonPicture(imgItemSelection[activeMessageFrame_], -1);
                }
                SetButtonPicture(imgItemSelection[section], kItemButtonPicture + section);
                picItemPane[section].SetVisible(true);
                activeMessageFrame_ = section;
            } else if (section >= 0 && section <= 3) {
                if (activeItemFrame_ >= 0 && activeItemFrame_ != section) {
                    picItemPane[activeItemFrame_].SetVisible(false);
                    SetButtonPicture(imgItemSelection[activeItemFrame_], -1);
                }
                SetButtonPicture(imgItemSelection[section], kItemButtonPicture + section);
                picItemPane[section].SetVisible(true);
                activeItemFrame_ = section;
                if (section == 0) panes_->spells.ClickCurrentClass();
            }
            // Any text in the Items button's tag asks for the list to be shown afresh when the
            // pane next comes up. The tag is cleared after ShowAllItems, so if that raises an
            // error the request stands for the next time.
            if (section == 2 && !imgItemSelection[2].Tag().empty()) {
                panes_->items.ShowAllItems();
                imgItemSelection[2].SetTag("");
            }
            if (section == 3) {
                int fill = -1; // the list the area button chose, filled as the pane shows
                QVmazLookAround(fill, 0);
            }
        }
        // ZOrder(0) brings a control to the front, and a stat pane was raised that way above, so
        // these two are raised after it.
        picPaneHide[0].ZOrder(0);
        picPaneHide[1].ZOrder(0);
        // Ends the hourglass that StartAutomapPane may have set.
        forms::Screen().SetMousePointer(0);
        return true;
    } catch (const vb::RuntimeError& error) {
        // Only vb::RuntimeError stops here; other exceptions pass to the caller. The pointer is
        // reset on this path too, or the hourglass would stay after a failed start of the dungeon.
        ReportRuntimeError(error, "frmMain", "QVActivateDataSection");
        forms::Screen().SetMousePointer(0);
        return false;
    }
}

// Gets the map ready for the automap pane. Once the dungeon is marked as initialized it only
// raises the renderer's priority; before that it starts the dungeon, places the party and sets the
// map's position. A party that has never been below gets a message and false, and the caller then
// leaves its panes unswitched.
bool FrmMain::StartAutomapPane() {
    if (DeepestLevelReached() == 0) {
        GameLog().qvcharMessage("You haven't been into the dungeon yet!", -1);
        return false;
    }
    forms::Screen().SetMousePointer(kHourglass);
    RendererViewExports& view = Service<RendererViewExports>();
    RendererMazeExports& maze = Service<RendererMazeExports>();
    RendererWindowExports& windows = Service<RendererWindowExports>();
    if (ViewBridge().DungeonInitialized) {
        view.VXVRenderPriority(3);
        return true;
    }
    if (QVInitializeDungeon()) {
        // The first member's place stands for the whole party. Party positions count from 1 and
        // the renderer's from 0, so MazeX 5 is passed as 4; level and MazeZ are shifted alike, and
        // the facing goes through its own conversion.
        const auto& first = Party().Member(0);
        VXVTeleportPlayer(static_cast<float>(first.MazeX - 1), static_cast<float>(first.MazeLevel - 1),
                          static_cast<float>(first.MazeZ - 1), QVGetVXVDirectionFromQV(first.Facing));
        const auto speed = static_cast<float>(Settings().GraphicsMazeSpeed);
        SetCameraMoveAndTurnSpeed(speed, speed);
        maze.VXVInstantaneous();
    } else {
        qvMessageBox("Error Initializing the Dungeon!");
    }
    const auto& tables = RulesData();
    // The map begins at the dungeon's entry on level index 0, with the same shift from 1-based to
    // 0-based. This is reached only while the dungeon is not yet marked as initialized, so opening
    // the pane later does not move the map back to the entry.
    const vxv::Point3i entry{tables.DungeonEntryX - 1, 0, tables.DungeonEntryZ - 1};
    windows.VXVSetAutomapPos(&entry);
    view.VXVRenderPriority(3);
    return true;
}

// Refreshes the texts for the active character. Nothing here follows a change by itself: the pane
// is filled when QVActivateDataSection brings it up.
void FrmMain::FillResistancePane() {
    const auto& c = Party().Member(Party().ActiveCharacter);
    for (int r = 0; r < 11; ++r) {
        const std::string caption = std::to_string(c.Resistances[static_cast<std::size_t>(r)]) + "%";
        lblPaneResistanceRes[r].SetCaption(caption);
        const std::string tip =
            caption + " Resistance -- " + std::string(ResistanceNames[static_cast<std::size_t>(r)]);
        lblPaneResistanceRes[r].SetToolTipText(tip);
        imgPaneResistanceResTooltip[r].SetToolTipText(tip);
    }
    const std::string tips[3] = {std::string(AbilityNames[7]) + " Ability",
                                 std::string(AbilityNames[8]) + " Ability", "Regeneration Ability"};
    for (int a = 0; a < 3; ++a) {
        // Slots 7, 8 and 9 of the abilities fill rows 0, 1 and 2, so the row order set in
        // BuildStatPaneControls has to stay the same.
        lblPaneResistanceAbility[a].SetCaption(PlainNumber(c.Abilities[static_cast<std::size_t>(7 + a)]));
        lblPaneResistanceAbility[a].SetToolTipText(tips[a]);
        imgPaneResistanceAbilityTooltip[a].SetToolTipText(tips[a]);
    }
    std::string spoken;
    const int skill = qvcharGetSkill(Party().ActiveCharacter, kLanguage);
    auto& languages = Languages().LanguageTable;
    for (std::size_t v = 0; v < languages.size(); ++v) {
        std::string unused;
        // The text to translate is empty because only the returned percentage matters here; the
        // translated text is thrown away.
        const float percent = Translate("", unused, languages[v], skill);
        // A language counts as spoken only above 40 percent. The test uses the unrounded value, so
        // 40.4 is listed, and shown as 40%, while exactly 40 is not.
        if (percent > 40)
            spoken += vb::Trim(languages[v].Name) + " (" + std::to_string(RoundEven(percent)) + "%), ";
        else if (v == 0)
            spoken = "(only common)  ";
    }
    // Each entry ends in two characters to drop, either a comma and a space or, after "(only
    // common)", two spaces. An entry ending in "(57%), " becomes "(57%)". The size test keeps an
    // empty text from wrapping round to a huge length.
    if (spoken.size() >= 2) spoken.resize(spoken.size() - 2);
    lblPaneResistanceLanguages.SetCaption(spoken);
    lblPaneResistanceLanguages.SetToolTipText("Spoken Languages");
}

void FrmMain::FillGuildPane() {
    const int active = Party().ActiveCharacter;
    const auto& c = Party().Member(active);
    const auto& guilds = RulesData().GuildTable;
    std::string memberships;
    // One index serves both the guild table and the character's own guild list, so the loop stops
    // at the end of the shorter. Guilds at level 0 are left out.
    for (std::size_t g = 0; g < guilds.size() && g < c.Guilds.size(); ++g)
        if (c.Guilds[g].Level > 0)
            memberships += guilds[g].Name + " (" + std::to_string(c.Guilds[g].Level) + "), ";
    // Drops the last comma and space; a character without a guild gets an empty caption.
    if (memberships.size() >= 2) memberships.resize(memberships.size() - 2);
    lblPaneGuildInfo.SetCaption(memberships);
    lblPaneGuildInfo.SetToolTipText("Guild Information");

    auto& records = Service<WorldRecordsLink>();
    const int categories[3] = {kSpellTotal, kFightingTotal, kThievingTotal};
    const std::string skillTips[3] = {"Magic Ability", std::string(AbilityNames[4]) + " Ability",
                                      std::string(AbilityNames[0]) + " Ability"};
    for (int k = 0; k < 3; ++k) {
        lblPaneGuildSkills[k].SetCaption(
            std::to_string(RoundEven(records.qvhalGetIndexValue(categories[k], active))));
        imgPaneGuildSkillsTooltip[k].SetToolTipText(skillTips[k]);
        lblPaneGuildSkillName[k].SetToolTipText(skillTips[k]);
    }
    const float penalty = qvcharGetPenalty(active, c.CurrentGuild);
    // Without a penalty the caption is emptied, so the text of a character shown earlier does not
    // linger.
    lblPaneGuildPenalty.SetCaption(penalty > 0 ? "Penalty Value of " + PenaltyText(penalty) : "");
    for (int j = 0; j < 7; ++j) {
        imgPaneGuildAbilitiesTooltip[j].SetToolTipText(
            std::string(AbilityNames[static_cast<std::size_t>(j)]) + " Ability (Guild/%)");
        const int value = qvcharGetSkill(active, j);
        // Read afresh after qvcharGetSkill for each ability, so that guild and value belong
        // together; don't move it ahead of the call or out of the loop. An index outside the guild
        // table leaves the name blank and shows only the value.
        const int guild = AbilityState().BestAbilityGuild;
        // The ability's name leads: the guild and the value alone say nothing to a new player.
        std::string caption =
            std::string(AbilityNames[static_cast<std::size_t>(j)]) + ": " +
            (guild >= 0 && static_cast<std::size_t>(guild) < guilds.size() ? guilds[guild].Name : "") + " (" +
            std::to_string(value) + ")";
        // The line break makes this the two-line row for which BuildStatPaneControls allows a
        // height of 30.
        if (j == kMultipleSwings) caption += "\n [" + std::to_string(c.ExtraSwings) + " extra]";
        lblPaneGuildAbilities[j].SetCaption(caption);
    }
}

// Prepares and shows one panel, 0 for the stat panes and 1 for the bottom ones; other values do
// nothing. The pane backgrounds are loaded on the first call only, while the rest is reset each
// time.
void FrmMain::QVInitializeCharPane(int index) {
    if (index == 0) {
        if (!panePicturesLoaded_[0]) {
            for (int i = 0; i < 4; ++i)
                picStatPane[i].SetPicture(GetGraphic("UI", kStatPanePictures[i]));
            panePicturesLoaded_[0] = true;
        }
        // With no bar in the tag, FormCallback has nothing to show and leaves the misc pane
        // unfilled until qvcharSetInfo stores new numbers.
        lblCall.SetTag("");
        picStatPane[3].SetTag("6|0|0|0|0|0");
        picCharData[0].SetVisible(true);
        QVActivateDataSection(0, 0);
        picCharData[0].SetPicture(GetGraphic("UI", kStatPanelPicture));
        // The dim tabs are painted onto the panel, so they have to follow the setting of its
        // background picture.
        PaintIdleTabs(picCharData[0], imgStatSelection, kStatButtonPicture);
    } else if (index == 1) {
        panes_->spells.SetSpellClass(-1);
        panes_->items.SetNumItemsVisible(kItemPictures);
        if (!panePicturesLoaded_[1]) {
            for (int i = 0; i < 6; ++i)
                picItemPane[i].SetPicture(GetGraphic("UI", kBottomPanePictures[i]));
            panePicturesLoaded_[1] = true;
        }
        panes_->automap.PrepareForPlay();
        LoadMessageLabels();
        picCharData[1].SetVisible(true);
        // Two calls, because items (2) and messages (5) belong to different pairs: the second does
        // not hide the first, and play starts with both panes up.
        QVActivateDataSection(1, 2);
        QVActivateDataSection(1, 5);
        forms::Screen().SetMousePointer(0);
        picCharData[1].SetPicture(GetGraphic("UI", kBottomPanelPicture));
        PaintIdleTabs(picCharData[1], imgItemSelection, kItemButtonPicture);
    }
}

// Only hides the panel. Pictures and their loaded flags remain, so a later QVInitializeCharPane
// need not fetch the pane backgrounds again. The result is true for any index.
bool FrmMain::QVDeInitializeCharPane(int index) {
    if (index == 0 || index == 1) picCharData[index].SetVisible(false);
    return true;
}

void FrmMain::UpdateCharData(const std::string& value) {
    if (value == "SPELL") Panes().spells.FocusSpellEntry();
}

// Stores the numbers as text in the call tag and draws nothing; the misc pane changes when
// FormCallback next gets "UPDATE".
void FrmMain::qvcharSetInfo(const std::array<std::int16_t, 6>& numbers) {
    lblCall.SetTag(CallTagText(numbers));
}

void FrmMain::ShowItem(int index, int slot) {
    qvcharShowItem(index, Panes().items, slot);
}

void FrmMain::qvcharStats(bool force, int field) {
    Panes().stats.qvcharStats(force, field);
}

// Gives null when there is no main window or it is of another type, so callers have to test the
// result.
FrmMain* TheMainWindow() {
    return dynamic_cast<FrmMain*>(forms::MainMdiForm());
}

// Refills the misc pane from the numbers in the call tag. The value is compared without regard to
// case, and anything but "UPDATE" only clears the label's caption. A call arriving while another
// is running is dropped, not queued.
void FrmMain::FormCallback(const std::string& value) {
    if (callbackBusy_) return;
    callbackBusy_ = true;
    try {
        if (vb::UCase(value) == "UPDATE") {
            panMiscTalk.SetVisible(false);
            const std::string tag = lblCall.Tag();
            // The tag is read only while the misc pane is the one shown; otherwise the numbers
            // wait there until QVActivateDataSection brings up section 3.
            if (activeStatFrame_ == 3 && tag.find('|') != std::string::npos) {
                std::array<int, 6> numbers{};
                std::size_t start = 0;
                for (std::size_t n = 0; n < numbers.size(); ++n) {
                    // Fewer than six pieces is an error: after "1|2" start is 4, past the length
                    // of 3, and the third round raises it. An empty piece is allowed and counts as
                    // 0, and pieces after the sixth are ignored.
                    if (start > tag.size()) vb::Raise(vb::ErrSubscript);
                    const std::size_t bar = tag.find('|', start);
                    const std::string piece =
                        tag.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                    numbers[n] = static_cast<int>(RoundEven(vb::Val(piece)));
                    // After the last piece start is put one past the end, which marks the text as
                    // used up. For "6|0|0|0|0|0", 11 characters long, it becomes 12 just as the
                    // loop ends.
                    start = bar == std::string::npos ? tag.size() + 1 : bar + 1;
                }
                Panes().info.qvcharShowInfo(numbers);
            }
        }
    } catch (const vb::RuntimeError& error) {
        ReportRuntimeErrorAt(error, "frmMain:FormCallback");
    }
    // Released on every way out, so a failed refresh never blocks the next one.
    lblCall.SetCaption("");
    callbackBusy_ = false;
}

} // namespace vx::screens

namespace vx::screens {

// The hooks pass each call straight to the pane concerned through the form they refer to, so the
// form has to outlive them.
void FrmMainHooks::UpdatePartyList() {
    form_.Panes().portraits.modUpdatePartyList();
}

void FrmMainHooks::UpdatePartyInfo() {
    form_.Panes().portraits.modUpdatePartyInfo();
}

void FrmMainHooks::UpdateInfo(bool centre) {
    form_.Panes().automap.modUpdateInfo(centre);
}

} // namespace vx::screens
