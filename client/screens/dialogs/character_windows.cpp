/*
 * Opens and closes the screens a character is played on. Loading picks the city or the dungeon
 * from the active character's maze level and death state, then places the dungeon view at the cell
 * of party member 0, who need not be the active one. Unloading runs the other way, from the small
 * windows down to the character panes of the main window. Both do their work inside RunReported,
 * and the windows fetched as pointers are tested for null before use.
 */
#include "client/screens/dialogs/character_windows.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_messages_float.hpp"
#include "platform/forms/form.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "modMainModule2";

// The pointer goes back to the default however the scope is left.
struct DefaultPointerOnExit {
    ~DefaultPointerOnExit() { forms::Screen().SetMousePointer(forms::vbDefault); }
};

} // namespace

void charLoadCharacterWindows() {
    RunReported(kModule, "charLoadCharacterWindows", [] {
        auto& party = Party();
        qvcharGetSpecial(party.ActiveCharacter);
        FrmDungeonMain* dungeon = TheDungeonWindow();
        const auto activateCity = [] {
            if (FrmCityMain* city = TheCityWindow()) city->ActivateCity(false);
        };
        {
            const auto& active = party.Member(party.ActiveCharacter);
            // Alive at level 0 means the city. A living character at level 3, or one at level 0
            // with DeathState 1, falls through to the last branch and gets the dungeon.
            if (active.MazeLevel == 0 && active.DeathState == 0) {
                activateCity();
            } else if (active.MazeLevel <= 0 && active.DeathState <= 0) {
                if (dungeon != nullptr && dungeon->Activated()) dungeon->DeactivateDungeon();
                activateCity();
            } else if (dungeon != nullptr) {
                dungeon->ActivateDungeon();
                const auto& first = party.Member(0);
                if (first.DeathState == 0 && first.MazeLevel == 0) dungeon->DeactivateDungeon();
            }
        }
        // The background and the position belong to an activated dungeon window only; a party that
        // ended up in the city stops here.
        if (dungeon == nullptr || !dungeon->Activated()) return;
        if (auto* main = forms::MainMdiForm()) dungeon->SetMainBackground(main->GetPicture());
        const auto& first = party.Member(0);
        QVUpdateVXVPosition(first.MazeX, first.MazeLevel, first.MazeZ, first.Facing);
    });
}

void qvcharUnloadWindows() {
    forms::Screen().SetMousePointer(forms::vbHourglass);
    // Declared outside the reported block, so its destructor resets the hourglass only after all
    // the windows have been dealt with.
    const DefaultPointerOnExit pointer;
    RunReported(kModule, "qvcharUnloadWindows", [] {
        UnloadFormsNamed("frmMessageBox");
        LoadingWindow().Unload();
        if (FrmDungeonMain* dungeon = TheDungeonWindow(); dungeon != nullptr && dungeon->Activated()) {
            // The timers stop even when the window stays visible because the multiplayer window is
            // active.
            dungeon->EnableTimers(false);
            if (!MultiplayerWindowIsActive()) dungeon->Hide();
        }
        if (FrmCityMain* city = TheCityWindow()) city->Unload();
        if (FrmMain* main = TheMainWindow()) {
            main->QVDeInitializeCharPane(0);
            main->QVDeInitializeCharPane(1);
        }
    });
}

void PlayWindowScreens::UnloadFloatingMessages() {
    if (floating_.Loaded()) floating_.Unload();
}

} // namespace vx::screens
