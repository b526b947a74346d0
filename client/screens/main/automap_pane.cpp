/*
 * Runs the automap pane: a level bar, two status texts, a coordinate label and the cell menu,
 * around a map window that the renderer owns. Control passes between two methods: modUpdateInfo
 * may move the bar to the party's level, the bar's change runs hsbLevel_Scroll, and that moves the
 * map and calls modUpdateInfo again without centring, which ends the cycle. PrepareForPlay opens
 * the automap file before the first refresh, since modUpdateInfo reads the level count from it.
 * The hooks at the end pass the main window's calls on to the pane.
 */
#include "client/screens/main/automap_pane.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

constexpr int kAutomapSection = 1;
// The box's design colour (&H008080FF): seen only where the renderer has not drawn.
constexpr forms::Color kAutomapBackColour = 0x008080FF;
// Indexes into the character's Disoriented flags; a value other than 0 means lost in that respect.
constexpr std::size_t kLevelLost = 0, kPositionLost = 1;

// The screen's pointer as an hourglass until the scope ends, however it ends.
class HourglassPointer {
  public:
    HourglassPointer() { Set(forms::vbHourglass); }
    ~HourglassPointer() { Set(forms::vbDefault); }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;

  private:
    static void Set(int pointer) { forms::Screen().SetMousePointer(pointer); }
};

} // namespace

// The order of the tests matters: level 0 is the city whatever the flags say, and a lost level
// hides the level number that a lost position still shows.
std::string AutomapLocationText(const CharacterRecord& first) {
    if (first.MazeLevel == 0) return "You are in the city.";
    if (first.Disoriented[kLevelLost] != 0) return "You are completely lost.";
    if (first.Disoriented[kPositionLost] != 0)
        return "Lost on Level " + std::to_string(first.MazeLevel) + ".";
    // Facing counts from 1 and the names from 0, so facing 1 takes the first name. A facing
    // outside the table makes at() throw instead of reading past it.
    return "At " + std::to_string(first.MazeX) + "," + std::to_string(first.MazeZ) + "," +
           std::to_string(first.MazeLevel) + " (" +
           std::string(DirectionNames.at(static_cast<std::size_t>(first.Facing - 1))) + ")";
}

AutomapPane::AutomapPane(FrmMain& form)
    : hsbLevel(form, "hsbLevel"), lblAutomapInfo(form, "lblAutomapInfo"), lblLevelInfo(form, "lblLevelInfo"),
      lblAutomapCoords(form, "lblAutomapCoords"), form_(form) {
    Build();
}

// Runs from the constructor body, when the controls and form_ are already initialised. The
// handlers capture `this`, so the pane must stay at the same address for as long as they can be
// called.
void AutomapPane::Build() {
    auto& pane = form_.picItemPane[kAutomapSection];
    form_.picAutomap.SetBackColor(kAutomapBackColour);
    hsbLevel.SetContainer(pane);
    hsbLevel.Move(PanePx(232), PanePx(4), PanePx(16), PanePx(170));
    hsbLevel.SetOrientation(1);
    hsbLevel.SetMinValue(1);
    hsbLevel.SetMaxValue(1);
    hsbLevel.SetValue(0);
    PlacePaneLabel(pane, lblAutomapInfo, 256, 4, 132, 48);
    lblAutomapInfo.SetWordWrap(true);
    PlacePaneLabel(pane, lblLevelInfo, 256, 56, 132);
    PlacePaneLabel(pane, lblAutomapCoords, 256, 76, 132);
    lblAutomapCoords.SetForeColor(forms::Rgb(255, 255, 0));
    lblAutomapCoords.SetVisible(false);
    // The handlers are attached after the bar's first values are set, so those settings cannot run
    // hsbLevel_Scroll, which needs the party and the automap file.
    hsbLevel.OnChange = [this] { hsbLevel_Scroll(); };
    hsbLevel.OnKeyDown = [this](int& keyCode, int shift) { hsbLevel_KeyDown(keyCode, shift); };
    form_.picAutomap.OnResize = [this] { picAutomap_Resize(); };
}

bool AutomapPane::modUpdateInfo(bool centre) {
    return RunReported("frmMain", "modUpdateInfo", [&] {
        // A file whose record holds 0 still shows level 1, as at play start.
        levelCount_ = std::max<int>(GetAutomapRecord(kAutomapFirstArrival), 1);
        hsbLevel.SetMaxValue(levelCount_);
        const CharacterRecord& first = Party().Member(0);
        lblAutomapInfo.SetCaption(AutomapLocationText(first));
        // The bar follows the party only when its level and position are both known and the level
        // is within the bar's range. With 3 levels recorded and the party on level 4, the bar
        // stays where it is.
        const bool placed = first.MazeLevel != 0 && first.Disoriented[kLevelLost] == 0 &&
                            first.Disoriented[kPositionLost] == 0;
        // Setting the bar runs its Scroll, which moves the map.
        if (placed && centre && first.MazeLevel <= hsbLevel.MaxValue() && hsbLevel.Value() != first.MazeLevel)
            hsbLevel.SetValue(first.MazeLevel);
        // Read after the bar may have moved, so the text names the level now shown.
        lblLevelInfo.SetCaption("Level " + std::to_string(hsbLevel.Value()));
    });
}

void AutomapPane::PrepareForPlay() {
    // Kept aside because hsbLevel_Scroll overwrites level_ if the bar changes while its limit is
    // being set. A level_ still at its starting 0 counts as 1.
    const int previous = std::max(level_, 1);
    CloseAutomapFile();
    mazOpenAutomapFile();
    // A file that cannot be read counts as no level recorded; modUpdateInfo reports it.
    levelCount_ = std::max<int>(ReadAutomapLevel(kAutomapFirstArrival), 1);
    hsbLevel.SetMaxValue(levelCount_);
    const CharacterRecord& first = Party().Member(0);
    level_ = previous;
    // Falls back to level 1 when the party has lost track of its level or the dungeon is too
    // small: a kept level of 5 in a dungeon of 3 levels becomes 1.
    if (first.Disoriented[kLevelLost] != 0 || previous < 1 || previous > Maze().dungeon.header.levelCount)
        level_ = 1;
    modUpdateInfo(true);
}

void AutomapPane::hsbLevel_Scroll() {
    // Drops a change raised while the map is being moved, so the handler does not run inside
    // itself.
    if (levelBarBusy_) return;
    levelBarBusy_ = true;
    try {
        level_ = hsbLevel.Value();
        if (ViewBridge().DungeonInitialized) {
            const CharacterRecord& first = Party().Member(0);
            // The renderer's cell counts from 0 in the order x, level, z, with the level taken
            // from the bar and not from the party. A party at x 5, z 8 with the bar on 2 gives 4,
            // 1, 7.
            const vxv::Point3i cell{first.MazeX - 1, hsbLevel.Value() - 1, first.MazeZ - 1};
            Service<RendererWindowExports>().VXVSetAutomapPos(&cell);
        }
    } catch (...) {
        // The guard must not outlive the handler, or the bar would never move the map again.
        levelBarBusy_ = false;
        throw;
    }
    levelBarBusy_ = false;
    // Runs after the guard is cleared. Passing false keeps the bar on the level the player picked
    // instead of pulling it back to the party.
    modUpdateInfo(false);
}

void AutomapPane::hsbLevel_KeyDown(int& keyCode, int shift) {
    Seams().qvcharProcessKey(keyCode, shift);
}

void AutomapPane::picAutomap_Resize() {
    const HourglassPointer hourglass;
    const HWND map = Service<RendererWindowExports>().VXVGetHWNDMap();
    // Without a renderer there is no map window to size.
    if (map == HWND{}) return;
    auto& box = form_.picAutomap;
    // The box is measured in its container's units but the window needs pixels: at 15 units per
    // pixel, a width of 3000 becomes 200.
    const float unitsPerPixel = box.GetContainer().UnitsPerPixel();
    const int width = static_cast<int>(std::lround(box.Width() / unitsPerPixel));
    const int height = static_cast<int>(std::lround(box.Height() / unitsPerPixel));
    // SWP_NOMOVE makes the two zeros count for nothing, so the map keeps its corner. The null
    // handle is HWND_TOP, which also puts the window at the top of its Z order.
    SetWindowPos(map, HWND{}, 0, 0, width, height, SWP_NOMOVE);
}

void AutomapPane::ShowAutomapCoords(const std::string& text) {
    lblAutomapCoords.SetCaption(text);
    lblAutomapCoords.SetVisible(true);
}

void AutomapPane::HideAutomapCoords() {
    lblAutomapCoords.SetVisible(false);
}

void AutomapPane::ActivateAutomapMenu(bool showWrite, bool showReadItems) {
    auto& popup = form_.Panes().popup;
    // Loading the menu builds its flags afresh: load it first so the flags set here stay.
    if (!popup.Loaded()) popup.Load();
    popup.InitializeMenu(kPopupAutomapMenu, true);
    // Item 0 follows `showWrite` and the remaining items follow `showReadItems`. The calls take
    // "invisible", hence the negations.
    popup.SetMenuItemInvisible(0, !showWrite);
    for (int item = 1; item < PopupItemCount(kPopupAutomapMenu); ++item)
        popup.SetMenuItemInvisible(item, !showReadItems);
    form_.ActivateAutomapMenu();
}

// The main window's hooks reach its automap pane.
void FrmMainHooks::ShowAutomapCoords(const std::string& text) {
    form_.Panes().automap.ShowAutomapCoords(text);
}

void FrmMainHooks::HideAutomapCoords() {
    form_.Panes().automap.HideAutomapCoords();
}

void FrmMainHooks::ActivateAutomapMenu(bool showWrite, bool showReadItems) {
    form_.Panes().automap.ActivateAutomapMenu(showWrite, showReadItems);
}

} // namespace vx::screens
