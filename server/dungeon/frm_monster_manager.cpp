/*
 * Runs the window that lists the monster groups and regenerates one on request. A single instance
 * is made on first use and dropped on unload or by the screens reset. List lines are added in
 * group order, so a line's index is also its group number, which regeneration relies on. Showing
 * the window and resizing the main window both lead to the same fitting step, which shortens the
 * list to keep the buttons visible.
 */
#include "server/dungeon/frm_monster_manager.hpp"

#include "server/dungeon/server_dungeon.hpp"
#include "server/shell/frm_main.hpp"

#include "client/foundation/game_state.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <memory>

namespace vx::server {
namespace {

std::unique_ptr<FrmMonsterManager>& Window() {
    static std::unique_ptr<FrmMonsterManager> window;
    return window;
}

void StyleLabel(forms::Label& label, forms::Color colour, float top) {
    label.SetAlignment(forms::vbCenter);
    label.SetBackColor(forms::vbBlack);
    label.SetForeColor(colour);
    label.Move(60, top, 6855, 285);
}

} // namespace

FrmMonsterManager::FrmMonsterManager() : forms::Form("frmMonsterManager") {
    SetMDIChild(true);
    SetCaption("Monster Manager");
    SetBorderStyle(forms::vbFixedDialog);
    SetMinButton(false);
    SetMaxButton(false);
    Move(0, 0, 7065, kFullHeight);
    StyleLabel(lblInfo, forms::vbYellow, 60);
    StyleLabel(lblMonInfo, forms::vbYellow, 390);
    cmdCommand.Add(kUpdate).SetCaption("&Update");
    cmdCommand.Add(kRegen).SetCaption("Regen");
    lblMiscInfo.SetAlignment(forms::vbCenter);
    lblMiscInfo.SetBackColor(forms::vbBlack);
    lblMiscInfo.SetForeColor(forms::vbGreen);
    // Comes after the buttons are added, because it places them by index.
    FitHeight(kFullHeight);
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
}

void FrmMonsterManager::FitHeight(float room) {
    // A room of 4000 twips gives a cut of 1220: the list becomes 2350 high and the buttons move up
    // to 3160. A room of 1000 is raised to 2250, so the list never gets lower than 600.
    const float height = std::clamp(room, kShortestHeight, kFullHeight);
    // What the window lacks of its full height comes off the list; the row below moves up.
    const float cut = kFullHeight - height;
    SetHeight(height);
    lstGroups.Move(60, 720, 6855, 3570 - cut);
    cmdCommand[kUpdate].Move(60, 4380 - cut, 1215, 375);
    cmdCommand[kRegen].Move(1335, 4380 - cut, 1215, 375);
    lblMiscInfo.Move(2610, 4425 - cut, 4305, 285);
}

void FrmMonsterManager::CommandClick(int index) {
    if (index == kUpdate) UpdateGroups();
    if (index == kRegen) RegenSelected();
}

void FrmMonsterManager::UpdateGroups() {
    lstGroups.Clear();
    // Before the first activation there are no tables: nothing to list.
    if (DungeonState().GroupCreatedIDs.empty()) return;
    for (int g = 0; g < GroupCount(); ++g)
        lstGroups.AddItem(GetGroupDescription(g));
}

void FrmMonsterManager::RegenSelected() {
    const int selected = lstGroups.ListIndex();
    // Covers no selection (a negative index) and a list that no longer matches the tables.
    if (selected < 0 || selected >= GroupCount() || DungeonState().GroupCreatedIDs.empty()) return;
    monGenerateMonsters(selected);
    lstGroups.SetList(selected, GetGroupDescription(selected));
}

FrmMonsterManager& MonsterManager() {
    if (!Window()) Window() = std::make_unique<FrmMonsterManager>();
    return *Window();
}

bool MonsterManagerLoaded() {
    // Looks at the pointer directly, since MonsterManager() would make the window just by being
    // asked.
    return Window() && Window()->Loaded();
}

void ShowMonsterManager() {
    // Its place is inside the main window.
    MainWindow();
    MonsterManager().Show();
    // Must follow Show, as fitting does nothing while the window is not loaded.
    FitMonsterManager();
}

void FitMonsterManager() {
    if (!MonsterManagerLoaded() || !MainWindowLoaded()) return;
    RECT free{};
    if (!GetClientRect(MainWindow().ClientArea(), &free)) return;
    FrmMonsterManager& manager = MonsterManager();
    // The client area is in pixels and the form in twips, hence the factor; taking off Top leaves
    // the room below the window's upper edge.
    manager.FitHeight(static_cast<float>((free.bottom - free.top) * forms::TwipsPerPixel) - manager.Top());
}

void UnloadMonsterManager() {
    Window().reset();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "monster manager window", server::UnloadMonsterManager)
} // namespace vx
