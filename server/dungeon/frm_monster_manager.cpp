#include "server/dungeon/frm_monster_manager.hpp"

#include "server/dungeon/server_dungeon.hpp"
#include "server/shell/frm_main.hpp"

#include "client/foundation/game_state.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"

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
    Move(0, 0, 7065, 5220);
    StyleLabel(lblInfo, forms::vbYellow, 60);
    StyleLabel(lblMonInfo, forms::vbYellow, 390);
    lstGroups.Move(60, 720, 6855, 3570);
    auto& update = cmdCommand.Add(kUpdate);
    update.SetCaption("&Update");
    update.Move(60, 4380, 1215, 375);
    auto& regen = cmdCommand.Add(kRegen);
    regen.SetCaption("Regen");
    regen.Move(1335, 4380, 1215, 375);
    lblMiscInfo.SetAlignment(forms::vbCenter);
    lblMiscInfo.SetBackColor(forms::vbBlack);
    lblMiscInfo.SetForeColor(forms::vbGreen);
    lblMiscInfo.Move(2610, 4425, 4305, 285);
    cmdCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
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
    if (selected < 0 || selected >= GroupCount() || DungeonState().GroupCreatedIDs.empty()) return;
    monGenerateMonsters(selected);
    lstGroups.SetList(selected, GetGroupDescription(selected));
}

FrmMonsterManager& MonsterManager() {
    if (!Window()) Window() = std::make_unique<FrmMonsterManager>();
    return *Window();
}

bool MonsterManagerLoaded() {
    return Window() && Window()->Loaded();
}

void ShowMonsterManager() {
    // Its place is inside the main window.
    MainWindow();
    MonsterManager().Show();
}

void UnloadMonsterManager() {
    Window().reset();
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Screens, App, "monster manager window", server::UnloadMonsterManager)
} // namespace vx
