/*
 * Carries out on the dungeon window what the death rules order. ShowDeadScreen swaps the maze view
 * for the dead picture and stops the combat and ability timers; ResumeDungeon brings the view
 * back, hides the label and wait button and starts the timers again. Several methods first check
 * that the window is loaded and otherwise leave it alone.
 */
#include "client/screens/dungeon/dungeon_play_window.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/forms/form.hpp"

namespace vx::screens {
namespace {

// The dead screen's picture and its mask on the "UI" graphic server.
constexpr int kDeadScenePicture = 134, kDeadSceneMask = 112;

} // namespace

bool DungeonPlayWindow::DungeonLoaded() const {
    return forms::IsFormLoaded(dungeon_);
}

void DungeonPlayWindow::ClearDungeonTexts() {
    if (!DungeonLoaded()) return;
    // The range ends at kTextPartyPlaces, so the monster labels are not cleared here.
    for (int area = kTextInView; area <= kTextPartyPlaces; ++area)
        dungeon_.AddDungeonText(area, "");
    dungeon_.prgBreathing.SetVisible(false);
    dungeon_.prgBreathing.SetFloodPercent(100);
}

void DungeonPlayWindow::ClearDungeonText(int area) {
    if (DungeonLoaded()) dungeon_.ClearDungeonText(area);
}

void DungeonPlayWindow::ShowDeadScreen() {
    for (int pane = 0; pane < 2; ++pane)
        main_.picCharData[pane].SetVisible(true);
    // The main window's panes and layout come before the loaded test, so they change even when
    // there is no dungeon window.
    main_.modConfigureUI();
    if (!DungeonLoaded()) return;
    dungeon_.picMazeWindow.SetVisible(false);
    // The picture is made for the form itself, not for picMazeWindow, which is hidden first.
    CreateGraphicMask(GetGraphic("UI", kDeadScenePicture), GetGraphic("UI", kDeadSceneMask), dungeon_);
    dungeon_.timCombat.SetEnabled(false);
    dungeon_.timAbilityTimer.SetEnabled(false);
    dungeon_.picTrap.SetVisible(false);
}

void DungeonPlayWindow::ShowDeadLabel(const std::string& caption) {
    dungeon_.lblDead.SetCaption(caption);
    dungeon_.lblDead.SetVisible(true);
}

void DungeonPlayWindow::SetWaitButtonPicture(int picture) {
    dungeon_.imgWait.SetPicture(GetGraphic("UI", picture));
}

void DungeonPlayWindow::ShowWaitButton(bool visible) {
    dungeon_.imgWait.SetVisible(visible);
}

void DungeonPlayWindow::RefreshDungeon() {
    if (DungeonLoaded()) dungeon_.Refresh();
}

// The dungeon is shut down before the city is activated, so the two are not active together.
void DungeonPlayWindow::ReturnToCity() {
    dungeon_.DeactivateDungeon();
    CityScreen().ActivateCity(true);
}

void DungeonPlayWindow::ResumeDungeon() {
    dungeon_.picMazeWindow.SetVisible(true);
    dungeon_.lblDead.SetVisible(false);
    dungeon_.imgWait.SetVisible(false);
    if (DungeonLoaded()) dungeon_.Refresh();
    dungeon_.timCombat.SetEnabled(true);
    dungeon_.timAilment.SetEnabled(true);
    dungeon_.timAbilityTimer.SetEnabled(true);
}

} // namespace vx::screens
