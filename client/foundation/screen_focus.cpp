/*
 * Keeps the current game screen in one shared record and hands the keyboard focus to the dungeon
 * or the city window, whichever applies.
 */
#include "client/foundation/screen_focus.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/forms/form.hpp"

namespace vx {

ScreenFocusState& ScreenFocus() {
    static ScreenFocusState state;
    return state;
}

void ResetScreenFocus() {
    ScreenFocus() = ScreenFocusState{};
}
VX_GAME_STATE_PART(Screens, Foundation, "screen focus", ResetScreenFocus)

void SetCurrentForm(forms::Form* form) {
    ScreenFocus().CurrentScreenForm = form;
}

void FocusActiveScreen() {
    try {
        // An active dungeon screen rules out the city even when it has no form; then nothing gets
        // the focus. The city's form is used only while it is loaded.
        if (DungeonScreen().Activated()) {
            if (auto* dungeon = DungeonScreen().Form()) dungeon->SetFocus();
        } else if (auto* city = CityScreen().Form(); city && forms::IsFormLoaded(*city)) {
            city->SetFocus();
        }
    } catch (...) {
        // A window that cannot take the focus (hidden, say) is left as it is.
    }
}

void ScreenFormLoaded(forms::Form* /*form*/) {}

void SendGameKeys() {
    if (ScreenFocus().KeyQueueCount <= 0) ScreenFocus().KeyQueueCount = 0;
}

} // namespace vx
