#include "client/screens/dialogs/character_windows.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/forms/form.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "modMainModule2";
// The dead screen's picture and its mask on the "UI" graphic server.
constexpr int kDeadScenePicture = 134, kDeadSceneMask = 112;

// The pointer goes back to the default however the scope is left.
struct DefaultPointerOnExit {
    ~DefaultPointerOnExit() { forms::Screen().SetMousePointer(forms::vbDefault); }
};

} // namespace

void charLoadCharacterWindows() {
    RunReported(kModule, "charLoadCharacterWindows", [] {
        auto& party = Party();
        qvcharGetSpecial(party.ActiveCharacter);
        auto& dungeon = DungeonScreen();
        {
            const auto& active = party.Member(party.ActiveCharacter);
            if (active.MazeLevel == 0 && active.DeathState == 0) {
                CityScreen().ActivateCity(false);
            } else if (active.MazeLevel <= 0 && active.DeathState <= 0) {
                if (dungeon.Activated()) dungeon.DeactivateDungeon();
                CityScreen().ActivateCity(false);
            } else {
                dungeon.ActivateDungeon();
                const auto& first = party.Member(0);
                if (first.DeathState == 0 && first.MazeLevel == 0) dungeon.DeactivateDungeon();
            }
        }
        if (!dungeon.Activated()) return;
        if (auto* window = dynamic_cast<FrmDungeonMain*>(dungeon.Form()))
            if (auto* main = MainWindow().MainForm()) window->SetMainBackground(main->GetPicture());
        const auto& first = party.Member(0);
        MazeRules().QVUpdateVXVPosition(first.MazeX, first.MazeLevel, first.MazeZ, first.Facing);
    });
}

void qvcharUnloadWindows() {
    forms::Screen().SetMousePointer(forms::vbHourglass);
    const DefaultPointerOnExit pointer;
    RunReported(kModule, "qvcharUnloadWindows", [] {
        UnloadFormsNamed("frmMessageBox");
        LoadingWindow().Unload();
        auto& dungeon = DungeonScreen();
        if (dungeon.Activated()) {
            if (auto* window = dynamic_cast<FrmDungeonMain*>(dungeon.Form()))
                window->EnableTimers(false);
            else
                dungeon.SetCombatTimer(false);
            if (!MultiplayerWindowIsActive())
                if (forms::Form* form = dungeon.Form()) form->Hide();
        }
        if (forms::Form* city = CityScreen().Form()) city->Unload();
        MainWindow().QVDeInitializeCharPane(0);
        MainWindow().QVDeInitializeCharPane(1);
    });
}

bool PlayScreens::DungeonLoaded() const {
    return forms::IsFormLoaded(dungeon_);
}

void PlayScreens::ClearDungeonTexts() {
    if (!DungeonLoaded()) return;
    for (int area = kTextInView; area <= kTextPartyPlaces; ++area)
        dungeon_.AddDungeonText(area, "");
    dungeon_.prgBreathing.SetVisible(false);
    dungeon_.prgBreathing.SetFloodPercent(100);
}

void PlayScreens::ClearDungeonText(int area) {
    if (DungeonLoaded()) dungeon_.ClearDungeonText(area);
}

void PlayScreens::ShowDeadScreen() {
    for (int pane = 0; pane < 2; ++pane)
        main_.picCharData[pane].SetVisible(true);
    main_.modConfigureUI();
    if (!DungeonLoaded()) return;
    dungeon_.picMazeWindow.SetVisible(false);
    CreateGraphicMask(GetGraphic("UI", kDeadScenePicture), GetGraphic("UI", kDeadSceneMask), dungeon_);
    dungeon_.timCombat.SetEnabled(false);
    dungeon_.timAbilityTimer.SetEnabled(false);
    dungeon_.picTrap.SetVisible(false);
}

void PlayScreens::ShowDeadLabel(const std::string& caption) {
    dungeon_.lblDead.SetCaption(caption);
    dungeon_.lblDead.SetVisible(true);
}

void PlayScreens::SetWaitButtonPicture(int picture) {
    dungeon_.imgWait.SetPicture(GetGraphic("UI", picture));
}

void PlayScreens::ShowWaitButton(bool visible) {
    dungeon_.imgWait.SetVisible(visible);
}

void PlayScreens::RefreshDungeon() {
    if (DungeonLoaded()) dungeon_.Refresh();
}

void PlayScreens::ReturnToCity() {
    DungeonScreen().DeactivateDungeon();
    CityScreen().ActivateCity(true);
}

void PlayScreens::MakeCityCurrent() {
    if (city_ != nullptr && forms::IsFormLoaded(*city_)) SetCurrentForm(city_);
}

void PlayScreens::ResumeDungeon() {
    dungeon_.picMazeWindow.SetVisible(true);
    dungeon_.lblDead.SetVisible(false);
    dungeon_.imgWait.SetVisible(false);
    if (DungeonLoaded()) dungeon_.Refresh();
    dungeon_.timCombat.SetEnabled(true);
    dungeon_.timAilment.SetEnabled(true);
    dungeon_.timAbilityTimer.SetEnabled(true);
}

} // namespace vx::screens
